// The run inspector's figures for bench/README.md (node tests/web/run_page_figures.mjs, after
// the default build): for the demo and the 512-dot session, the page's size, the time from
// opening it (file://) to its first frame shown, and the time to move to a call (the frame
// rebuilt and drawn, the timeline redrawn) over calls chosen with a fixed seed; the baseline
// is the same page with its data left out, opened in the same browser and run.
import {spawnSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {basename, join} from 'node:path';
import {pathToFileURL} from 'node:url';

import {launchBrowser} from './browser.mjs';
import {NATIVE} from './native.mjs';

const ROOT = new URL('../../', import.meta.url).pathname;
const OPENS = 7, MOVES = 200;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function openMs(rig, path) {
  const page = await rig.browser.newPage();
  await page.goto(pathToFileURL(path).href, {waitUntil: 'load'});
  await page.waitForFunction(() => window.zenthrakInspect);
  const ms = await page.evaluate(() => window.zenthrakInspect.opened);
  return {page, ms};
}

const rig = await launchBrowser();
const folder = mkdtempSync(join(tmpdir(), 'zenthrak-inspect-figures-'));
try {
  for (const script of ['demo/demo.script', 'tests/e2e/dots512.script']) {
    const name = basename(script);
    copyFileSync(join(ROOT, script), join(folder, name));
    const run = spawnSync(NATIVE, ['--script', name, '--inspect', 'run.html'], {cwd: folder});
    if (run.status !== 0) throw new Error(`${script}: status ${run.status}`);
    const html = readFileSync(join(folder, 'run.html'), 'utf8');
    // The baseline: the viewer with no data, which only says it cannot read its run.
    writeFileSync(join(folder, 'empty.html'), html.replace(/id="run-data">[^<]*/, 'id="run-data">'));
    const opens = [], empties = [];
    let page;
    for (let i = 0; i < OPENS; ++i) {
      const empty = await rig.browser.newPage();
      await empty.goto(pathToFileURL(join(folder, 'empty.html')).href, {waitUntil: 'load'});
      empties.push(await empty.evaluate(() =>
        performance.getEntriesByType('navigation')[0].loadEventEnd));
      await empty.close();
      const opened = await openMs(rig, join(folder, 'run.html'));
      opens.push(opened.ms);
      if (page) await page.close();
      page = opened.page;
    }
    const moves = await page.evaluate((count) => {
      const z = window.zenthrakInspect, times = [];
      let s = 26;
      for (let i = 0; i < count; ++i) {
        s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
        const k = s % (z.calls + 1), t = performance.now();
        z.chooseCall(k);
        times.push(performance.now() - t);
      }
      return times;
    }, MOVES);
    await page.close();
    console.log(`${script}: ${html.length} bytes; opened to the first frame in ` +
      `${median(opens).toFixed(0)} ms (median of ${OPENS}; the page without its data ` +
      `${median(empties).toFixed(0)} ms); a move to a call: median ` +
      `${median(moves).toFixed(1)} ms, longest ${Math.max(...moves).toFixed(1)} ms of ${MOVES}`);
  }
} finally {
  await rig.close();
  rmSync(folder, {recursive: true, force: true});
}
