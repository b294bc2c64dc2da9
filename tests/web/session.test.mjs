// A session clicked with the browser's mouse: SET DOTS, four dots, cancel, EXEC (the curve),
// the confirmation button, QUIT. What the canvas shows at scale 1 is what the native host's
// screenshot shows when it replays the page's recording.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {openPage, start} from './browser.mjs';
import {NATIVE, playNative} from './native.mjs';

const DOTS = [[100, 300], [200, 160], [300, 130], [420, 250]];
const RAN_OUT = 80; // the native host's status when the script ends while the module waits
const GREEN = [0, 230, 64];

let rig;
before(async () => { rig = await start(); });
after(async () => { await rig?.close(); });

// The canvas against a PNG (decoded by the browser): the pixels that differ, the first of them.
function compareWithPng(page, png) {
  return page.evaluate(async (base64) => {
    const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
    const image = await createImageBitmap(blob,
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const decoded = new OffscreenCanvas(512, 480).getContext('2d');
    decoded.drawImage(image, 0, 0);
    const want = decoded.getImageData(0, 0, 512, 480).data;
    const got = document.getElementById('screen').getContext('2d')
      .getImageData(0, 0, 512, 480).data;
    let differ = 0, first = null;
    for (let i = 0; i < want.length; i += 4)
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
        if (first === null) first = {x: (i / 4) % 512, y: Math.floor(i / 4 / 512)};
        ++differ;
      }
    return {size: [image.width, image.height], differ, first};
  }, png.toString('base64'));
}

function countColour(page, [r, g, b]) {
  return page.evaluate((r, g, b) => {
    const data = document.getElementById('screen').getContext('2d')
      .getImageData(0, 0, 512, 480).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4)
      n += data[i] === r && data[i + 1] === g && data[i + 2] === b ? 1 : 0;
    return n;
  }, r, g, b);
}

// The page's recording so far, replayed natively: the status and whether its screenshot is
// the canvas, pixel for pixel.
async function assertReplaysToTheCanvas(page, status, options = {}) {
  const recording = await page.evaluate(() => window.zenthrak.recording());
  const native = playNative(NATIVE, recording, options, ['--screenshot', 'session.png']);
  assert.equal(native.status, status, recording);
  assert.deepEqual(await compareWithPng(page, native.screenshot),
    {size: [512, 480], differ: 0, first: null});
}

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

  await click(470, 10); // the confirmation button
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
