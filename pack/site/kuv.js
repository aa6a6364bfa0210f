// A program of the pack on its page: loads it, saying how far it has got until its first picture,
// starts it, and when it ends offers what it wrote, named for what it is, and a new run. Leaving
// the page asks first when it would lose typed answers: while the program keeps a file with
// answers in it or has been typed to since it began one, and once it has ended while the file it
// offers has not been saved. The screen is kuv_screen.js's, the keys kuv_input.js's; nothing here
// runs while the program waits.
'use strict';
(function () {
  const program = document.body.dataset.program;
  const kuv = window.kuv;
  const status = document.getElementById('status');
  const field = document.getElementById('typing');
  kuv.files = [];
  kuv.ended = programEnded;
  // The size of the file the program would offer, -1 for none (web_host.cpp), and whether what it
  // offered at the end has been saved.
  let kept = -1;
  let saved = false;
  kuv.keeps = (bytes) => {
    if (kept < 0) kuv.typed = false;
    kept = bytes;
  };

  // What the file offered is, after the link that names it.
  function offerText(kind, note) {
    if (kind === 'answers') {
      return `: the answers so far. ${program} was broken off before the end, so this is not a ` +
             'finished application; run it again to apply.';
    }
    if (note !== '') return `: your application, under the name it was started with, as ${note}.`;
    return ': your application.';
  }

  function programEnded(exitCode, name, bytes, kind, note) {
    kuv.finished = true;
    kuv.readAll();
    kept = name !== '' ? bytes.length : -1;
    kuv.input.length = 0;
    status.textContent = exitCode === 0 ? `${program} has ended.`
                         : exitCode === 255 ? `${program} was broken off.`
                         : `${program} has ended (exit code ${exitCode}).`;
    if (name !== '') {
      const link = document.getElementById('download');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = name;
      link.textContent = `Save ${name}`;
      document.getElementById('offer-text').textContent = offerText(kind, note);
      document.getElementById('send').hidden = kind !== 'application';
      document.getElementById('offer').hidden = false;
    }
    document.getElementById('keys-help').textContent =
      `The screen keeps ${program}'s last picture; Run again starts it anew.`;
    document.getElementById('ended').hidden = false;
    // The last screen stays where it is, whole; the end's words come under it.
    document.getElementById('again').focus({ preventScroll: true });
  }
  document.getElementById('again').addEventListener('click', () => location.reload());

  document.getElementById('download').addEventListener('click', () => { saved = true; });
  window.addEventListener('beforeunload', (event) => {
    const loses = kuv.finished ? kept > 0 && !saved : kept > 0 || (kept === 0 && kuv.typed);
    if (!loses) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // The first reason the program cannot start is the one the visitor reads; what the downloads
  // still under way do after it changes nothing.
  let failed = false;
  const loading = new AbortController();
  function stopped(why) {
    if (failed) return;
    failed = true;
    kuv.finished = true;
    loading.abort();
    status.textContent = why;
  }

  // A file of the site: a relative name of plain parts, never a scheme, an absolute path or a
  // part '..' (a part starts with no dot). Dots inside a part, as in a..b.kuv, are a plain name.
  function SiteFileName(name) {
    const part = '[A-Za-z0-9_][A-Za-z0-9_.-]*';
    if (!new RegExp(`^${part}(/${part})*$`).test(name)) return null;
    const url = new URL(name, location.href);
    return url.origin === location.origin ? name : null;
  }

  // A name the visitor gave, for a message: a long one cut short.
  function quoted(name) { return `"${name.length > 60 ? `${name.slice(0, 60)}…` : name}"`; }

  // The art file the page shows: the month's, or the one ?art= names.
  function artName() {
    const asked = new URLSearchParams(location.search).get('art');
    if (asked === null) return '1194aotm.kuv';
    if (asked === '') throw new Error('?art= names no art file (as in ?art=1194aotm.kuv).');
    if (SiteFileName(asked) === null) {
      throw new Error(`?art=${quoted(asked)} is not a file beside this page: it takes a plain ` +
                      'relative name, with no scheme, no leading / and no .. part.');
    }
    return asked;
  }

  async function fetchArt(name) {
    const response = await fetch(name, { credentials: 'same-origin', signal: loading.signal });
    if (response.status === 404) throw new Error(`there is no art file ${quoted(name)} beside this page.`);
    if (!response.ok) {
      throw new Error(`cannot fetch the art file ${quoted(name)}: ${response.status}.`);
    }
    kuv.files.push([name.slice(name.lastIndexOf('/') + 1),
                    new Uint8Array(await response.arrayBuffer())]);
  }

  // The programs' code, with how much of it has come so far in the status line.
  async function fetchCode() {
    const response = await fetch('programs.wasm',
                                 { credentials: 'same-origin', signal: loading.signal });
    if (!response.ok) throw new Error(`cannot load programs.wasm: ${response.status}.`);
    const total = Number(response.headers.get('Content-Length')) || 0;
    const kilobytes = (bytes) => `${Math.round(bytes / 1024)} KB`;
    const reader = response.body.getReader();
    const pieces = [];
    let loaded = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      pieces.push(value);
      loaded += value.length;
      if (failed) continue;
      status.textContent = `Loading ${program}: ${kilobytes(loaded)}` +
                           (total > 0 ? ` of ${kilobytes(total)}` : '') + '…';
    }
    const code = new Uint8Array(loaded);
    let at = 0;
    for (const piece of pieces) {
      code.set(piece, at);
      at += piece.length;
    }
    return code;
  }

  // The code, the art and the script that starts them come at once; the script waits for the
  // other two, and the program starts when all three are there.
  function start() {
    status.textContent = `Loading ${program}…`;
    // How to use the screen, which without this script would not work.
    document.getElementById('help').hidden = false;
    kuv.fit();
    const art = program === 'newsview' ? artName() : null;
    const ready = Promise.all([fetchCode(), art === null ? null : fetchArt(art)]);
    ready.catch((error) => stopped(`${program} cannot start: ${error.message}`));
    kuv.firstFrame = () => {
      status.textContent = `${program} is running: type as on its keyboard; Ctrl-C breaks off.`;
    };
    window.Module = {
      kuv,
      arguments: art === null ? [program] : [program, art.slice(art.lastIndexOf('/') + 1)],
      instantiateWasm(imports, receive) {
        ready.then(([code]) => {
          status.textContent = `Starting ${program}…`;
          return WebAssembly.instantiate(code, imports);
        }).then((result) => receive(result.instance, result.module),
                (error) => stopped(`${program} cannot start: ${error.message}`));
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => stopped(`${program} stopped: ${what}`),
    };
    const script = document.createElement('script');
    script.src = 'programs.js';
    script.onerror = () => stopped(`${program} cannot start: cannot load programs.js.`);
    document.body.appendChild(script);
    field.focus();
  }
  try {
    start();
  } catch (error) {
    stopped(`${program} cannot start: ${error.message}`);
  }
})();
