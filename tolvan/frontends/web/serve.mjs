// A static server for the page on localhost: `node serve.mjs FOLDER [PORT]` (make web-serve).
// The browser tests start it on a free port and read how many bytes it sent.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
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
    try {
      const body = await readFile(file);
      sent += body.length;
      response.writeHead(200, {'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length, 'Cache-Control': 'no-store'});
      response.end(body);
    } catch {
      answer(response, 404);
    }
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
