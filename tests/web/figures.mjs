// The page's figures for bench/README.md (make web-figures): the time from opening the page
// to the menu shown, the bytes it transfers, and the processor time it takes at rest; the
// same page without its scripts is the baseline, measured in the same browser and run. Then
// a whole played session in the page against the native program on the same script.
import {readFileSync} from 'node:fs';
import {setTimeout as sleep} from 'node:timers/promises';

import {start} from './browser.mjs';
import {NATIVE, playNative} from './native.mjs';

const LOADS = 7, SETTLE_MS = 1000, REST_MS = 5000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One fresh tab: milliseconds from navigation to `ready`, and the bytes the server sent.
async function load(rig, scripts) {
  const page = await rig.browser.newPage();
  await page.setJavaScriptEnabled(scripts);
  const before = rig.server.bytesSent();
  await page.goto(rig.server.url, {waitUntil: 'load'});
  const ms = scripts ? await page.evaluate(() => window.zenthrak.menuShown)
    : await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);
  return {page, ms, bytes: rig.server.bytesSent() - before};
}

// The renderer's processor time (ms) over REST_MS with nothing happening, once what the
// loading left behind (collecting garbage, say) is done.
async function atRest(page) {
  const busy = async () => (await page.metrics()).TaskDuration * 1000;
  await sleep(SETTLE_MS);
  const before = await busy();
  await sleep(REST_MS);
  return (await busy()) - before;
}

const rig = await start();
try {
  const rows = [];
  for (const [name, scripts] of [['baseline: the page without its scripts', false],
    ['the page: zenthrak.js, page.js, zenthrak.wasm', true]]) {
    const loads = [];
    for (let i = 0; i < LOADS; ++i) {
      const l = await load(rig, scripts);
      loads.push(l);
      if (i < LOADS - 1) await l.page.close();
    }
    const rest = await atRest(loads.at(-1).page);
    rows.push({name, ms: median(loads.map((l) => l.ms)), bytes: loads[0].bytes, rest,
      page: loads.at(-1).page});
  }
  console.log(`| case | open to ready, median of ${LOADS} | bytes sent | ` +
    `processor time in ${REST_MS / 1000} s at rest |`);
  console.log('|---|---|---|---|');
  for (const r of rows)
    console.log(`| ${r.name} | ${r.ms.toFixed(0)} ms | ${r.bytes} | ${r.rest.toFixed(1)} ms |`);
  console.log(`ratio of the times: ${(rows[1].ms / rows[0].ms).toFixed(1)}`);
  await playFigures(rows[1].page);
} finally {
  await rig.close();
}

// The largest whole run of tests/e2e (512 dots) played in the page, a fresh instance each
// time, against the native zenthrak started on the same script (a process start included).
async function playFigures(page) {
  const text = readFileSync(new URL('../e2e/dots512.script', import.meta.url), 'utf8');
  const web = await page.evaluate(async (t, n) => {
    const times = [];
    for (let i = 0; i < n; ++i) {
      const at = performance.now();
      await window.zenthrak.play(t);
      times.push(performance.now() - at);
    }
    return times;
  }, text, LOADS);
  const native = [];
  for (let i = 0; i < LOADS; ++i) {
    const at = performance.now();
    playNative(NATIVE, text);
    native.push(performance.now() - at);
  }
  console.log(`dots512.script, median of ${LOADS}: played in the page ` +
    `${median(web).toFixed(1)} ms, native ${median(native).toFixed(1)} ms ` +
    `(ratio ${(median(web) / median(native)).toFixed(1)})`);
}
