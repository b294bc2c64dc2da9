// The page loads from a localhost server, shows the menu and plays a script.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {after, before, test} from 'node:test';

import {openPage, start} from './browser.mjs';

const E2E = new URL('../e2e/', import.meta.url);
let rig;
before(async () => { rig = await start(); });
after(async () => { await rig?.close(); });

test('the page shows the menu and plays QUIT', async () => {
  const page = await openPage(rig);
  // The menu bar's labels are white text on the top row.
  const white = await page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d')
      .getImageData(0, 0, 512, 22).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] === 255 && data[i + 2] === 255) ++n;
    return n;
  });
  assert.ok(white > 500, `only ${white} white pixels in the menu bar`);
  const script = readFileSync(new URL('quit.script', E2E), 'utf8');
  const result = await page.evaluate(async (text) => {
    const r = await window.zenthrak.play(text);
    return {status: r.status, dump: r.dump.length, trace: r.trace.split('\n').length};
  }, script);
  assert.equal(result.status, 0);
  assert.equal(result.dump, 15 + 512 * 480);
  assert.ok(result.trace > 10);
});
