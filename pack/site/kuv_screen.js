// The program's screen on its page: the canvas the program draws into, sized to fit the window
// in 4:3 with hard pixels, fullscreen on request, the screen's rows as text for a screen reader
// with what the program types read out, and the PC speaker's beep. The program's side is
// web_library.js; kuv.js starts it.
'use strict';
(function () {
  const display = document.getElementById('display');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const main = document.querySelector('main');
  const rows = document.getElementById('screen-text');
  const spoken = document.getElementById('spoken');

  const kuv = {
    // The pictures drawn, and the moment of the program's clock the last one shows.
    frames: 0,
    shownAt: 0,
    draw(image, x, y, width, height) {
      context.putImageData(image, 0, 0, x, y, width, height);
    },
    shown(ms) {
      ++kuv.frames;
      kuv.shownAt = ms;
      if (kuv.firstFrame) {
        const first = kuv.firstFrame;
        kuv.firstFrame = null;
        first();
      }
    },
    firstFrame: null,
    row: showRow,
    bell: beep,
    fit,
  };
  window.kuv = kuv;

  // The largest 4:3 box that fits the room the page leaves it. Where the width holds a whole
  // multiple of the picture's 720 dots in device pixels it takes that multiple, and it starts on a
  // whole device pixel, so that every dot of the picture is drawn alike.
  function fit() {
    const full = document.fullscreenElement === display;
    let width, height;
    if (full) {
      width = window.innerWidth;
      height = window.innerHeight;
    } else {
      const style = getComputedStyle(main);
      const around = main.getBoundingClientRect().height - display.getBoundingClientRect().height;
      width = main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      height = window.innerHeight - around;
    }
    const ratio = window.devicePixelRatio || 1;
    let dots = Math.floor(Math.max(0, Math.min(width, height * 4 / 3)) * ratio);
    if (dots >= 720) dots -= dots % 720;
    const shownWidth = Math.max(dots, 240) / ratio;
    canvas.style.width = `${shownWidth}px`;
    canvas.style.height = `${Math.round(Math.max(dots, 240) * 3 / 4) / ratio}px`;
    canvas.style.marginLeft = `${Math.floor((width - shownWidth) / 2 * ratio) / ratio}px`;
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (display.requestFullscreen) {
      display.requestFullscreen().catch(() => {});
    }
  }
  kuv.toggleFullscreen = toggleFullscreen;
  const fullscreenButton = document.getElementById('fullscreen');
  if (!document.fullscreenEnabled) fullscreenButton.hidden = true;
  fullscreenButton.addEventListener('click', toggleFullscreen);

  // The screen as text, a line a row, and what the program types, read out politely: the part of
  // each row that changed, gathered until the program has paused for a moment.
  const lines = [];
  for (let i = 0; i < 25; ++i) {
    const line = document.createElement('div');
    rows.appendChild(line);
    lines.push('');
  }
  // Pieces heard: the row, where the piece ends in it and its text. A piece that goes on where the
  // last one ended is one with it, as the letters of a typed word are.
  let heard = [];
  let readTimer = null;
  function showRow(row, text) {
    const before = lines[row];
    lines[row] = text;
    rows.children[row].textContent = text.trimEnd() || '\u00a0';
    let start = 0;
    while (start < text.length && text[start] === before[start]) ++start;
    let end = text.length;
    while (end > start && end - text.length + before.length > start &&
           text[end - 1] === before[end - 1 - text.length + before.length]) --end;
    const piece = text.slice(start, end);
    const last = heard[heard.length - 1];
    if (last && last.row === row && last.end === start) {
      last.text += piece;
      last.end = end;
    } else if (piece.trim() !== '') {
      heard.push({ row, end, text: piece });
    } else {
      return;
    }
    clearTimeout(readTimer);
    readTimer = setTimeout(readOut, 400);
  }
  // Lines, blocks and shapes are the art, not words to hear.
  function readOut() {
    spoken.textContent = heard.map((piece) => piece.text.replace(/[\u2500-\u25ff]+/g, ' ')
      .replace(/\s+/g, ' ').trim()).filter((piece) => piece !== '').join('\n');
    heard = [];
  }

  // The beep, a square wave as the PC speaker's. Browsers let a page sound only after the
  // visitor's first key or touch, so the sound starts then; it sleeps between beeps.
  let audio = null;
  let tone = null;
  function wakeAudio() {
    if (audio || !window.AudioContext) return;
    audio = new AudioContext();
    audio.suspend();
  }
  document.addEventListener('keydown', wakeAudio, { capture: true, once: true });
  document.addEventListener('pointerdown', wakeAudio, { capture: true, once: true });
  function beep(hz, seconds) {
    if (!audio) return;
    // A beep while one sounds starts its length again.
    if (tone) {
      tone.onended = null;
      tone.stop();
    }
    audio.resume();
    const oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    const volume = audio.createGain();
    volume.gain.value = 0.15;
    oscillator.connect(volume).connect(audio.destination);
    oscillator.onended = () => {
      tone = null;
      audio.suspend();
    };
    oscillator.start();
    oscillator.stop(audio.currentTime + seconds);
    tone = oscillator;
  }

})();
