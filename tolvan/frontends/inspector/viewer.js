// The run inspector's viewer: reads the run written into the page (in base64),
// shows its calls and the frame after any of them, and tells which calls drew a pixel.
// Everything is in this page: it makes no request and starts no worker.
'use strict';
(() => {
  const W = 512, H = 480, FRAME = W * H;
  const TEXT = 0x80, GRAPHICS = 0x40, GRAY = 0x3f;
  const ROW = 18; // the timeline's row height in pixels (viewer.css .call)
  const REPORT = 1006; // the service that takes a pointer report
  // The cursor as the host draws it: '#' black, '.' white, its tip at the position.
  const ARROW = [' ', '##', '#.#', '#..#', '#...#', '#....#', '#.....#', '#......#',
    '#.......#', '#....#####', '#..#', '##'];
  const $ = (id) => document.getElementById(id);

  function decodeBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function unpack() {
    const bytes = decodeBase64($('run-data').textContent.trim());
    const length = (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24) >>> 0;
    const data = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + length)));
    return {data, blob: runLengthDecoded(bytes.subarray(4 + length), data.frames.bytes)};
  }

  // The frames' bytes (inspector.h): a varint h, then (h >> 1) + 1 bytes, one byte repeated
  // (h odd) or given as they are (h even).
  function runLengthDecoded(coded, size) {
    const out = new Uint8Array(size);
    let i = 0, o = 0;
    while (i < coded.length) {
      let h = 0, shift = 0, b;
      do { b = coded[i++]; h += (b & 0x7f) * 2 ** shift; shift += 7; } while (b & 0x80);
      const count = Math.floor(h / 2) + 1;
      if (o + count > size) throw new Error('the frames run past their size');
      if (h % 2) {
        out.fill(coded[i++], o, o + count);
      } else {
        out.set(coded.subarray(i, i + count), o);
        i += count;
      }
      o += count;
    }
    if (o !== size) throw new Error('the frames end short of their size');
    return out;
  }

  // ---- The run: calls, frames, pixel histories ----------------------------------------

  function isNumbered(record) { return record.entry === 'user' || record.entry === 'image'; }

  // The first index in [0, n) whose value is above `v` (values ascending).
  function upperBound(values, v, n = values.length) {
    let lo = 0, hi = n;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (values[mid] <= v) lo = mid + 1; else hi = mid;
    }
    return lo;
  }

  // The records as the trace writes them, key for key, from their compact form
  // ([entry, code, name, args, result], entry and name numbers in their tables).
  function traceRecords({firstSeq, entries, names, rows}) {
    return rows.map(([entry, code, name, args, result], i) => {
      const record = {seq: firstSeq + i, entry: entries[entry]};
      if (code !== null) record.code = code;
      record.name = name < 0 ? null : names[name];
      record.args = args;
      record.result = result;
      return record;
    });
  }

  function makeRun(data, blob) {
    const records = traceRecords(data.records);
    const recordOf = [-1]; // call k's index in records
    const callAfter = new Int32Array(records.length); // the calls made up to and with a record
    records.forEach((r, i) => {
      if (isNumbered(r)) recordOf.push(i);
      callAfter[i] = recordOf.length - 1;
    });

    const f = data.frames;
    const n = f.changes.length / 6;
    const changeCall = new Float64Array(n), cx = new Int32Array(n), cy = new Int32Array(n);
    const cw = new Int32Array(n), ch = new Int32Array(n), cat = new Float64Array(n);
    const changeOf = new Int32Array(data.calls + 1).fill(-1);
    for (let i = 0; i < n; ++i) {
      const c = f.changes.slice(i * 6, i * 6 + 6);
      [changeCall[i], cx[i], cy[i], cw[i], ch[i], cat[i]] = c;
      changeOf[c[0]] = i;
    }
    const keyCall = [], keyAt = [];
    for (let i = 0; i < f.keys.length; i += 2) { keyCall.push(f.keys[i]); keyAt.push(f.keys[i + 1]); }
    const cursorCall = [];
    for (let i = 0; i < f.cursors.length; i += 4) cursorCall.push(f.cursors[i]);

    function xorChange(frame, i) {
      const w = cw[i], at = cat[i];
      for (let row = 0; row < ch[i]; ++row) {
        const p = (cy[i] + row) * W + cx[i], q = at + row * w;
        for (let j = 0; j < w; ++j) frame[p + j] ^= blob[q + j];
      }
    }
    // XOR is its own inverse: the same changes lead from call a to call b and back.
    function applyBetween(frame, a, b) {
      const from = Math.min(a, b), to = Math.max(a, b);
      for (let i = upperBound(changeCall, from); i < n && changeCall[i] <= to; ++i)
        xorChange(frame, i);
    }
    const changesUpTo = (k) => upperBound(changeCall, k);

    let cacheCall = 0, cacheFrame = blob.slice(keyAt[0], keyAt[0] + FRAME);
    // The frame after call k, from the cached one or the nearest whole frame before k,
    // whichever has fewer changes between.
    function frameView(k) {
      const key = upperBound(keyCall, k) - 1;
      const fromKey = changesUpTo(k) - changesUpTo(keyCall[key]);
      const fromCache = Math.abs(changesUpTo(k) - changesUpTo(cacheCall));
      if (fromKey < fromCache) {
        cacheFrame = blob.slice(keyAt[key], keyAt[key] + FRAME);
        cacheCall = keyCall[key];
      }
      applyBetween(cacheFrame, cacheCall, k);
      cacheCall = k;
      return cacheFrame;
    }

    function historyAt(x, y) {
      const calls = [];
      for (let i = 0; i < n; ++i) {
        const dx = x - cx[i], dy = y - cy[i];
        if (dx < 0 || dy < 0 || dx >= cw[i] || dy >= ch[i]) continue;
        if (blob[cat[i] + dy * cw[i] + dx] !== 0) calls.push(changeCall[i]);
      }
      return calls;
    }

    function cursorAt(k) {
      const i = (upperBound(cursorCall, k) - 1) * 4;
      return {shown: f.cursors[i + 1] !== 0, x: f.cursors[i + 2], y: f.cursors[i + 3]};
    }

    function changedRect(k) {
      const i = k >= 0 && k <= data.calls ? changeOf[k] : -1;
      return i < 0 ? null : {x: cx[i], y: cy[i], width: cw[i], height: ch[i]};
    }

    const expectedFrame = data.expected.frame === null ? null
      : blob.subarray(data.expected.frame, data.expected.frame + FRAME);
    return {data, records, recordOf, callAfter, frameView, historyAt, cursorAt, changedRect,
      expectedFrame};
  }

  // ---- Drawing --------------------------------------------------------------------------

  function render(canvas, frame, show, cursor, marks) {
    const context = canvas.getContext('2d');
    const image = context.createImageData(W, H);
    const px = image.data;
    for (let i = 0, o = 0; i < FRAME; ++i, o += 4) {
      const v = frame[i];
      if (show.text && (v & TEXT)) {
        px[o] = px[o + 1] = px[o + 2] = 255;
      } else if (show.graphics && (v & GRAPHICS)) {
        px[o] = 0; px[o + 1] = 230; px[o + 2] = 64;
      } else {
        const g = show.gray ? Math.floor((v & GRAY) * 255 / GRAY) : 0;
        px[o] = px[o + 1] = px[o + 2] = g;
      }
      px[o + 3] = 255;
    }
    if (cursor && cursor.shown) drawCursor(px, cursor);
    if (marks) for (const i of marks) { px[i * 4] = 255; px[i * 4 + 1] = 0; px[i * 4 + 2] = 255; }
    context.putImageData(image, 0, 0);
  }

  function drawCursor(px, c) {
    ARROW.forEach((row, r) => {
      for (let i = 0; i < row.length; ++i) {
        const x = c.x + i, y = c.y + r;
        if (row[i] === ' ' || x < 0 || y < 0 || x >= W || y >= H) continue;
        const o = (y * W + x) * 4, v = row[i] === '#' ? 0 : 255;
        px[o] = px[o + 1] = px[o + 2] = v;
      }
    });
  }

  // ---- Texts ----------------------------------------------------------------------------

  function describe(record, k) {
    const args = record.args.map((a) => JSON.stringify(a)).join(', ');
    const result = record.result === null ? '' : ` → ${JSON.stringify(record.result)}`;
    const code = record.code === undefined ? '' : ` ${record.code}`;
    const head = isNumbered(record) ? `#${k}` : `(${record.entry})`;
    return `${head}${code} ${record.name ?? '?'}(${args})${result}`;
  }

  function outcomeText(outcome) {
    const status = outcome.status < 0 ? 'unknown status' : `status ${outcome.status}`;
    const messages = outcome.messages.length ? `: ${outcome.messages.join(' · ')}` : '';
    return `The run ended with ${status}${messages}`;
  }

  // ---- The page ----------------------------------------------------------------------------

  function start(run) {
    const {data, records, recordOf, callAfter} = run;
    const timeline = $('timeline'), rows = $('timeline-rows');
    let visible = records.map((_, i) => i); // the record indexes the filter lets through
    let chosen = 0; // the chosen record
    let pixel = null; // {x, y} clicked
    const show = {};
    const scale = () => Number($('scale').value);

    $('outcome').textContent = outcomeText(data.outcome);
    $('outcome').classList.toggle('failed', data.outcome.status !== 0);
    for (const [name, value] of Object.entries(data.options)) {
      const dt = document.createElement('dt'), dd = document.createElement('dd');
      dt.textContent = name;
      dd.textContent = value === null ? '—' : Array.isArray(value) ? value.join(', ') || '—' : String(value);
      $('options').append(dt, dd);
    }

    // The timeline draws only the rows in view, so a run of any length opens at once.
    function drawRows() {
      rows.style.height = `${visible.length * ROW}px`;
      const first = Math.max(0, Math.floor(timeline.scrollTop / ROW) - 5);
      const last = Math.min(visible.length, first + Math.ceil(timeline.clientHeight / ROW) + 10);
      const fragment = document.createDocumentFragment();
      let chosenShown = false;
      for (let v = first; v < last; ++v) {
        const i = visible[v], r = records[i];
        const row = document.createElement('div');
        row.className = 'call' + (isNumbered(r) ? '' : ' entry') + (r.code === REPORT ? ' report' : '');
        row.id = `call-${i}`;
        row.setAttribute('role', 'option');
        row.setAttribute('aria-selected', String(i === chosen));
        row.style.top = `${v * ROW}px`;
        row.textContent = describe(r, callAfter[i]);
        row.dataset.record = String(i);
        fragment.append(row);
        chosenShown ||= i === chosen;
      }
      rows.replaceChildren(fragment);
      if (chosenShown) timeline.setAttribute('aria-activedescendant', `call-${chosen}`);
      else timeline.removeAttribute('aria-activedescendant');
    }

    function scrollToChosen() {
      const v = visible.indexOf(chosen);
      if (v < 0) return;
      const top = v * ROW;
      if (top < timeline.scrollTop) timeline.scrollTop = top;
      else if (top + ROW > timeline.scrollTop + timeline.clientHeight)
        timeline.scrollTop = top + ROW - timeline.clientHeight;
    }

    function placeBox(box, rect) {
      const s = scale();
      box.hidden = !rect;
      if (!rect) return;
      box.style.left = `${rect.x * s - 1}px`;
      box.style.top = `${rect.y * s - 1}px`;
      box.style.width = `${rect.width * s}px`;
      box.style.height = `${rect.height * s}px`;
    }

    function drawFrame() {
      const k = callAfter[chosen];
      const s = scale();
      for (const name of ['text', 'graphics', 'gray', 'cursor', 'outline'])
        show[name] = $(`show-${name}`).checked;
      for (const canvas of [$('frame'), $('expected')]) {
        canvas.style.width = `${W * s}px`;
        canvas.style.height = `${H * s}px`;
      }
      render($('frame'), run.frameView(k), show, show.cursor ? run.cursorAt(k) : null);
      const rect = run.changedRect(k);
      placeBox($('outline'), show.outline && isNumbered(records[chosen]) ? rect : null);
      placeBox($('pixel-mark'), pixel && {...pixel, width: 1, height: 1});
      $('frame-caption').textContent = k === 0 ? 'Before the first call'
        : `After call ${k} of ${data.calls}` + (rect ? `; it changed x ${rect.x}–${rect.x + rect.width - 1}, y ${rect.y}–${rect.y + rect.height - 1}` : '; it changed no pixel');
      $('chosen').textContent = describe(records[chosen], k);
      if (pixel) describePixel();
    }

    function choose(i, scroll = true) {
      chosen = Math.max(0, Math.min(records.length - 1, i));
      if (scroll) scrollToChosen();
      drawRows();
      drawFrame();
    }
    const chooseCall = (k) => choose(k === 0 ? 0 : recordOf[k]);

    function describePixel() {
      const {x, y} = pixel;
      const k = callAfter[chosen];
      const v = run.frameView(k)[y * W + x];
      $('pixel-info').textContent = `Pixel x ${x}, y ${y}: byte ${v} after call ${k}` +
        ` (text ${v >> 7 & 1}, graphics ${v >> 6 & 1}, gray ${v & GRAY}). Calls that changed it, newest first:`;
      const list = $('pixel-history');
      const calls = run.historyAt(x, y).reverse();
      list.replaceChildren(...calls.map((c) => {
        const item = document.createElement('li'), button = document.createElement('button');
        button.type = 'button';
        button.textContent = describe(records[recordOf[c]], c);
        button.addEventListener('click', () => chooseCall(c));
        item.append(button);
        return item;
      }));
      if (!calls.length) {
        const item = document.createElement('li');
        item.textContent = 'none: no call changed this pixel';
        list.append(item);
      }
    }

    function choosePixel(x, y) {
      pixel = {x, y};
      $('pixel-x').value = x;
      $('pixel-y').value = y;
      placeBox($('pixel-mark'), {x, y, width: 1, height: 1});
      describePixel();
    }

    function applyFilter() {
      const terms = $('filter').value.toLowerCase().split(/[\s,]+/).filter(Boolean);
      const matches = (r) => terms.some((t) => /^\d+$/.test(t) ? r.code === Number(t)
        : (r.name ?? '').toLowerCase().includes(t));
      visible = terms.length ? records.map((_, i) => i).filter((i) => matches(records[i]))
        : records.map((_, i) => i);
      $('calls-count').textContent = `${data.calls} calls numbered, ${records.length} records` +
        (terms.length ? `; ${visible.length} match the filter` : '');
      scrollToChosen();
      drawRows();
    }

    // The next record after (step 1) or before (step -1) the chosen one that `fits`.
    function stepTo(step, fits, among) {
      let v = among.indexOf(chosen);
      if (v < 0) v = step > 0 ? upperBound(among, chosen) - 1 : upperBound(among, chosen - 1);
      for (let j = v + step; j >= 0 && j < among.length; j += step)
        if (fits(among[j])) return choose(among[j]);
    }
    const all = records.map((_, i) => i);

    document.addEventListener('keydown', (e) => {
      const t = e.target;
      if (t instanceof HTMLInputElement && t.type !== 'checkbox' || t instanceof HTMLSelectElement)
        return;
      const any = () => true, report = (i) => records[i].code === REPORT;
      const moves = {
        ArrowLeft: () => stepTo(-1, any, visible), ArrowRight: () => stepTo(1, any, visible),
        PageUp: () => stepTo(-1, report, all), PageDown: () => stepTo(1, report, all),
        Home: () => visible.length && choose(visible[0]),
        End: () => visible.length && choose(visible[visible.length - 1]),
      };
      if (!moves[e.key]) return;
      e.preventDefault();
      moves[e.key]();
    });
    rows.addEventListener('click', (e) => {
      const row = e.target.closest('.call');
      if (row) choose(Number(row.dataset.record), false);
    });
    timeline.addEventListener('scroll', drawRows);
    $('filter').addEventListener('input', applyFilter);
    for (const id of ['scale', 'show-text', 'show-graphics', 'show-gray', 'show-cursor', 'show-outline'])
      $(id).addEventListener('change', () => { drawFrame(); drawExpected(); });
    $('pixel-form').addEventListener('submit', (e) => {
      e.preventDefault();
      const x = Number($('pixel-x').value), y = Number($('pixel-y').value);
      if (x >= 0 && y >= 0 && x < W && y < H) choosePixel(Math.floor(x), Math.floor(y));
    });
    $('frame').addEventListener('click', (e) => {
      const s = scale(), box = $('frame').getBoundingClientRect();
      const x = Math.floor((e.clientX - box.left) / s), y = Math.floor((e.clientY - box.top) / s);
      if (x >= 0 && y >= 0 && x < W && y < H) choosePixel(x, y);
    });

    // A failing script test: the expected frame beside the run's last one, and the first
    // line where the traces part.
    function differingPixels() {
      const last = run.frameView(data.calls).slice();
      const differ = [];
      for (let i = 0; i < FRAME; ++i) if (last[i] !== run.expectedFrame[i]) differ.push(i);
      return differ;
    }
    let differ = null;
    function drawExpected() {
      if (!run.expectedFrame) return;
      render($('expected'), run.expectedFrame, show, null, differ);
    }
    if (run.expectedFrame || data.expected.trace) {
      const box = $('difference');
      box.hidden = false;
      const heading = document.createElement('h3');
      heading.textContent = 'Against the expected files';
      box.append(heading);
      if (run.expectedFrame) {
        differ = differingPixels();
        $('expected-figure').hidden = false;
        $('expected-caption').textContent =
          `Expected frame: ${differ.length} pixels differ from the run's last frame (marked)`;
        const p = document.createElement('p');
        if (differ.length) {
          const x = differ[0] % W, y = Math.floor(differ[0] / W);
          p.textContent = `The frames differ first at x ${x}, y ${y}: expected ${run.expectedFrame[differ[0]]}, got ${run.frameView(data.calls)[differ[0]]}. `;
          const button = document.createElement('button');
          button.type = 'button';
          button.id = 'first-difference';
          button.textContent = 'Which calls drew it?';
          button.addEventListener('click', () => { chooseCall(data.calls); choosePixel(x, y); });
          p.append(button);
        } else {
          p.textContent = 'The run\u2019s last frame is the expected one.';
        }
        box.append(p);
      }
      const trace = data.expected.trace;
      if (trace) {
        const p = document.createElement('p');
        p.textContent = `The trace differs first at line ${trace.line}. `;
        if (trace.line - 1 < records.length) {
          const button = document.createElement('button');
          button.type = 'button';
          button.textContent = 'Go to that record';
          button.addEventListener('click', () => choose(trace.line - 1));
          p.append(button);
        }
        const expected = document.createElement('pre'), actual = document.createElement('pre');
        expected.textContent = `expected: ${trace.expected}`;
        actual.textContent = `got:      ${trace.actual}`;
        box.append(p, expected, actual);
      }
    }

    applyFilter();
    chooseCall(data.calls); // the run as it ended first
    drawExpected();

    window.zenthrakInspect = {
      calls: data.calls,
      outcome: data.outcome,
      options: data.options,
      call: (k) => (k >= 1 && k <= data.calls ? records[recordOf[k]] : null),
      frameAt: (k) => run.frameView(k).slice(),
      historyAt: (x, y) => run.historyAt(x, y),
      chooseCall,
      choosePixel,
      shownCall: () => callAfter[chosen],
      opened: performance.now(),
    };
  }

  try {
    const {data, blob} = unpack();
    start(makeRun(data, blob));
  } catch (error) {
    $('outcome').textContent = `This page could not read its run: ${error.message}`;
    window.zenthrakInspect = {error: String(error)};
  }
})();
