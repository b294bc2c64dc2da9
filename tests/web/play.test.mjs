// window.zenthrak.play against the native host: the same status and dump bytes as the native
// zenthrak, the same trace bytes as its 32-bit build, for every script of tests/e2e.
import assert from 'node:assert/strict';
import {readFileSync, readdirSync} from 'node:fs';
import {after, before, test} from 'node:test';

import {openPage, start} from './browser.mjs';
import {NATIVE, NATIVE32, playNative} from './native.mjs';

const E2E = new URL('../e2e/', import.meta.url);
const scriptOf = (name) => readFileSync(new URL(name, E2E), 'utf8');

// Every script with the host's defaults, and the options that change what the module does.
const CASES = [
  ...readdirSync(E2E).filter((f) => f.endsWith('.script')).sort().map((script) => ({script})),
  {script: 'quit.script', options: {lang: 'ja'}},
  {script: 'help.script', options: {lang: 'ja'}},
  {script: 'parabola.script', options: {lang: 'ja'}},
  {script: 'quit.script', options: {legacyHost: true}},
  {script: 'parabola.script', options: {legacyHost: true}},
  {script: 'quit.script', options: {hostVersion: 0x20015}},
  {script: 'loop.script', options: {maxCalls: 200}},
];

let rig, page;
before(async () => {
  rig = await start();
  page = await openPage(rig);
});
after(async () => { await rig?.close(); });

// A session played in the page, its bytes brought back to node.
async function playInPage(scriptText, options) {
  const r = await page.evaluate(async (text, opts) => {
    const {status, dump, trace} = await window.zenthrak.play(text, opts);
    return {status, dump: dump && Array.from(dump), trace};
  }, scriptText, options);
  return {status: r.status, dump: r.dump && Buffer.from(r.dump),
    trace: r.trace === null ? null : Buffer.from(r.trace, 'utf8')};
}

function assertSameBytes(actual, expected, what) {
  if (expected === null) return assert.equal(actual, null, `${what}: the native host wrote none`);
  assert.ok(actual, `${what}: none from the page`);
  assert.ok(actual.equals(expected), `${what}: ${actual.length} bytes from the page, ` +
    `${expected.length} from the native host, first difference at byte ` +
    `${[...expected].findIndex((b, i) => actual[i] !== b)}`);
}

for (const {script, options = {}} of CASES) {
  test(`${script} ${JSON.stringify(options)}`, async () => {
    const text = scriptOf(script);
    const web = await playInPage(text, options);
    const native = playNative(NATIVE, text, options);
    const native32 = playNative(NATIVE32, text, options);
    assert.equal(web.status, native.status, 'status');
    assertSameBytes(web.dump, native.dump, 'dump');
    assertSameBytes(web.trace, native32.trace, 'trace (32-bit)');
  });
}

test('two sessions one after the other give what each gives alone', async () => {
  const [a, b] = ['parabola.script', 'dots.script'].map(scriptOf);
  const both = await page.evaluate(async (first, second) => {
    const z = window.zenthrak;
    const flat = (r) => ({status: r.status, dump: Array.from(r.dump), trace: r.trace});
    return [flat(await z.play(first)), flat(await z.play(second, {lang: 'ja'}))];
  }, a, b);
  assert.deepEqual(both[0], await flatPlay(a, {}));
  assert.deepEqual(both[1], await flatPlay(b, {lang: 'ja'}));
});

async function flatPlay(text, options) {
  const fresh = await openPage(rig);
  try {
    return await fresh.evaluate(async (t, o) => {
      const r = await window.zenthrak.play(t, o);
      return {status: r.status, dump: Array.from(r.dump), trace: r.trace};
    }, text, options);
  } finally {
    await fresh.close();
  }
}
