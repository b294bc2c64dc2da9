// Debian's chromium, headless, for the page's tests: found on PATH (or named by the CHROMIUM
// setting), started with nothing that reaches the network and with a fresh profile.
import {accessSync, constants, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {delimiter, join} from 'node:path';
import puppeteer from 'puppeteer-core';

import {serve} from '../../tolvan/frontends/web/serve.mjs';

export const SITE = process.env.ZENTHRAK_WEB_SITE ||
  new URL('../../build/web/', import.meta.url).pathname;

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const path = join(folder, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {
        // not here
      }
    }
  throw new Error('no chromium on PATH; install it (make setup) or set CHROMIUM');
}

// The browser alone, with a fresh profile that close() removes.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'zenthrak-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // Chromium refuses to start as root with its sandbox; other users keep it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, userDataDir: profile, args,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// The browser and a server of the built page; close() ends both, removes the profile and
// fails when a page opened with openPage threw an error of its own.
export async function start() {
  const {browser, close} = await launchBrowser();
  const server = await serve(SITE);
  const errors = [];
  return {
    browser, server, errors,
    async close() {
      await close();
      await server.close();
      if (errors.length) throw new Error(`the page threw: ${errors.join('; ')}`);
    },
  };
}

// A new tab on the page (`query` after its address, the tab `viewport` large), once its
// first session rests in the menu.
export async function openPage(rig, query = '', viewport = {width: 800, height: 600}) {
  const page = await rig.browser.newPage();
  page.on('pageerror', (error) => rig.errors.push(error.message));
  await page.setViewport(viewport);
  await page.goto(rig.server.url + query);
  await page.evaluate(() => window.zenthrak.menuShown);
  return page;
}
