// A session clicked with the browser's mouse: SET DOTS, four dots, cancel, EXEC (the curve),
// the confirmation button, QUIT. What the canvas shows at scale 1 is what the native host's
// screenshot shows when it replays the page's recording.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {openPage, start} from './browser.mjs';
import {assertReplaysToTheCanvas, countColour, GREEN, pastDoubleClick, RAN_OUT}
  from './canvas.mjs';

const DOTS = [[100, 300], [200, 160], [300, 130], [420, 250]];

let rig;
before(async () => { rig = await start(); });
after(async () => { await rig?.close(); });

test('a session clicked in the canvas shows the curve and replays natively', async () => {
  const page = await openPage(rig, '', {width: 1200, height: 1100}); // room for scale 2
  const box = await (await page.$('#screen')).boundingBox();
  assert.deepEqual([box.width, box.height], [1024, 960], 'the frame at scale 2');
  const click = async (x, y, button = 'left') => {
    await page.mouse.click(box.x + (x + 0.5) * 2, box.y + (y + 0.5) * 2, {button});
    await page.evaluate(() => window.zenthrak.idle());
  };

  await click(40, 10); // SET DOTS
  for (const [x, y] of DOTS) await click(x, y);
  await click(300, 400, 'right'); // entry ends
  await click(140, 10); // EXEC: the parabola and the confirmation button
  assert.ok(await countColour(page, GREEN) > 400, 'the curve is drawn');
  await assertReplaysToTheCanvas(page, RAN_OUT); // waiting at the confirmation button

  // Each press where the one before it was (the pointer moves with the module's cursor):
  // past the double-click time.
  await pastDoubleClick();
  await click(470, 10); // the confirmation button
  // The module put the arrow back on EXEC: the hand goes to QUIT, a press of its own.
  await page.mouse.move(box.x + 400, box.y + 400);
  await pastDoubleClick();
  await click(470, 10); // QUIT
  assert.equal(await page.evaluate(() => window.zenthrak.status()), 0);
  await assertReplaysToTheCanvas(page, 0);
});

test('the language switch and ?lang=ja start a Japanese session', async () => {
  const switched = await openPage(rig);
  await switched.select('#lang', 'ja');
  await switched.evaluate(() => window.zenthrak.idle());
  assert.equal(await switched.evaluate(() => location.search), '?lang=ja');
  const heading = (await switched.evaluate(() => window.zenthrak.recording())).split('\n')[0];
  assert.equal(heading, '# recorded in the page; play it with: zenthrak --lang ja --script FILE');
  // The menu in Japanese: what the native host shows before its first report.
  await assertReplaysToTheCanvas(switched, RAN_OUT, {lang: 'ja'});

  const opened = await openPage(rig, '?lang=ja');
  await assertReplaysToTheCanvas(opened, RAN_OUT, {lang: 'ja'});
  assert.equal(await opened.$eval('#lang', (e) => e.value), 'ja');
});
