// The page: one session of the application in the canvas, driven by the mouse and the keys,
// and window.zenthrak for automation (play a script headless, wait for the session to rest,
// read its recording). Every session and every played script runs in a fresh instance of
// the module (createZenthrak, from zenthrak.js); the .wasm is fetched and compiled once.
'use strict';
(() => {
  const WIDTH = 512, HEIGHT = 480;
  const KEY_NONE = 0, KEY_EXECUTE = 1, KEY_CANCEL = 2;

  const compiled = fetch('zenthrak.wasm')
    .then((response) => response.arrayBuffer())
    .then((bytes) => WebAssembly.compile(bytes));

  // Runs zenthrak's main(args) in a new instance, `files` written to its file system first;
  // resolves to the exit status. `instance` becomes the instance's Module object.
  function run(args, instance, files = {}) {
    return new Promise((resolve, reject) => {
      createZenthrak(Object.assign(instance, {
        arguments: args,
        instantiateWasm(imports, receive) {
          compiled.then((m) => WebAssembly.instantiate(m, imports)).then(receive, reject);
          return {};
        },
        preRun: [() => {
          for (const [path, text] of Object.entries(files)) instance.FS.writeFile(path, text);
        }],
        onExit: resolve,
        onAbort: reject,
      }));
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

  // What `zenthrak --script S --dump D --trace T` with the same options gives: the status,
  // the bytes of D and the text of T (null when the run wrote none), and what it printed.
  // The options are the command line's: --lang, --host-version, --legacy-host, --max-calls.
  async function play(scriptText, {lang = 'en', hostVersion, legacyHost = false, maxCalls} = {}) {
    const args = ['--script', '/session.script', '--dump', '/session.pgm',
      '--trace', '/session.jsonl', '--lang', lang];
    if (hostVersion !== undefined) args.push('--host-version', String(hostVersion));
    if (legacyHost) args.push('--legacy-host');
    if (maxCalls !== undefined) args.push('--max-calls', String(maxCalls));
    let messages = '';
    const keep = (text) => { messages += text + '\n'; };
    const instance = {print: keep, printErr: keep};
    const status = await run(args, instance, {'/session.script': scriptText});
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

  // One run of the application in the canvas. The module's reports are made of where the
  // pointer stands and the presses not yet reported, in order: presses are never merged,
  // movements are.
  class Session {
    constructor(lang) {
      this.x = 255;
      this.y = 239;
      this.presses = [];
      this.wake = null;      // set while the module rests: hands it the next event
      this.status = null;    // the exit status, once the module ended
      this.finalRecording = null; // the recording, once the module ended
      this.resting = [];     // idle()'s waiters
      this.instance = {page: this, printErr: (text) => console.warn(text)};
      this.ended = run(['--window', '--lang', lang], this.instance).then((status) => {
        this.status = status;
        this.settle();
        return status;
      });
    }

    // ---- what the module calls (page_source.cpp) ----
    take(lastX, lastY) {
      const press = this.presses.shift();
      const report = press || {x: this.x, y: this.y, key: KEY_NONE};
      report.news = press !== undefined || report.x !== lastX || report.y !== lastY;
      return report;
    }
    onEvent(wake) {
      this.wake = wake;
      if (this.presses.length === 0) this.settle();
    }
    paint(rgb, cursorShown) {
      if (session !== this) return;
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
    waitingForKey(waiting) {
      if (session === this) state.textContent = waiting ? 'waiting for a key' : '';
    }
    recorded(text) {
      this.finalRecording = text;
    }

    // ---- what the page calls ----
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
        if (e.name !== 'ExitStatus') throw e; // the module ended: `ended` has the status
      }
    }
    // Resolves once the module rests with nothing left to report, or has ended.
    idle() {
      if (this.status !== null || (this.wake && this.presses.length === 0))
        return Promise.resolve();
      return new Promise((resolve) => this.resting.push(resolve));
    }
    settle() {
      for (const resolve of this.resting.splice(0)) resolve();
    }
    recording() {
      if (this.finalRecording !== null) return this.finalRecording;
      return this.instance.UTF8ToString(this.instance._zenthrak_recording());
    }
  }

  let session = null;
  let menuAt = null; // performance.now() when the first session first rested
  const menuShown = new Promise((resolve) => { menuAt = resolve; });

  function language() {
    return new URLSearchParams(location.search).get('lang') === 'ja' ? 'ja' : 'en';
  }

  function startSession() {
    const current = new Session(language());
    session = current;
    state.textContent = '';
    current.idle().then(() => menuAt(performance.now()));
    current.ended.then((status) => {
      if (session === current) state.textContent = `The application ended (status ${status}).`;
    });
  }

  // ---- Mouse and keys ----------------------------------------------------------------------

  function pointAt(event) {
    const box = canvas.getBoundingClientRect();
    const clamp = (v, most) => Math.min(Math.max(Math.floor(v), 0), most - 1);
    return [clamp((event.clientX - box.left) * WIDTH / box.width, WIDTH),
      clamp((event.clientY - box.top) * HEIGHT / box.height, HEIGHT)];
  }

  canvas.addEventListener('mousemove', (e) => session.moveTo(...pointAt(e)));
  canvas.addEventListener('mousedown', (e) => {
    if (e.button !== 0 && e.button !== 2) return;
    e.preventDefault();
    canvas.focus();
    session.press(e.button === 0 ? KEY_EXECUTE : KEY_CANCEL, ...pointAt(e));
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  const ARROWS = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
  canvas.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' || e.key === ' ') {
      if (!e.repeat) session.press(KEY_EXECUTE);
    } else if (e.key === 'Escape') {
      if (!e.repeat) session.press(KEY_CANCEL);
    } else if (ARROWS[e.key]) {
      const step = e.shiftKey ? 10 : 1, [dx, dy] = ARROWS[e.key];
      session.moveTo(Math.min(Math.max(session.x + dx * step, 0), WIDTH - 1),
        Math.min(Math.max(session.y + dy * step, 0), HEIGHT - 1));
    } else {
      return;
    }
    e.preventDefault();
  });

  // ---- Scale and buttons -------------------------------------------------------------------

  // Each screen pixel the largest whole number of device pixels that lets the frame fit.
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

  const languageSwitch = document.getElementById('lang');
  languageSwitch.value = language();
  languageSwitch.addEventListener('change', () => {
    const url = new URL(location.href);
    url.searchParams.set('lang', languageSwitch.value);
    history.replaceState(null, '', url);
    startSession();
  });
  document.getElementById('restart').addEventListener('click', startSession);
  document.getElementById('shot').addEventListener('click',
    () => canvas.toBlob((blob) => download('zenthrak.png', blob), 'image/png'));
  document.getElementById('record').addEventListener('click', () =>
    download('zenthrak.script', new Blob([session.recording()], {type: 'text/plain'})));
  window.addEventListener('resize', fit);
  fit();
  canvas.focus();
  startSession();

  window.zenthrak = {
    play,
    menuShown,
    idle: () => session.idle(),
    status: () => session.status,
    recording: () => session.recording(),
  };
})();
