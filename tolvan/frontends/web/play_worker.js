// One played script in a worker of its own, so the page stays live while it runs and several
// may run at once. The page posts {module, args, folder, files, text, bytes, every}: the
// compiled .wasm, zenthrak's command line, its working folder, the files to write there
// first, the names of written files to send back as text and as bytes, and whether to send
// back every other file the run wrote there too. The worker answers once, {status, stdout,
// stderr, messages, texts, written} or {error}, and is ended by the page.
'use strict';
importScripts('zenthrak.js');

onmessage = ({data: {module, args, folder, files, text: asText, bytes: asBytes, every}}) => {
  const stdout = [], stderr = [], messages = [];
  const fail = (what) => postMessage({error: String(what && what.message || what)});
  const instance = {
    thisProgram: 'zenthrak',
    arguments: args,
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((i) => receive(i), fail);
      return {};
    },
    preRun: [() => {
      // Standard output and error byte for byte, each apart and both in the order written.
      const into = (stream) => (byte) => {
        if (byte === null) return;
        stream.push(byte);
        messages.push(byte);
      };
      instance.FS.init(null, into(stdout), into(stderr));
      instance.FS.mkdir(folder);
      instance.FS.chdir(folder);
      for (const [name, text] of Object.entries(files)) instance.FS.writeFile(name, text);
    }],
    onExit(status) {
      const text = (bytes) => new TextDecoder().decode(new Uint8Array(bytes));
      const texts = {}, written = {}, transfer = [];
      try {
        for (const name of filesBeneath(instance.FS, folder)) {
          if (name in files) continue; // given, not written
          const bytes = instance.FS.readFile(`${folder}/${name}`);
          if (asText.includes(name)) {
            texts[name] = textOf(bytes, name);
          } else if (every || asBytes.includes(name)) {
            written[name] = bytes;
            transfer.push(bytes.buffer);
          }
        }
      } catch (e) {
        return fail(e);
      }
      postMessage({status, stdout: text(stdout), stderr: text(stderr), messages: text(messages),
        texts, written}, transfer);
    },
    onAbort: fail,
  };
  createZenthrak(instance).catch(fail);
};

// The names of every file beneath `folder` (its subfolders' files as `sub/name`).
function filesBeneath(FS, folder, prefix = '') {
  const names = [];
  for (const entry of FS.readdir(`${folder}/${prefix}`)) {
    if (entry === '.' || entry === '..') continue;
    const name = prefix + entry;
    const mode = FS.stat(`${folder}/${name}`).mode;
    if (FS.isDir(mode)) names.push(...filesBeneath(FS, folder, name + '/'));
    else if (FS.isFile(mode)) names.push(name);
  }
  return names;
}

// A file's bytes as text; a text longer than the browser's strings may be is an error that
// says so, never a text cut short.
function textOf(bytes, name) {
  try {
    return new TextDecoder().decode(bytes);
  } catch {
    throw new Error(`${name} is ${bytes.length} bytes, more than a string in this browser ` +
      'holds: play with {trace: false} or a smaller maxOutputSize');
  }
}
