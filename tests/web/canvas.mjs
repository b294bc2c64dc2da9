// What the page's canvas shows, read back in the browser, and checked against the native
// program's replay of the page's recording.
import assert from 'node:assert/strict';

import {NATIVE, playNative} from './native.mjs';

export const RAN_OUT = 80; // the native host's status when the script ends while the module waits
export const GREEN = [0, 230, 64];
export const WHITE = [255, 255, 255];

// Two presses at one place count as one while they are a double-click (the host's rule, the
// same as the window's: 500 ms): before pressing where the last press was, a person's pause
// past it. (A pause of a time on purpose, not a wait for something to happen.)
export const pastDoubleClick = () => new Promise((resolve) => setTimeout(resolve, 700));

// The canvas against a PNG (decoded by the browser): the pixels that differ, the first of them.
export function compareWithPng(page, png) {
  return page.evaluate(async (base64) => {
    const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
    const image = await createImageBitmap(blob,
      {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const decoded = new OffscreenCanvas(512, 480).getContext('2d');
    decoded.drawImage(image, 0, 0);
    const want = decoded.getImageData(0, 0, 512, 480).data;
    const got = window.zenthrak.frame();
    let differ = 0, first = null;
    for (let i = 0; i < want.length; i += 4)
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
        if (first === null) first = {x: (i / 4) % 512, y: Math.floor(i / 4 / 512)};
        ++differ;
      }
    return {size: [image.width, image.height], differ, first};
  }, png.toString('base64'));
}

// The frame's pixels of a colour in a rectangle (inclusive corners; the whole frame unless
// told), at scale 1 whatever the canvas shows.
export function countColour(page, [r, g, b], [x0, y0, x1, y1] = [0, 0, 511, 479]) {
  return page.evaluate((r, g, b, x0, y0, x1, y1) => {
    const data = window.zenthrak.frame();
    let n = 0;
    for (let y = y0; y <= y1; ++y)
      for (let x = x0; x <= x1; ++x) {
        const i = (y * 512 + x) * 4;
        n += data[i] === r && data[i + 1] === g && data[i + 2] === b ? 1 : 0;
      }
    return n;
  }, r, g, b, x0, y0, x1, y1);
}

// The canvas itself (its size, and its pixels of a colour), as the page shows it.
export function canvasShows(page, [r, g, b]) {
  return page.evaluate((r, g, b) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let n = 0;
    for (let i = 0; i < data.length; i += 4)
      n += data[i] === r && data[i + 1] === g && data[i + 2] === b ? 1 : 0;
    return {width: canvas.width, height: canvas.height, pixels: n};
  }, r, g, b);
}

// The menu bar is up (its SET DOTS label drawn), and EXEC's confirmation button stands
// alone at the top right: as the window's tests see them.
export async function showsMenu(page) {
  return await countColour(page, WHITE, [1, 1, 94, 21]) > 50;
}
export async function showsConfirmation(page) {
  return !await showsMenu(page) && await countColour(page, WHITE, [431, 1, 507, 21]) > 50;
}

// The presses of a recording, as [key, x, y] in order.
export function recordedPresses(recording) {
  return recording.split('\n').map((line) => line.split(' '))
    .filter(([word]) => word === 'exec' || word === 'cancel')
    .map(([key, x, y]) => [key, Number(x), Number(y)]);
}

// The page's recording so far, replayed natively: the status and whether its screenshot is
// the canvas, pixel for pixel.
export async function assertReplaysToTheCanvas(page, status, options = {}) {
  const recording = await page.evaluate(() => window.zenthrak.recording());
  const native = playNative(NATIVE, recording, options, ['--screenshot', 'session.png']);
  assert.equal(native.status, status, recording);
  assert.deepEqual(await compareWithPng(page, native.screenshot),
    {size: [512, 480], differ: 0, first: null});
}

