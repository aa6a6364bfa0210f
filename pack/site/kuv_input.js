// What the visitor types, for the program: key presses, text that comes as input events (phones'
// keyboards, input methods), pasted text as one piece, the buttons for the keys a phone lacks,
// and breaks, which go ahead of everything not yet taken and drop it. Keys the programs never
// read stay the browser's; Tab leaves the screen. The focus for all of it is a visually hidden
// text field over the screen, so that a phone opens its keyboard for it.
'use strict';
(function () {
  const kuv = window.kuv;
  const display = document.getElementById('display');
  const field = document.getElementById('typing');
  const KeyInput = 1, TextInput = 2, BreakInput = 3;
  const Shift = 1, Ctrl = 2, Alt = 4, NumLock = 8;

  kuv.input = [];
  kuv.wake = null;
  kuv.finished = false;
  kuv.typed = false;

  function push(kind, modifiers, code, text) {
    if (kuv.finished) return;
    kuv.typed = true;
    kuv.input.push({ kind, modifiers, code, text });
    if (kuv.wake) kuv.wake();
  }
  function pushKey(code) { push(KeyInput, 0, code, ''); }
  // Composed, so that a letter typed with its accent as a mark of its own is the one character.
  function pushText(text) { if (text !== '') push(TextInput, 0, '', text.normalize('NFC')); }
  function breakOff() {
    if (kuv.finished) return;
    kuv.input.length = 0;
    push(BreakInput, 0, '', '');
  }
  kuv.breakOff = breakOff;

  // The browser's own keys, which the programs never read: the function keys (F11 is the
  // screen's fullscreen), Tab to move on, Alt with any key (back, forward, the menus), and with
  // Ctrl reload, the address bar, tabs and windows, find, print, save, zoom.
  function browserKey(event, altGraph) {
    if (/^F\d+$/.test(event.code) || event.code === 'Tab') return true;
    if (altGraph) return false;
    if (event.altKey) return true;
    return event.ctrlKey && (event.shiftKey ||
      /^(Key[RLTWNQFPSODUJ]|Page(Up|Down)|Equal|Minus|Digit\d|Numpad(Add|Subtract|0))$/
        .test(event.code));
  }

  field.addEventListener('keydown', (event) => {
    if (kuv.finished || event.isComposing || event.metaKey) return;
    // A phone's keyboard names no key: what it types comes as input events.
    if (event.key === 'Unidentified' || event.key === 'Process') return;
    if (event.code === 'F11') {
      event.preventDefault();
      kuv.toggleFullscreen();
      return;
    }
    // AltGr types a character of its own; it is no Ctrl or Alt.
    const altGraph = event.getModifierState('AltGraph');
    if (event.ctrlKey && !altGraph && (event.code === 'KeyC' || event.code === 'Pause')) {
      event.preventDefault();
      breakOff();
      return;
    }
    // Ctrl-V is the browser's paste, which comes as text.
    if (event.ctrlKey && event.code === 'KeyV') return;
    if (browserKey(event, altGraph)) return;
    event.preventDefault();
    const modifiers = (event.shiftKey ? Shift : 0) | (event.ctrlKey && !altGraph ? Ctrl : 0) |
                      (event.altKey && !altGraph ? Alt : 0) |
                      (event.getModifierState('NumLock') ? NumLock : 0);
    const text = [...event.key].length === 1 ? event.key : '';
    push(KeyInput, modifiers, event.code, text);
  });

  // Text that arrives without a key press: a phone's keyboard, an input method's result, a
  // dictation. The field stays empty; what would land in it goes to the program.
  field.addEventListener('beforeinput', (event) => {
    if (event.isComposing || event.inputType === 'insertCompositionText') return;
    event.preventDefault();
    switch (event.inputType) {
      case 'insertText':
      case 'insertReplacementText':
        pushText(event.data || '');
        break;
      case 'insertLineBreak':
      case 'insertParagraph':
        pushKey('Enter');
        break;
      case 'deleteContentBackward':
        pushKey('Backspace');
        break;
      default:
        break;
    }
  });
  field.addEventListener('compositionend', (event) => {
    pushText(event.data || '');
    field.value = '';
  });

  // A paste is one piece of input, however long: the program takes it as it has room, its line
  // ends included (web_library.js).
  field.addEventListener('paste', (event) => {
    event.preventDefault();
    pushText(event.clipboardData.getData('text/plain'));
  });

  // A tap on the screen opens the phone's keyboard.
  display.addEventListener('click', () => field.focus());

  // The keys a phone's keyboard lacks, as buttons under the screen; they leave the focus, and the
  // keyboard, where they are.
  for (const button of document.querySelectorAll('#touch-keys button')) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      if (button.dataset.code === 'break') breakOff(); else pushKey(button.dataset.code);
    });
  }

  // Leaving the page is a break, as closing the window is.
  window.addEventListener('pagehide', breakOff);
})();
