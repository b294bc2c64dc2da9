// The page as an operator uses it: the pointer stands where the module puts its cursor, a
// double-click is one press, and the session's recording replays natively to the canvas.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {openPage, start} from './browser.mjs';
import {assertReplaysToTheCanvas, pastDoubleClick, RAN_OUT, recordedPresses, showsConfirmation,
  showsMenu} from './canvas.mjs';

let rig;
before(async () => { rig = await start(); });
after(async () => { await rig?.close(); });

// A page at scale 1 (the frame's pixels are CSS pixels) and a way to reach its pixels.
async function openAtScaleOne(query = '') {
  const page = await openPage(rig, query);
  const box = await (await page.$('#screen')).boundingBox();
  assert.deepEqual([box.width, box.height], [512, 480], 'the frame at scale 1');
  const at = (x, y) => [box.x + x + 0.5, box.y + y + 0.5];
  const idle = () => page.evaluate(() => window.zenthrak.idle());
  const recording = () => page.evaluate(() => window.zenthrak.recording());
  return {page, at, idle, recording};
}

// After EXEC the module puts the arrow on its confirmation button (470, 10): whatever the
// operator does next without moving the mouse happens there. (A click there at once would be
// the second press of a double-click with EXEC's, as in the window.)
const AFTER_EXEC = [
  {name: 'a click without moving', act: async (page, at) => {
    await pastDoubleClick();
    await page.mouse.click(...at(140, 10));
  }},
  {name: 'Enter', act: async (page) => page.keyboard.press('Enter')},
  {name: 'Space', act: async (page) => page.keyboard.press(' ')},
];

for (const {name, act} of AFTER_EXEC)
  test(`after EXEC, ${name} presses the confirmation button where its arrow is`, async () => {
    const {page, at, idle, recording} = await openAtScaleOne();
    await page.mouse.click(...at(140, 10)); // EXEC
    await idle();
    assert.ok(await showsConfirmation(page), 'the confirmation button is up');
    await act(page, at);
    await idle();
    assert.ok(await showsMenu(page), 'the menu is back');
    assert.deepEqual(recordedPresses(await recording()),
      [['exec', 140, 10], ['exec', 470, 10]]);
    await assertReplaysToTheCanvas(page, RAN_OUT);
    await page.close();
  });

test('after EXEC the arrow keys go on from the arrow, and the mouse takes over once moved',
  async () => {
    const {page, at, idle, recording} = await openAtScaleOne();
    await page.mouse.click(...at(140, 10)); // EXEC
    await idle();
    await page.keyboard.press('ArrowLeft'); // from (470, 10)
    await page.keyboard.press('Enter');
    await idle();
    await page.mouse.move(...at(300, 300)); // the hand moves: the mouse has the pointer
    await page.mouse.click(...at(300, 300));
    await idle();
    const presses = recordedPresses(await recording());
    assert.deepEqual(presses.slice(0, 3), [['exec', 140, 10], ['exec', 469, 10],
      ['exec', 300, 300]]);
    await page.close();
  });

test('a double-click on a label is one press: no stray dot', async () => {
  const {page, at, idle, recording} = await openAtScaleOne();
  await page.mouse.click(...at(47, 10), {count: 2}); // SET DOTS, twice quickly
  await idle();
  await page.mouse.click(...at(200, 200)); // a dot of its own
  await idle();
  assert.deepEqual(recordedPresses(await recording()), [['exec', 47, 10], ['exec', 200, 200]]);
  await assertReplaysToTheCanvas(page, RAN_OUT);
  await page.close();
});
