// A program of the pack on its page: loads it, hands it the page's keys and pasted text, shows its
// screen in the canvas, and when it ends offers what it wrote and a new run. The program's side is
// web_library.js; nothing here runs while the program waits.
'use strict';
(function () {
  const program = document.body.dataset.program;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const status = document.getElementById('status');
  const KeyInput = 1, TextInput = 2, BreakInput = 3;
  const Shift = 1, Ctrl = 2, Alt = 4, NumLock = 8;

  const kuv = {
    input: [],
    wake: null,
    files: [],
    finished: false,
    // The pictures drawn, and the moment of the program's clock the last one shows.
    frames: 0,
    shownAt: 0,
    show(image, ms) {
      context.putImageData(image, 0, 0);
      ++kuv.frames;
      kuv.shownAt = ms;
    },
    ended: programEnded,
  };
  window.kuv = kuv;

  function push(kind, modifiers, code, text) {
    if (kuv.finished) return;
    kuv.input.push({ kind, modifiers, code, text });
    if (kuv.wake) kuv.wake();
  }

  document.addEventListener('keydown', (event) => {
    if (kuv.finished || event.isComposing || event.metaKey) return;
    // Ctrl-V is the browser's paste, which comes as text.
    if (event.ctrlKey && event.code === 'KeyV') return;
    event.preventDefault();
    // AltGr types a character of its own; it is no Ctrl or Alt.
    const altGraph = event.getModifierState('AltGraph');
    const modifiers = (event.shiftKey ? Shift : 0) | (event.ctrlKey && !altGraph ? Ctrl : 0) |
                      (event.altKey && !altGraph ? Alt : 0) |
                      (event.getModifierState('NumLock') ? NumLock : 0);
    const text = [...event.key].length === 1 ? event.key : '';
    push(KeyInput, modifiers, event.code, text);
  });
  document.addEventListener('paste', (event) => {
    if (kuv.finished) return;
    event.preventDefault();
    const text = event.clipboardData.getData('text/plain').replace(/\r\n?/g, '\n');
    for (const character of text) push(TextInput, 0, '', character);
  });
  // Leaving the page is a break, as closing the window is.
  window.addEventListener('pagehide', () => push(BreakInput, 0, '', ''));

  function programEnded(exitCode, name, bytes) {
    kuv.finished = true;
    status.textContent = `${program} has ended` + (exitCode !== 0 ? ` (exit code ${exitCode}).` : '.');
    if (name !== '') {
      const link = document.getElementById('download');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = name;
      link.textContent = `Save ${name}`;
      document.getElementById('offer').hidden = false;
    }
    document.getElementById('ended').hidden = false;
    document.getElementById('again').focus();
  }
  document.getElementById('again').addEventListener('click', () => location.reload());

  function stopped(why) {
    kuv.finished = true;
    status.textContent = why;
  }

  // A file of the site: a relative name of plain parts, never a scheme, an absolute path or '..'.
  function SiteFileName(name) {
    const part = '[A-Za-z0-9_][A-Za-z0-9_.-]*';
    if (!new RegExp(`^${part}(/${part})*$`).test(name) || name.includes('..')) return null;
    const url = new URL(name, location.href);
    return url.origin === location.origin ? name : null;
  }

  async function fetchArt() {
    const asked = new URLSearchParams(location.search).get('art');
    const name = asked === null ? '1194aotm.kuv' : SiteFileName(asked);
    if (name === null) throw new Error('the art file must be a file name beside this page');
    const response = await fetch(name, { credentials: 'same-origin' });
    if (!response.ok) throw new Error(`cannot fetch the art file ${name}: ${response.status}`);
    const base = name.slice(name.lastIndexOf('/') + 1);
    kuv.files.push([base, new Uint8Array(await response.arrayBuffer())]);
    return [base];
  }

  async function start() {
    const args = program === 'newsview' ? await fetchArt() : [];
    window.Module = {
      kuv,
      arguments: args,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => stopped(`${program} stopped: ${what}`),
    };
    const script = document.createElement('script');
    script.src = `${program}.js`;
    script.onerror = () => stopped(`cannot load ${program}.js`);
    document.body.appendChild(script);
    status.textContent = `${program} is running: type as on its keyboard; Ctrl-C breaks off.`;
    canvas.focus();
  }
  start().catch((error) => stopped(`${program} cannot start: ${error.message}`));
})();
