// A static server for the page on localhost: `node serve.mjs FOLDER [PORT]` (make web-serve).
// The browser tests start it on a free port and read how many bytes it sent. A file with a
// FILE.gz beside it (make web writes them) goes compressed to a browser that takes gzip;
// every answer must be checked again before use (no-cache) and carries an ETag, so an
// unchanged file costs a 304 and no body.
import {createHash} from 'node:crypto';
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png',
};

// Resolves to {url, bytesSent(), close()} once the server listens (port 0: any free one).
export function serve(folder, port = 0) {
  const root = resolve(folder);
  let sent = 0;
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    if (!file.startsWith(root + sep)) return answer(response, 403);
    let body, gzip = false;
    try {
      body = await readFile(file);
    } catch {
      return answer(response, 404);
    }
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      try {
        // Only a copy made since the file last changed.
        if ((await stat(`${file}.gz`)).mtimeMs >= (await stat(file)).mtimeMs) {
          body = await readFile(`${file}.gz`);
          gzip = true;
        }
      } catch {
        // no compressed copy: the file as it is
      }
    }
    const tag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 27)}"`;
    const headers = {'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache', 'ETag': tag, 'Vary': 'Accept-Encoding',
      ...(gzip ? {'Content-Encoding': 'gzip'} : {})};
    if (request.headers['if-none-match']?.split(/\s*,\s*/).includes(tag)) {
      response.writeHead(304, headers);
      return response.end();
    }
    sent += body.length;
    response.writeHead(200, {...headers, 'Content-Length': body.length});
    response.end(body);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    bytesSent: () => sent,
    close: () => new Promise((done) => server.close(done)),
  })));
}

function answer(response, status) {
  response.writeHead(status, {'Content-Type': 'text/plain'});
  response.end(`${status}\n`);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder = '.', port = '8080'] = process.argv.slice(2);
  const {url} = await serve(folder, Number(port));
  console.log(`serving ${folder} at ${url} (Ctrl-C stops)`);
}
