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

  // Runs zenthrak's main(args) in a new instance of the page's own; resolves to the exit
  // status. `instance` becomes the instance's Module object.
  function run(args, instance) {
    return new Promise((resolve, reject) => {
      createZenthrak(Object.assign(instance, {
        thisProgram: 'zenthrak',
        arguments: args,
        instantiateWasm(imports, receive) {
          compiled.then((m) => WebAssembly.instantiate(m, imports)).then(receive, reject);
          return {};
        },
        onExit: resolve,
        onAbort: reject,
      }));
    });
  }

  // ---- Headless sessions -----------------------------------------------------------------

  const SCRIPT = 'session.script', DUMP = 'session.pgm', TRACE = 'session.jsonl';
  const PLAY_OPTIONS = {
    lang: (v) => v === 'en' || v === 'ja' || '"en" or "ja"',
    hostVersion: (v) => (Number.isInteger(v) && v >= 0 && v <= 0xffffffff) ||
      'a whole number from 0 to 0xFFFFFFFF',
    legacyHost: (v) => typeof v === 'boolean' || 'true or false',
    maxCalls: (v) => (Number.isSafeInteger(v) && v > 0) || 'a whole number above 0',
    maxOutputSize: (v) => (Number.isSafeInteger(v) && v > 0) || 'a whole number of bytes above 0',
    trace: (v) => typeof v === 'boolean' || 'true or false',
    files: (v) => typeof v === 'boolean' || 'true or false',
    signal: (v) => v instanceof AbortSignal || 'an AbortSignal',
  };

  // play()'s options, read once (a getter is called once, and a later change is not seen),
  // each checked; bad arguments throw a TypeError that says what was expected.
  function playSettings(scriptText, options) {
    if (typeof scriptText !== 'string')
      throw new TypeError(`play(script, options): the script must be a string of script ` +
        `lines, not ${describe(scriptText)}`);
    if (options === null || typeof options !== 'object' || Array.isArray(options))
      throw new TypeError(`play(script, options): the options must be an object, not ${
        describe(options)}`);
    let entries;
    try {
      entries = Object.entries(options);
    } catch (e) {
      throw new TypeError(`play(): the options could not be read: ${e?.message ?? describe(e)}`);
    }
    const settings = {};
    for (const [name, value] of entries) {
      if (!Object.hasOwn(PLAY_OPTIONS, name))
        throw new TypeError(`play(): unknown option "${name}" (known: ${
          Object.keys(PLAY_OPTIONS).join(', ')})`);
      const verdict = value === undefined || PLAY_OPTIONS[name](value);
      if (verdict !== true)
        throw new TypeError(`play(): option ${name} must be ${verdict}, not ${describe(value)}`);
      if (value !== undefined) settings[name] = value;
    }
    return settings;
  }

  function describe(value) {
    if (value === null || value === undefined) return String(value);
    if (typeof value === 'string') return JSON.stringify(value.length > 40 ?
      value.slice(0, 40) + '…' : value);
    if (typeof value === 'function') return 'a function';
    if (typeof value === 'object') return Array.isArray(value) ? 'an array' : 'an object';
    return `${typeof value} ${String(value)}`;
  }

  // What `zenthrak --script session.script --dump session.pgm --trace session.jsonl` with the
  // same options gives in a folder of its own, run in a worker: the status, the dump's bytes,
  // the trace's text (each null when the run wrote none), what it printed (stdout, stderr and
  // both in order as messages), and with {files: true} every other file it wrote. Bad
  // arguments reject with a TypeError, a run that fails with an Error, an abort with the
  // signal's reason; the promise always settles, and play() never throws.
  function play(scriptText, options = {}) {
    let settings;
    try {
      settings = playSettings(scriptText, options);
    } catch (e) {
      return Promise.reject(e);
    }
    const {lang = 'en', hostVersion, legacyHost = false, maxCalls, maxOutputSize,
      trace = true, files = false, signal} = settings;
    if (signal?.aborted) return Promise.reject(signal.reason);
    const args = ['--script', SCRIPT, '--dump', DUMP, '--lang', lang];
    if (trace) args.push('--trace', TRACE);
    if (hostVersion !== undefined) args.push('--host-version', String(hostVersion));
    if (legacyHost) args.push('--legacy-host');
    if (maxCalls !== undefined) args.push('--max-calls', String(maxCalls));
    if (maxOutputSize !== undefined) args.push('--max-output-size', String(maxOutputSize));
    return new Promise((resolve, reject) => {
      const worker = new Worker('play_worker.js');
      const end = () => {
        worker.terminate();
        signal?.removeEventListener('abort', aborted);
      };
      const fail = (what) => {
        end();
        reject(new Error(`play(): ${what}`));
      };
      const aborted = () => {
        end();
        reject(signal.reason);
      };
      signal?.addEventListener('abort', aborted);
      worker.onerror = (event) => fail(`the run failed: ${event.message || 'the worker stopped'}`);
      worker.onmessageerror = () => fail('the run\'s answer could not be read');
      worker.onmessage = ({data}) => {
        end();
        if (data.error !== undefined) return reject(new Error(`play(): ${data.error}`));
        const {[DUMP]: dump = null, ...others} = data.written;
        const result = {status: data.status, dump, trace: data.texts[TRACE] ?? null,
          messages: data.messages, stdout: data.stdout, stderr: data.stderr};
        if (files) result.files = {...(dump ? {[DUMP]: dump} : {}), ...others};
        resolve(result);
      };
      compiled.then((module) => {
        try {
          worker.postMessage({module, args, folder: '/run', files: {[SCRIPT]: scriptText},
            text: [TRACE], bytes: [DUMP], every: files});
        } catch (e) {
          fail(`the run could not be started: ${e.message}`);
        }
      }, (e) => fail(`zenthrak.wasm could not be loaded: ${e.message}`));
    });
  }

  // ---- The session in the canvas -----------------------------------------------------------

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  // The frame at scale 1, whatever the canvas shows: for the screenshot and for automation.
  const whole = new OffscreenCanvas(WIDTH, HEIGHT).getContext('2d');
  const frame = whole.createImageData(WIDTH, HEIGHT);
  let shrunkTo = null; // [width, height] of the canvas while it shows the frame shrunk
  const state = document.getElementById('state');
  const endView = document.getElementById('ended');

  // The page's own words in the session's language: the controls row lists every key the
  // window's controls line lists that the page has (F12's screenshot is a button here).
  const WORDS = {
    en: {
      keys: 'Execute: left button, Enter, Space · Cancel: right button, Esc · ' +
        'Arrow keys: move (Shift: 10 pixels) · F11: full screen',
      touch: 'Tap: execute · Long press or two-finger tap: cancel',
      screen: 'The device\'s screen, running the parabola-fit application: a menu bar of ' +
        'SET DOTS, EXEC, HELP and QUIT along its top edge. Move the pointer with the mouse or ' +
        'the arrow keys; execute with the left button, Enter or Space (or a tap); cancel with ' +
        'the right button or Esc (or a long press).',
      language: 'Language', shot: 'Screenshot', record: 'Recording', restart: 'Start again',
      waiting: 'waiting for a key',
      ended: (status) => `The application ended (status ${status}).`,
      again: 'Start a new session',
    },
    ja: {
      keys: '実行キー：左ボタン、Enter、Space · キャンセルキー：右ボタン、Esc · ' +
        '矢印キー：移動（Shift：10画素） · F11：全画面',
      touch: 'タップ：実行キー · 長押し、二本指タップ：キャンセルキー',
      screen: '装置の画面：放物線あてはめアプリケーション。上端のメニューバーにSET DOTS、' +
        'EXEC、HELP、QUIT。ポインターはマウスか矢印キーで動かし、左ボタン、Enter、Space' +
        '（またはタップ）で実行、右ボタンかEsc（または長押し）でキャンセル。',
      language: '言語', shot: '画面保存', record: '記録', restart: '最初から',
      waiting: 'キー入力待ち',
      ended: (status) => `アプリケーションは終了しました（終了コード ${status}）。`,
      again: '新しいセッションを始める',
    },
  };
  let words = WORDS.en;

  // The controls, the canvas's name and the page's language follow the session's.
  function speak(lang) {
    words = WORDS[lang];
    document.documentElement.lang = lang;
    document.getElementById('keys-help').textContent = words.keys;
    document.getElementById('touch-help').textContent = words.touch;
    canvas.setAttribute('aria-label', words.screen);
    document.getElementById('lang').setAttribute('aria-label', words.language);
    for (const id of ['shot', 'record', 'restart'])
      document.getElementById(id).textContent = words[id];
    document.getElementById('again').textContent = words.again;
  }

  // One run of the application in the canvas. The module's reports are made of where the
  // pointer stands and the presses not yet reported, in order: presses are never merged,
  // movements are.
  class Session {
    constructor(lang) {
      this.x = 255;
      this.y = 239;
      // While the module (or an arrow key) placed the pointer: the mouse's pixel then ([x, y],
      // or null when it was not over the frame); undefined while the mouse has the pointer.
      this.heldAt = undefined;
      this.presses = [];
      this.wake = null;      // set while the module rests: hands it the next event
      this.status = null;    // the exit status, once the module ended
      this.painted = false;  // whether the module painted a frame yet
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
      whole.putImageData(frame, 0, 0);
      this.painted = true; // the instance is up: it can shrink the frame
      this.show();
      // The module draws its own cursor; the browser's would only hide it.
      canvas.classList.toggle('module-cursor', cursorShown);
    }
    // The frame into the canvas: as it is, or shrunk by the host's rule (shrunk_frame.h) to
    // the canvas's size, so no dot or stroke is lost. Once the module ended, a canvas of a new
    // size is scaled by the browser.
    show() {
      if (session !== this || !this.painted) return;
      if (!shrunkTo) return context.putImageData(frame, 0, 0);
      const [width, height] = shrunkTo;
      const at = this.status === null && this.instance._zenthrak_shrunk_frame?.(width, height);
      if (!at) return context.drawImage(whole.canvas, 0, 0, width, height);
      const rgb = this.instance.HEAPU8.subarray(at, at + width * height * 3);
      const shrunk = context.createImageData(width, height);
      for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
        shrunk.data[j] = rgb[i];
        shrunk.data[j + 1] = rgb[i + 1];
        shrunk.data[j + 2] = rgb[i + 2];
        shrunk.data[j + 3] = 255;
      }
      context.putImageData(shrunk, 0, 0);
    }
    waitingForKey(waiting) {
      if (session === this) state.textContent = waiting ? words.waiting : '';
    }
    recorded(text) {
      this.finalRecording = text;
    }
    // The module showed or moved its cursor away from the last report: the pointer stands
    // there now (the window warps the system pointer; the page cannot, so it holds the place
    // until the mouse moves to another pixel). Returns where the pointer stood.
    place(x, y) {
      const before = [this.x, this.y];
      this.hold(x, y);
      return before;
    }

    // ---- what the page calls ----
    moveTo(x, y) {
      this.x = x;
      this.y = y;
      this.wakeModule();
    }
    // The pointer put at (x, y) by the module or the arrow keys, not by the mouse: it stays
    // there until the mouse leaves the pixel it is over now.
    hold(x, y) {
      this.x = x;
      this.y = y;
      this.heldAt = mouse;
    }
    // An arrow key: the pointer a step on from where it stands, held there like the module's.
    step(dx, dy) {
      this.hold(Math.min(Math.max(this.x + dx, 0), WIDTH - 1),
        Math.min(Math.max(this.y + dy, 0), HEIGHT - 1));
      this.wakeModule();
    }
    // The mouse over the frame's pixel (x, y). The same pixel as when the module placed the
    // cursor is no movement (Chromium repeats mousemove when the layout changes; a hand's
    // jitter stays within the pixel): the module's place stands.
    mouseAt(x, y) {
      if (this.holds(x, y)) return;
      this.heldAt = undefined;
      this.moveTo(x, y);
    }
    holds(x, y) {
      return this.heldAt !== undefined && this.heldAt !== null &&
        this.heldAt[0] === x && this.heldAt[1] === y;
    }
    // A finger at the frame's pixel (x, y): the pointer is where it is.
    touchAt(x, y) {
      this.heldAt = undefined;
      this.moveTo(x, y);
    }
    // A mouse button's press at the frame's pixel (x, y) (time: the event's, in ms), at the
    // module's place while the mouse has not left the pixel it had then.
    click(key, button, time, x, y) {
      if (this.holds(x, y)) {
        x = this.x;
        y = this.y;
      }
      this.heldAt = undefined;
      this.press(key, x, y, button, time);
    }
    // A press at the pointer (a key) or at (x, y); button and time for a mouse button's press,
    // which the host's double-click rule looks at.
    press(key, x = this.x, y = this.y, button = 0, time = 0) {
      this.x = x;
      this.y = y;
      this.presses.push({x, y, key, button, time: Math.round(time)});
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

  // A new session in the canvas, in the page's language; the end of one is shown over its
  // dimmed last frame, with the browser's pointer back and a button for a new one.
  function startSession() {
    const lang = language();
    speak(lang);
    const current = new Session(lang);
    session = current;
    state.textContent = '';
    endView.hidden = true;
    canvas.classList.remove('ended');
    current.idle().then(() => menuAt(performance.now()));
    current.ended.then((status) => {
      if (session !== current) return;
      state.textContent = words.ended(status);
      document.getElementById('ended-text').textContent = words.ended(status);
      canvas.classList.remove('module-cursor');
      canvas.classList.add('ended');
      endView.hidden = false;
      document.getElementById('again').focus();
    });
  }

  // ---- Mouse and keys ----------------------------------------------------------------------

  function pointAt(event) {
    const box = canvas.getBoundingClientRect();
    const clamp = (v, most) => Math.min(Math.max(Math.floor(v), 0), most - 1);
    return [clamp((event.clientX - box.left) * WIDTH / box.width, WIDTH),
      clamp((event.clientY - box.top) * HEIGHT / box.height, HEIGHT)];
  }

  let mouse = null; // the frame's pixel under the mouse, null while it is elsewhere

  // The mouse, the fingers and a pen all come as Pointer Events, so the mouse events a
  // browser makes up after a touch are never presses of their own.
  const BUTTON_BITS = {0: 1, 2: 2}; // a button's bit in PointerEvent.buttons
  function mousePress(e) {
    mouse = pointAt(e);
    session.click(e.button === 0 ? KEY_EXECUTE : KEY_CANCEL, e.button + 1, e.timeStamp, ...mouse);
  }
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    // A click that only gives the frame the keys (they were with a control) is no press.
    const focusing = document.activeElement !== canvas;
    canvas.focus();
    if (e.pointerType !== 'mouse') return touchDown(e);
    if (focusing) return;
    if (BUTTON_BITS[e.button]) mousePress(e);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerType !== 'mouse') return touchMove(e);
    // A second button pressed while one is held comes as a move (a chord).
    if (BUTTON_BITS[e.button] && (e.buttons & BUTTON_BITS[e.button])) return mousePress(e);
    mouse = pointAt(e);
    session.mouseAt(...mouse);
  });
  canvas.addEventListener('pointerleave', (e) => {
    if (e.pointerType === 'mouse') mouse = null;
  });
  canvas.addEventListener('pointerup', (e) => {
    if (e.pointerType !== 'mouse') touchUp(e);
  });
  canvas.addEventListener('pointercancel', () => { // the browser took the touch over
    clearTimeout(touch?.timer);
    touch = null;
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- Touch --------------------------------------------------------------------------------
  // A tap is the execute key where the finger is lifted. A finger held LONG_PRESS_MS without
  // moving, or two fingers tapping together, is the cancel key. While one finger is down the
  // pointer follows it, so the arrow shows where the tap will land.
  const LONG_PRESS_MS = 500;
  const STILL = 10; // CSS pixels a finger may wander and still be held still
  let touch = null; // the touch going on: {fingers: Map(id → {x, y, at}), most, moved, done}

  function touchDown(e) {
    if (!touch) touch = {fingers: new Map(), most: 0, moved: false, done: false, timer: 0};
    const at = pointAt(e);
    touch.fingers.set(e.pointerId, {x: e.clientX, y: e.clientY, at});
    touch.most = Math.max(touch.most, touch.fingers.size);
    clearTimeout(touch.timer);
    if (touch.most > 1) return;
    session.touchAt(...at);
    const current = touch;
    current.timer = setTimeout(() => {
      if (touch !== current || current.moved) return;
      current.done = true; // lifting the finger presses nothing more
      session.press(KEY_CANCEL, ...current.fingers.get(e.pointerId).at);
    }, LONG_PRESS_MS);
  }

  function touchMove(e) {
    const finger = touch?.fingers.get(e.pointerId);
    if (!finger) return;
    finger.at = pointAt(e);
    if (Math.hypot(e.clientX - finger.x, e.clientY - finger.y) > STILL) {
      touch.moved = true;
      clearTimeout(touch.timer);
    }
    if (touch.most === 1 && !touch.done) session.touchAt(...finger.at);
  }

  function touchUp(e) {
    const finger = touch?.fingers.get(e.pointerId);
    if (!finger) return;
    finger.at = pointAt(e);
    touch.fingers.delete(e.pointerId);
    if (touch.fingers.size > 0) return; // the gesture ends with its last finger
    const ended = touch;
    touch = null;
    clearTimeout(ended.timer);
    if (ended.done) return;
    if (ended.most > 1) {
      if (!ended.moved) session.press(KEY_CANCEL); // at the pointer: the first finger
    } else {
      session.press(KEY_EXECUTE, ...finger.at, 1, e.timeStamp); // a double tap presses once
    }
  }

  const ARROWS = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
  canvas.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' || e.key === ' ') {
      if (!e.repeat) session.press(KEY_EXECUTE);
    } else if (e.key === 'Escape') {
      if (!e.repeat) session.press(KEY_CANCEL);
    } else if (ARROWS[e.key]) {
      const step = e.shiftKey ? 10 : 1, [dx, dy] = ARROWS[e.key];
      session.step(dx * step, dy * step);
    } else {
      return;
    }
    e.preventDefault();
  });

  // ---- Scale and buttons -------------------------------------------------------------------

  // Each screen pixel the largest whole number of device pixels that lets the frame fit; in
  // a viewport smaller than the frame (a phone), the fraction that fits.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.getElementById('controls').offsetHeight + 16;
    const most = Math.min(document.documentElement.clientWidth * ratio / WIDTH,
      (innerHeight - room) * ratio / HEIGHT);
    const scale = most >= 1 ? Math.floor(most) : Math.max(most, 0.1);
    // Below scale 1 the canvas has the device pixels it is shown on, and the frame is shrunk
    // into them.
    const next = scale >= 1 ? null :
      [Math.max(Math.floor(WIDTH * scale), 1), Math.max(Math.floor(HEIGHT * scale), 1)];
    const [width, height] = next || [WIDTH, HEIGHT];
    canvas.style.width = `${width * (next ? 1 : scale) / ratio}px`;
    canvas.style.height = `${height * (next ? 1 : scale) / ratio}px`;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    shrunkTo = next;
    session?.show();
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
  // Each control hands the keys back to the frame once used, so the next key reaches the
  // module, not the control (an arrow key would switch the language again, Enter download
  // again).
  const thenFrame = (action) => (e) => {
    action(e);
    canvas.focus();
  };
  languageSwitch.addEventListener('change', thenFrame(() => {
    const url = new URL(location.href);
    url.searchParams.set('lang', languageSwitch.value);
    history.replaceState(null, '', url);
    startSession();
  }));
  document.getElementById('restart').addEventListener('click', thenFrame(startSession));
  document.getElementById('again').addEventListener('click', thenFrame(startSession));
  document.getElementById('shot').addEventListener('click', thenFrame(
    () => whole.canvas.convertToBlob({type: 'image/png'})
      .then((blob) => download('zenthrak.png', blob))));
  document.getElementById('record').addEventListener('click', thenFrame(() =>
    download('zenthrak.script', new Blob([session.recording()], {type: 'text/plain'}))));
  // On a touch screen the controls say how to touch.
  if (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches)
    document.getElementById('touch-help').hidden = false;
  window.addEventListener('resize', fit);
  fit();
  canvas.focus();
  startSession();

  window.zenthrak = {
    play,
    menuShown,
    idle: () => session.idle(),
    status: () => session.status,
    // The frame at scale 1 as RGBA bytes (what the screenshot holds), whatever the canvas shows.
    frame: () => frame.data,
    recording: () => session.recording(),
  };
})();
