// The page on a phone (375 × 667, touch only): laid out at the phone's width with the frame
// fitting it (shrunk so that one-pixel dots stay visible), a tap is the execute key where it
// lands, and a long press or a two-finger tap is the cancel key, so dot entry can be ended;
// the recording replays natively to the frame.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {openPage, start} from './browser.mjs';
import {assertReplaysToTheCanvas, canvasShows, GREEN, RAN_OUT, recordedPresses, showsMenu}
  from './canvas.mjs';

const PHONE = {width: 375, height: 667, isMobile: true, hasTouch: true};
const DOTS = [[100, 300], [256, 100], [412, 300]];

let rig;
before(async () => { rig = await start(); });
after(async () => { await rig?.close(); });

// The page on the phone, and where a screen pixel's middle is on it.
async function openOnThePhone() {
  const page = await openPage(rig, '', PHONE);
  const box = await (await page.$('#screen')).boundingBox();
  const at = (x, y) => [box.x + (x + 0.5) * box.width / 512, box.y + (y + 0.5) * box.height / 480];
  const idle = () => page.evaluate(() => window.zenthrak.idle());
  const tap = async (x, y) => {
    await page.touchscreen.tap(...at(x, y));
    await idle();
  };
  return {page, box, at, idle, tap};
}

test('on a phone the page is as wide as the phone and the frame fits it', async () => {
  const {page, box} = await openOnThePhone();
  const laid = await page.evaluate(() => ({width: document.documentElement.scrollWidth,
    help: !document.getElementById('touch-help').hidden}));
  assert.ok(laid.width <= PHONE.width, `the page is laid out ${laid.width} px wide`);
  assert.ok(box.x >= 0 && box.x + box.width <= PHONE.width, `the frame: ${JSON.stringify(box)}`);
  assert.ok(Math.abs(box.width / box.height - 512 / 480) < 0.01, 'the frame keeps its shape');
  assert.ok(laid.help, 'the controls say how to touch');
  await page.close();
});

const CANCELS = [
  {name: 'a long press', act: async (page, at) => {
    await page.touchscreen.touchStart(...at(300, 400));
    await new Promise((resolve) => setTimeout(resolve, 800));
    await page.touchscreen.touchEnd();
  }},
  {name: 'a two-finger tap', act: async (page, at) => {
    const first = await page.touchscreen.touchStart(...at(300, 400));
    const second = await page.touchscreen.touchStart(...at(350, 400));
    await second.end();
    await first.end();
  }},
];

for (const {name, act} of CANCELS)
  test(`taps set dots and ${name} ends dot entry`, async () => {
    const {page, at, idle, tap} = await openOnThePhone();
    await tap(40, 10); // SET DOTS
    assert.ok(!await showsMenu(page), 'dot entry is on');
    for (const [x, y] of DOTS) await tap(x, y);
    // The canvas has the phone's pixels, the frame shrunk into them: each one-pixel dot shows.
    const shown = await canvasShows(page, GREEN);
    assert.ok(shown.width <= PHONE.width && shown.width < 512, `a canvas ${shown.width} wide`);
    assert.ok(shown.pixels >= DOTS.length, `${shown.pixels} green pixels for ${DOTS.length} dots`);
    await act(page, at);
    await idle();
    assert.ok(await showsMenu(page), 'the menu is back: dot entry ended');
    // Each press once, where it was made (to a pixel: a finger's place is rounded).
    const presses = recordedPresses(await page.evaluate(() => window.zenthrak.recording()));
    const want = [['exec', 40, 10], ...DOTS.map(([x, y]) => ['exec', x, y]),
      ['cancel', 300, 400]];
    assert.equal(presses.length, want.length, JSON.stringify(presses));
    presses.forEach(([key, x, y], i) => {
      assert.equal(key, want[i][0], `press ${i}`);
      assert.ok(Math.abs(x - want[i][1]) <= 1 && Math.abs(y - want[i][2]) <= 1,
        `press ${i} at ${x} ${y}, not ${want[i][1]} ${want[i][2]}`);
    });
    await assertReplaysToTheCanvas(page, RAN_OUT);
    await page.close();
  });
