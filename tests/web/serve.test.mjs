// The page's server (make web-serve, and the browser tests' own): the assets go compressed to
// a client that takes gzip and as they are to one that does not, each with an ETag, to be
// checked again before use, and an unchanged one costs a 304 without a body.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {get} from 'node:http';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {gunzipSync} from 'node:zlib';

import {serve} from '../../tolvan/frontends/web/serve.mjs';
import {SITE} from './browser.mjs';

let server;
before(async () => { server = await serve(SITE); });
after(async () => { await server?.close(); });

function fetchRaw(path, headers = {}) {
  return new Promise((resolve, reject) => {
    get(server.url + path, {headers}, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

for (const name of ['index.html', 'page.js', 'zenthrak.js', 'zenthrak.wasm'])
  test(`${name}: gzip when asked, an ETag, no-cache, and a 304 when unchanged`, async () => {
    const plain = readFileSync(join(SITE, name));
    const zipped = await fetchRaw(name, {'Accept-Encoding': 'gzip, deflate, br'});
    assert.equal(zipped.status, 200);
    assert.equal(zipped.headers['content-encoding'], 'gzip');
    assert.equal(zipped.headers['cache-control'], 'no-cache');
    assert.ok(zipped.body.length < plain.length, `${zipped.body.length} bytes sent`);
    assert.ok(gunzipSync(zipped.body).equals(plain), 'the file, compressed');
    const tag = zipped.headers.etag;
    assert.match(tag, /^"[\w-]+"$/);

    const again = await fetchRaw(name, {'Accept-Encoding': 'gzip', 'If-None-Match': tag});
    assert.deepEqual([again.status, again.body.length], [304, 0]);

    const asIs = await fetchRaw(name);
    assert.equal(asIs.status, 200);
    assert.equal(asIs.headers['content-encoding'], undefined);
    assert.ok(asIs.body.equals(plain));
    assert.notEqual(asIs.headers.etag, tag, 'each form its own tag');
  });
