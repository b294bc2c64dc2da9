// The run inspector's page (zenthrak --inspect), opened from file:// in Chromium: for the
// demo and three e2e scripts its frames are the native watchdog's dumps, its calls the
// trace's records, its pixel histories exact; it asks for nothing outside the file and
// passes axe-core.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {after, before, test} from 'node:test';

import {launchBrowser} from './browser.mjs';
import {NATIVE} from './native.mjs';

const ROOT = new URL('../../', import.meta.url).pathname;
const W = 512, H = 480, FRAME = W * H;
const WATCHDOG = 81;
const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// A gray ramp for gray memory 0, so the frames carry a gray image the host lays into the
// planes where a dump would.
function rampPgm() {
  const pixels = Buffer.alloc(FRAME);
  for (let i = 0; i < FRAME; ++i) pixels[i] = ((i % W) + Math.floor(i / W)) & 0xff;
  return Buffer.concat([Buffer.from(`P5\n${W} ${H}\n255\n`), pixels]);
}

const SCRIPTS = [
  {script: 'demo/demo.script'},
  {script: 'tests/e2e/dots512.script'},
  {script: 'tests/e2e/message_box.script'},
  {script: 'tests/e2e/parabola.script', args: ['--gray-image', '0:ramp.pgm', '--lang', 'ja'],
    files: {'ramp.pgm': rampPgm()}, gray: true},
];

// A fixed-seed generator, so the calls sampled are the same on every run.
function* randomCalls(seed, last, count) {
  let s = seed >>> 0;
  for (let i = 0; i < count; ++i) {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    yield 2 + (s % Math.max(1, last - 2));
  }
}

function runNative(folder, args) {
  const run = spawnSync(NATIVE, args, {cwd: folder, encoding: 'latin1'});
  if (run.error) throw run.error;
  return run;
}

const pgmPixels = (bytes) => bytes.subarray(bytes.length - FRAME);

let rig;
before(async () => { rig = await launchBrowser(); });
after(async () => { await rig?.close(); });

// Opens a page from file://, every request but the page's own aborted and counted.
async function openInspector(path) {
  const page = await rig.browser.newPage();
  const url = pathToFileURL(path).href;
  const outside = [], errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url() === url) return request.continue();
    outside.push(request.url());
    return request.abort();
  });
  await page.goto(url);
  await page.waitForFunction(() => window.zenthrakInspect);
  const error = await page.evaluate(() => window.zenthrakInspect.error);
  assert.equal(error, undefined);
  return {page, outside, errors};
}

// The frame's canvas after the last call against a PNG, decoded in the page without a
// request: how many pixels differ, and the first.
function canvasAgainstPng(page, png) {
  return page.evaluate(async (base64) => {
    window.zenthrakInspect.chooseCall(window.zenthrakInspect.calls);
    const blob = new Blob([Uint8Array.fromBase64(base64)], {type: 'image/png'});
    const image = await createImageBitmap(blob,
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const decoded = new OffscreenCanvas(512, 480).getContext('2d');
    decoded.drawImage(image, 0, 0);
    const want = decoded.getImageData(0, 0, 512, 480).data;
    const got = document.getElementById('frame').getContext('2d').getImageData(0, 0, 512, 480).data;
    let differ = 0, first = null;
    for (let i = 0; i < want.length; i += 4)
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
        first ??= {x: (i / 4) % 512, y: Math.floor(i / 4 / 512)};
        ++differ;
      }
    return {differ, first};
  }, png.toString('base64'));
}

const frameAt = (page, k) => page.evaluate((k) =>
  window.zenthrakInspect.frameAt(k).toBase64(), k).then((b) => Buffer.from(b, 'base64'));

for (const {script, args = [], files = {}, gray} of SCRIPTS) {
  test(`the inspector of ${script} holds the native run, call for call`, async () => {
    const folder = mkdtempSync(join(tmpdir(), 'zenthrak-inspect-'));
    try {
      const name = basename(script);
      copyFileSync(join(ROOT, script), join(folder, name));
      for (const [file, bytes] of Object.entries(files)) writeFileSync(join(folder, file), bytes);
      const run = runNative(folder, ['--script', name, '--trace', 'run.jsonl', '--inspect',
        'run.html', '--screenshot', 'end.png', ...args]);
      const html = readFileSync(join(folder, 'run.html'));
      assert.ok(html.length <= 2 * 1024 * 1024, `${html.length} bytes`);

      const {page, outside, errors} = await openInspector(join(folder, 'run.html'));
      const lines = readFileSync(join(folder, 'run.jsonl'), 'utf8').trimEnd().split('\n');
      const numbered = lines.filter((l) => /"entry":"(user|image)"/.test(l));
      const inspect = await page.evaluate(() => {
        const z = window.zenthrakInspect;
        const calls = [];
        for (let k = 1; k <= z.calls; ++k) calls.push(JSON.stringify(z.call(k)));
        return {calls: z.calls, records: calls, outcome: z.outcome,
          beyond: [z.call(0), z.call(z.calls + 1)]};
      });
      assert.equal(inspect.calls, numbered.length);
      assert.deepEqual(inspect.records, numbered);
      assert.deepEqual(inspect.beyond, [null, null]);
      assert.equal(inspect.outcome.status, run.status);
      assert.deepEqual(inspect.outcome.messages, run.stderr.split('\n').filter(Boolean));

      // The frame before the first call: the planes the host starts with, the gray image
      // laid in where there is one.
      const ramp = files['ramp.pgm'] && pgmPixels(files['ramp.pgm']);
      const start = Buffer.alloc(FRAME);
      if (gray) for (let i = 0; i < FRAME; ++i) start[i] = ramp[i] >> 2;
      assert.ok((await frameAt(page, 0)).equals(start), 'frameAt(0)');

      const ks = [1, inspect.calls, ...randomCalls(26, inspect.calls, 20)];
      for (const k of ks) {
        const native = runNative(folder, ['--script', name, '--max-calls', String(k), '--dump',
          'k.pgm', ...args]);
        assert.equal(native.status, k < inspect.calls ? WATCHDOG : run.status, `k ${k}`);
        const want = pgmPixels(readFileSync(join(folder, 'k.pgm')));
        const got = await frameAt(page, k);
        if (!got.equals(want)) {
          const i = got.findIndex((v, j) => v !== want[j]);
          assert.fail(`frameAt(${k}) differs first at x ${i % W}, y ${Math.floor(i / W)}: ` +
            `${got[i]}, the dump ${want[i]}`);
        }
      }

      // The last frame as the window shows it (planes and cursor) is the native screenshot.
      assert.deepEqual(await canvasAgainstPng(page, readFileSync(join(folder, 'end.png'))),
        {differ: 0, first: null});

      // Pixel histories against the frames themselves: a dot's pixel names its 352 call, a
      // pixel no call changed names none.
      const dot = numbered.findIndex((l) => /"code":352,/.test(l));
      const [x, y] = dot < 0 ? [0, 0] : JSON.parse(numbered[dot]).args;
      const pixels = [[x, y], [511, 479], [3, 5], [256, 240]];
      const histories = await page.evaluate((pixels) => {
        const z = window.zenthrakInspect;
        const seen = pixels.map(() => []);
        let before = z.frameAt(0);
        for (let k = 1; k <= z.calls; ++k) {
          const now = z.frameAt(k);
          pixels.forEach(([x, y], i) => { if (now[y * 512 + x] !== before[y * 512 + x]) seen[i].push(k); });
          before = now;
        }
        return pixels.map(([x, y], i) => ({told: z.historyAt(x, y), seen: seen[i]}));
      }, pixels);
      for (const [i, {told, seen}] of histories.entries())
        assert.deepEqual(told, seen, `historyAt(${pixels[i]})`);
      if (dot >= 0) assert.ok(histories[0].told.includes(dot + 1), 'the dot names its 352 call');
      if (!gray) assert.deepEqual(histories[1].told, [], 'the corner no call touches');

      assert.deepEqual(outside, []);
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      rmSync(folder, {recursive: true, force: true});
    }
  });
}

test('the inspector beside a failing test: expected frame and trace, keys, axe-core', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'zenthrak-inspect-'));
  try {
    copyFileSync(join(ROOT, 'demo/demo.script'), join(folder, 'demo.script'));
    runNative(folder, ['--script', 'demo.script', '--dump', 'want.pgm', '--trace', 'want.jsonl']);
    // The "expected" files of another language: every label differs.
    const run = runNative(folder, ['--script', 'demo.script', '--lang', 'ja', '--inspect',
      'run.html', '--inspect-expected-dump', 'want.pgm', '--inspect-expected-trace',
      'want.jsonl']);
    assert.equal(run.status, 0, run.stderr);
    const {page, outside} = await openInspector(join(folder, 'run.html'));
    const shown = await page.evaluate(() => ({
      difference: document.getElementById('difference').textContent,
      expected: !document.getElementById('expected-figure').hidden,
    }));
    assert.ok(shown.expected);
    assert.match(shown.difference, /The frames differ first at x \d+, y \d+/);
    assert.match(shown.difference, /The trace differs first at line \d+/);

    // The first differing pixel's button lists the calls that drew it; so does a pixel
    // given by its x and y from the keyboard.
    await page.click('#first-difference');
    const listed = await page.$$eval('#pixel-history button', (b) => b.length);
    assert.ok(listed > 0);
    const [x, y] = await page.evaluate(() =>
      [document.getElementById('pixel-x').value, document.getElementById('pixel-y').value]);
    const drawn = await page.evaluate((x, y) => window.zenthrakInspect.historyAt(x, y).length,
      Number(x), Number(y));
    assert.equal(listed, drawn);
    await page.$eval('#pixel-x', (e) => { e.value = ''; });
    await page.type('#pixel-x', '511');
    await page.$eval('#pixel-y', (e) => { e.value = ''; });
    await page.type('#pixel-y', '479');
    await page.keyboard.press('Enter');
    assert.match(await page.$eval('#pixel-info', (e) => e.textContent), /^Pixel x 511, y 479:/);

    // Keys: End, Home, Right, Page Down (the next pointer report), Left.
    await page.focus('#timeline');
    const key = async (name) => {
      await page.keyboard.press(name);
      return page.evaluate(() => window.zenthrakInspect.shownCall());
    };
    const calls = await page.evaluate(() => window.zenthrakInspect.calls);
    assert.equal(await key('End'), calls);
    assert.equal(await key('Home'), 0);
    const first = await key('ArrowRight');
    assert.equal(first, 0, 'the second record is an entry, before call 1');
    const report = await key('PageDown');
    const record = await page.evaluate((k) => window.zenthrakInspect.call(k), report);
    assert.equal(record.code, 1006);
    assert.equal(await key('ArrowLeft'), report - 1);

    // A filter by code shows only those calls.
    await page.type('#filter', '352');
    const rows = await page.$$eval('#timeline-rows .call', (r) => r.map((e) => e.textContent));
    assert.ok(rows.length > 0 && rows.every((t) => / 352 /.test(t)), rows.join('\n'));

    await page.addScriptTag({content: AXE});
    const violations = await page.evaluate(async () =>
      (await window.axe.run(document)).violations.map((v) => `${v.id}: ${v.help}`));
    assert.deepEqual(violations, []);
    assert.deepEqual(outside, []);
    await page.close();
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
});
