// window.zenthrak.play as an automation author calls it: bad arguments reject at once, a run
// in its own worker leaves the page live and can be aborted, messages and written files are
// the native program's.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {after, before, test} from 'node:test';

import {openPage, start} from './browser.mjs';
import {NATIVE, NATIVE32, playNative} from './native.mjs';

let rig, page;
before(async () => {
  rig = await start();
  page = await openPage(rig);
});
after(async () => { await rig?.close(); });

// Each must reject with a TypeError naming what was expected, before any timer could fire.
const BAD_ARGUMENTS = [
  {args: [12345], says: /script must be a string/},
  {args: [null], says: /script must be a string/},
  {args: [undefined], says: /script must be a string/},
  {args: [{a: 1}], says: /script must be a string/},
  {args: ['quit\n', null], says: /options must be an object/},
  {args: ['quit\n', 'ja'], says: /options must be an object/},
  {args: ['quit\n', {lang: null}], says: /lang must be "en" or "ja"/},
  {args: ['quit\n', {lang: 'fr'}], says: /lang must be "en" or "ja"/},
  {args: ['quit\n', {maxCalls: -1}], says: /maxCalls must be a whole number above 0/},
  {args: ['quit\n', {maxCalls: 1.5}], says: /maxCalls must be/},
  {args: ['quit\n', {maxOutputSize: '1G'}], says: /maxOutputSize must be a whole number/},
  {args: ['quit\n', {hostVersion: 'new'}], says: /hostVersion must be/},
  {args: ['quit\n', {legacyHost: 1}], says: /legacyHost must be true or false/},
  {args: ['quit\n', {trace: 'no'}], says: /trace must be true or false/},
  {args: ['quit\n', {signal: {}}], says: /signal must be an AbortSignal/},
  {args: ['quit\n', {langs: 'ja'}], says: /unknown option "langs"/},
  // Arguments that only the page can make (given as the expression that makes them).
  {make: "[Symbol('script')]", says: /script must be a string/},
  {make: "[() => 'quit\\n']", says: /script must be a string of script lines, not a function/},
  {make: "['quit\\n', ['ja']]", says: /options must be an object, not an array/},
  {make: "['quit\\n', {get lang() { throw new Error('no'); }}]",
    says: /options could not be read: no/},
  {make: "['quit\\n', new Proxy({}, {ownKeys() { throw new Error('trap'); }})]",
    says: /options could not be read: trap/},
  {make: "['quit\\n', {signal: new EventTarget()}]", says: /signal must be an AbortSignal/},
];

test('bad arguments reject at once with a TypeError that says what was expected', async () => {
  const outcomes = await page.evaluate(async (cases) => Promise.all(cases.map(({args, make}) => {
    let played;
    try {
      played = window.zenthrak.play(...(make ? (0, eval)(make) : args));
    } catch (e) {
      return {threw: `${e.name}: ${e.message}`};
    }
    const settled = played.then(() => ({resolved: true}),
      (e) => ({name: e.name, message: e.message}));
    // A promise already rejected settles before a timer of 0 ms fires.
    const pending = new Promise((resolve) => setTimeout(() => resolve({pending: true}), 0));
    return Promise.race([settled, pending]);
  })), BAD_ARGUMENTS.map(({args, make}) => ({args, make})));
  outcomes.forEach((outcome, i) => {
    const what = BAD_ARGUMENTS[i].make ?? JSON.stringify(BAD_ARGUMENTS[i].args);
    assert.equal(outcome.name, 'TypeError', `${what}: ${JSON.stringify(outcome)}`);
    assert.match(outcome.message, BAD_ARGUMENTS[i].says, what);
  });
});

test('a long play() leaves the page live, and aborting it rejects with the reason', async () => {
  const r = await page.evaluate(async () => {
    const controller = new AbortController();
    let settled = false;
    const played = window.zenthrak.play('idle 100000000\n', {trace: false,
      signal: controller.signal}).finally(() => { settled = true; });
    const outcome = played.then(() => 'resolved', (e) => e.name);
    // Five ticks of a 10 ms timer while the run goes on: a page blocked by it has none.
    let ticks = 0, ticksWhileRunning = 0;
    await new Promise((resolve) => {
      const timer = setInterval(() => {
        ++ticks;
        if (!settled) ++ticksWhileRunning;
        if (ticks === 5) {
          clearInterval(timer);
          resolve();
        }
      }, 10);
    });
    controller.abort();
    return {ticksWhileRunning, outcome: await outcome,
      already: await window.zenthrak.play('quit\n', {signal: AbortSignal.abort()})
        .then(() => 'resolved', (e) => e.name)};
  });
  assert.deepEqual(r, {ticksWhileRunning: 5, outcome: 'AbortError', already: 'AbortError'});
});

// Scripts whose messages matter: refused ones (each reader's message) and whole runs.
const MESSAGE_CASES = [
  {name: 'a line without its numbers', script: 'move\n'},
  {name: 'an unknown line', script: 'move 1 1\njump 3\n'},
  {name: 'a number out of range', script: 'move 1 99999\n'},
  {name: 'the script runs out', script: 'move 10 10\n'},
  {name: 'a whole session', script: 'exec 140 10\nexec 470 10\nexec 470 10\n'},
  {name: 'a Japanese session', script: 'exec 140 10\nexec 470 10\nexec 470 10\n',
    options: {lang: 'ja'}},
  {name: 'the call limit', script: 'idle 100000\n', options: {maxCalls: 50}},
];

for (const {name, script, options = {}} of MESSAGE_CASES)
  test(`messages equal the native program's: ${name}`, async () => {
    const web = await page.evaluate(async (s, o) => {
      const {status, stdout, stderr, messages} = await window.zenthrak.play(s, o);
      return {status, stdout, stderr, messages};
    }, script, options);
    const native = playNative(NATIVE, script, options);
    assert.deepEqual({status: web.status, stdout: web.stdout, stderr: web.stderr},
      {status: native.status, stdout: native.stdout, stderr: native.stderr});
    // Both streams in the order written: here one of them is empty.
    assert.equal(web.messages, web.stdout + web.stderr);
  });

test('trace: false makes no trace and files: true brings back every file the run wrote',
  async () => {
    const script = 'exec 40 10\nexec 100 300\ndump entering.pgm\nexec 200 160\n' +
      'snap one.png\ncancel 300 400\nsnap two.png\nexec 470 10\n';
    const web = await page.evaluate(async (s) => {
      const r = await window.zenthrak.play(s, {trace: false, files: true});
      const files = {};
      for (const [name, bytes] of Object.entries(r.files)) files[name] = Array.from(bytes);
      return {status: r.status, trace: r.trace, files};
    }, script);
    const native = playNative(NATIVE, script, {trace: false});
    assert.equal(web.trace, null);
    assert.equal(web.status, native.status);
    assert.deepEqual(Object.keys(web.files).sort(),
      ['entering.pgm', 'one.png', 'session.pgm', 'two.png']);
    assert.deepEqual(Object.keys(native.files).sort(), Object.keys(web.files).sort());
    for (const [name, bytes] of Object.entries(native.files))
      assert.ok(Buffer.from(web.files[name]).equals(bytes), `${name}: not the native bytes`);
  });

test('a trace over maxOutputSize ends as the native program ends it', async (t) => {
  const help = spawnSync(NATIVE, ['--help']).stdout.toString();
  if (!help.includes('--max-output-size'))
    return t.skip('this build of the native program has no --max-output-size');
  const script = 'idle 100000\n', options = {maxOutputSize: 20000};
  const web = await page.evaluate(async (s, o) => {
    const {status, stderr, trace} = await window.zenthrak.play(s, o);
    return {status, stderr, trace};
  }, script, options);
  const native = playNative(NATIVE32, script, options);
  assert.notEqual(web.status, 0);
  assert.deepEqual(web, {status: native.status, stderr: native.stderr,
    trace: native.trace === null ? null : native.trace.toString()});
  assert.notEqual(web.trace, '', 'never an empty trace');
});
