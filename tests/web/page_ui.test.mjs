// The page around the frame: the end of a session is plain to see and a new one a key away,
// the controls hand the keys back to the frame, and the page passes axe-core's checks in both
// languages and on a phone.
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {after, before, test} from 'node:test';

import {openPage, start} from './browser.mjs';
import {recordedPresses, showsMenu} from './canvas.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let rig;
before(async () => { rig = await start(); });
after(async () => { await rig?.close(); });

const idle = (page) => page.evaluate(() => window.zenthrak.idle());
const presses = async (page) =>
  recordedPresses(await page.evaluate(() => window.zenthrak.recording()));
const focused = (page) => page.evaluate(() => document.activeElement.id);

// At scale 1 (an 800 × 600 tab), a screen pixel's middle on the page.
async function pixelAt(page) {
  const box = await (await page.$('#screen')).boundingBox();
  return (x, y) => [box.x + x + 0.5, box.y + y + 0.5];
}

const ENDINGS = [
  {lang: 'en', says: 'The application ended (status 0).'},
  {lang: 'ja', says: 'アプリケーションは終了しました（終了コード 0）。'},
];

for (const {lang, says} of ENDINGS)
  test(`after QUIT the end is shown over the dimmed frame (${lang}), Enter starts anew`,
    async () => {
      const page = await openPage(rig, `?lang=${lang}`);
      const at = await pixelAt(page);
      await page.mouse.click(...at(470, 10)); // QUIT
      await idle(page);
      assert.equal(await page.evaluate(() => window.zenthrak.status()), 0);
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        return {text: document.getElementById('ended-text').textContent,
          overlay: !document.getElementById('ended').hidden,
          dimmed: getComputedStyle(canvas).filter !== 'none',
          cursor: getComputedStyle(canvas).cursor};
      });
      assert.deepEqual(shown, {text: says, overlay: true, dimmed: true, cursor: 'auto'});
      assert.equal(await focused(page), 'again', 'the button for a new session has the keys');
      assert.deepEqual(await violations(page), [], 'axe-core, the ended page');
      await page.keyboard.press('Enter');
      await idle(page);
      assert.equal(await page.evaluate(() => window.zenthrak.status()), null, 'a new session');
      assert.ok(await showsMenu(page), 'its menu');
      assert.equal(await page.evaluate(() => document.getElementById('ended').hidden), true);
      assert.equal(await focused(page), 'screen');
      await page.close();
    });

test('after the language switch an arrow key moves the pointer, not the language', async () => {
  const page = await openPage(rig);
  await page.focus('#lang');
  await page.select('#lang', 'ja');
  await idle(page);
  assert.equal(await focused(page), 'screen');
  await page.keyboard.press('ArrowDown');
  await idle(page);
  assert.equal(await page.evaluate(() => location.search), '?lang=ja');
  assert.match(await page.evaluate(() => window.zenthrak.recording()), /^move 255 240$/m);
  await page.close();
});

test('after Screenshot, Enter is the execute key, not another download', async () => {
  const page = await openPage(rig);
  const at = await pixelAt(page);
  await page.mouse.move(...at(140, 10)); // over EXEC
  await page.click('#shot');
  assert.equal(await focused(page), 'screen');
  await page.keyboard.press('Enter');
  await idle(page);
  assert.deepEqual((await presses(page))[0], ['exec', 140, 10]);
  await page.close();
});

test('a click that only gives the frame the keys is no press', async () => {
  const page = await openPage(rig);
  const at = await pixelAt(page);
  await page.focus('#record');
  await page.mouse.click(...at(40, 10)); // takes the keys from the button
  await idle(page);
  assert.deepEqual(await presses(page), []);
  assert.equal(await focused(page), 'screen');
  await new Promise((resolve) => setTimeout(resolve, 700)); // past the double-click time
  await page.mouse.click(...at(40, 10)); // SET DOTS
  await idle(page);
  assert.deepEqual(await presses(page), [['exec', 40, 10]]);
  await page.close();
});

// axe-core's checks of the page as it stands, with every violation named.
async function violations(page) {
  await page.addScriptTag({path: AXE});
  return page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
}

const AXE_CASES = [
  {name: 'English', query: ''},
  {name: 'Japanese', query: '?lang=ja'},
  {name: 'a phone', query: '', viewport: {width: 375, height: 667, isMobile: true,
    hasTouch: true}},
];

for (const {name, query, viewport} of AXE_CASES)
  test(`axe-core finds no violation: ${name}`, async () => {
    const page = await openPage(rig, query, viewport);
    assert.deepEqual(await violations(page), []);
    const label = await page.evaluate(() => document.getElementById('screen')
      .getAttribute('aria-label'));
    assert.ok(label && label.length > 40, `the canvas is named: ${label}`);
    await page.close();
  });
