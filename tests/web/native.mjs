// The native zenthrak, run on the same script and options as a session played in the page.
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

const BUILD = new URL('../../build/', import.meta.url).pathname;
// The 64-bit build gives the dump; the 32-bit one, with the page's pointer size, the trace.
export const NATIVE = process.env.ZENTHRAK_NATIVE || join(BUILD, 'default/zenthrak');
export const NATIVE32 = process.env.ZENTHRAK_NATIVE32 || join(BUILD, 'm32/zenthrak');

// The command line for the options window.zenthrak.play takes.
export function optionArgs({lang = 'en', hostVersion, legacyHost, maxCalls, maxOutputSize,
  trace = true} = {}) {
  const args = ['--lang', lang];
  if (trace) args.push('--trace', 'session.jsonl');
  if (maxOutputSize !== undefined) args.push('--max-output-size', String(maxOutputSize));
  if (hostVersion !== undefined) args.push('--host-version', String(hostVersion));
  if (legacyHost) args.push('--legacy-host');
  if (maxCalls !== undefined) args.push('--max-calls', String(maxCalls));
  return args;
}

// Plays `scriptText` in a folder of its own; {status, dump, trace, screenshot} as the files
// it wrote (null when it wrote none), what it printed (stdout, stderr) and every file it wrote
// but the trace by name (files).
export function playNative(program, scriptText, options = {}, extra = []) {
  const folder = mkdtempSync(join(tmpdir(), 'zenthrak-native-'));
  try {
    writeFileSync(join(folder, 'session.script'), scriptText);
    const run = spawnSync(program, ['--script', 'session.script', '--dump', 'session.pgm',
      ...optionArgs(options), ...extra], {cwd: folder});
    if (run.error) throw run.error;
    const read = (name) => existsSync(join(folder, name)) ? readFileSync(join(folder, name)) : null;
    const files = {};
    for (const name of readdirSync(folder, {recursive: true}))
      if (!['session.script', 'session.jsonl'].includes(name) &&
        statSync(join(folder, name)).isFile()) files[name] = read(name);
    return {status: run.status, dump: read('session.pgm'), trace: read('session.jsonl'),
      screenshot: read('session.png'), stdout: run.stdout.toString(),
      stderr: run.stderr.toString(), files};
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}
