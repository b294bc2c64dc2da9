// The page: one session of the application in the canvas, driven by the mouse and the keys,
// and window.zenthrak.play, which runs a script headless and gives what the native host's
// --dump and --trace would write. Every session and every played script runs in a fresh
// instance of the module (createZenthrak, from zenthrak.js), compiled once.
'use strict';
(() => {
  const WIDTH = 512, HEIGHT = 480;
  const KEY_NONE = 0, KEY_EXECUTE = 1, KEY_CANCEL = 2;

  const compiled = fetch('zenthrak.wasm')
    .then((response) => response.arrayBuffer())
    .then((bytes) => WebAssembly.compile(bytes));

  // Runs main(args) in a new instance; resolves to {status, files} once it exits. `settings`
  // adds to the instance's Module object (the page's side of the session, its output).
  function run(args, settings, inputs = {}) {
    return new Promise((resolve, reject) => {
      const instance = Object.assign(settings, {
        arguments: args,
        instantiateWasm(imports, receive) {
          compiled.then((m) => WebAssembly.instantiate(m, imports)).then(receive, reject);
          return {};
        },
        preRun: [() => {
          for (const [path, text] of Object.entries(inputs)) instance.FS.writeFile(path, text);
        }],
        onExit: (status) => resolve({status, instance}),
        onAbort: reject,
      });
      createZenthrak(instance);
    });
  }

  function readFile(instance, path, encoding) {
    try {
      return instance.FS.readFile(path, encoding ? {encoding} : {});
    } catch {
      return null; // never written: the run was refused before it started
    }
  }

  // ---- Headless sessions -----------------------------------------------------------------

  // The options are the command line's: --lang, --host-version, --legacy-host, --max-calls.
  async function play(scriptText, {lang = 'en', hostVersion, legacyHost = false, maxCalls} = {}) {
    const args = ['--script', '/session.script', '--dump', '/session.pgm',
      '--trace', '/session.jsonl', '--lang', lang];
    if (hostVersion !== undefined) args.push('--host-version', String(hostVersion));
    if (legacyHost) args.push('--legacy-host');
    if (maxCalls !== undefined) args.push('--max-calls', String(maxCalls));
    let messages = '';
    const keep = (text) => { messages += text + '\n'; };
    const {status, instance} = await run(args, {print: keep, printErr: keep},
      {'/session.script': scriptText});
    return {
      status,
      dump: readFile(instance, '/session.pgm'),
      trace: readFile(instance, '/session.jsonl', 'utf8'),
      messages,
    };
  }

  // ---- The session in the canvas -----------------------------------------------------------

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const frame = context.createImageData(WIDTH, HEIGHT);
  const state = document.getElementById('state');

  // What the module's pointer reports are made of: where the pointer stands and the presses
  // not yet reported, in order (presses are never merged; movements are).
  class Pointer {
    constructor() {
      this.x = 255;
      this.y = 239;
      this.presses = [];
      this.wake = null;
    }
    take(lastX, lastY) {
      const press = this.presses.shift();
      const report = press || {x: this.x, y: this.y, key: KEY_NONE};
      report.news = press !== undefined || report.x !== lastX || report.y !== lastY;
      return report;
    }
    moveTo(x, y) {
      this.x = x;
      this.y = y;
      this.wakeModule();
    }
    press(key, x = this.x, y = this.y) {
      this.x = x;
      this.y = y;
      this.presses.push({x, y, key});
      this.wakeModule();
    }
    wakeModule() {
      const wake = this.wake;
      this.wake = null;
      if (!wake) return;
      try {
        wake();
      } catch (e) {
        if (e.name !== 'ExitStatus') throw e; // the module ended: onExit has told the page
      }
    }
  }

  let session = null; // {pointer, instance, ended}
  let resolveMenuShown;
  const menuShown = new Promise((resolve) => { resolveMenuShown = resolve; });

  function paint(rgb, cursorShown) {
    const rgba = frame.data;
    for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
      rgba[j] = rgb[i];
      rgba[j + 1] = rgb[i + 1];
      rgba[j + 2] = rgb[i + 2];
      rgba[j + 3] = 255;
    }
    context.putImageData(frame, 0, 0);
    // The module draws its own cursor; the browser's would only hide it.
    canvas.classList.toggle('module-cursor', cursorShown);
  }

  function language() {
    return new URLSearchParams(location.search).get('lang') === 'ja' ? 'ja' : 'en';
  }

  async function startSession() {
    const pointer = new Pointer();
    const current = {pointer, instance: null, ended: false};
    session = current;
    state.textContent = '';
    const page = {
      take: (x, y) => pointer.take(x, y),
      onEvent: (wake) => {
        pointer.wake = wake;
        resolveMenuShown(performance.now());
      },
      paint: (rgb, cursorShown) => { if (session === current) paint(rgb, cursorShown); },
      waitingForKey: (waiting) => {
        state.textContent = waiting ? 'waiting for a key (click, Enter or Esc)' : '';
      },
    };
    current.instance = {page, printErr: (text) => console.warn(text)};
    const {status} = await run(['--window', '--lang', language()], current.instance);
    current.ended = true;
    if (session === current) state.textContent = `The application ended (status ${status}).`;
  }

  // ---- Mouse and keys ----------------------------------------------------------------------

  function pointAt(event) {
    const box = canvas.getBoundingClientRect();
    const clamp = (v, most) => Math.min(Math.max(Math.floor(v), 0), most - 1);
    return [clamp((event.clientX - box.left) * WIDTH / box.width, WIDTH),
      clamp((event.clientY - box.top) * HEIGHT / box.height, HEIGHT)];
  }

  canvas.addEventListener('mousemove', (e) => session.pointer.moveTo(...pointAt(e)));
  canvas.addEventListener('mousedown', (e) => {
    if (e.button !== 0 && e.button !== 2) return;
    e.preventDefault();
    canvas.focus();
    session.pointer.press(e.button === 0 ? KEY_EXECUTE : KEY_CANCEL, ...pointAt(e));
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  const ARROWS = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
  canvas.addEventListener('keydown', (e) => {
    const pointer = session.pointer;
    if (e.key === 'Enter' || e.key === ' ') {
      if (!e.repeat) pointer.press(KEY_EXECUTE);
    } else if (e.key === 'Escape') {
      if (!e.repeat) pointer.press(KEY_CANCEL);
    } else if (ARROWS[e.key]) {
      const step = e.shiftKey ? 10 : 1, [dx, dy] = ARROWS[e.key];
      pointer.moveTo(Math.min(Math.max(pointer.x + dx * step, 0), WIDTH - 1),
        Math.min(Math.max(pointer.y + dy * step, 0), HEIGHT - 1));
    } else {
      return;
    }
    e.preventDefault();
  });

  // ---- Scale, buttons ---------------------------------------------------------------------

  // The largest whole number of device pixels a screen pixel that lets the frame fit.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById('controls').offsetHeight + 16;
    const scale = Math.max(1, Math.floor(Math.min(innerWidth * ratio / WIDTH,
      (innerHeight - room) * ratio / HEIGHT)));
    canvas.style.width = `${WIDTH * scale / ratio}px`;
    canvas.style.height = `${HEIGHT * scale / ratio}px`;
  }

  function download(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    URL.revokeObjectURL(link.href);
  }

  function recording() {
    const m = session.instance;
    return m.UTF8ToString(m._zenthrak_recording());
  }

  const languageSwitch = document.getElementById('lang');
  languageSwitch.value = language();
  languageSwitch.addEventListener('change', () => {
    const url = new URL(location.href);
    url.searchParams.set('lang', languageSwitch.value);
    history.replaceState(null, '', url);
    startSession();
  });
  document.getElementById('restart').addEventListener('click', () => startSession());
  document.getElementById('shot').addEventListener('click',
    () => canvas.toBlob((blob) => download('zenthrak.png', blob), 'image/png'));
  document.getElementById('record').addEventListener('click',
    () => download('zenthrak.script', new Blob([recording()], {type: 'text/plain'})));
  window.addEventListener('resize', fit);
  fit();
  canvas.focus();
  startSession();

  window.zenthrak = {play, menuShown, recording};
})();
