// The program's screen on its page: the canvas the program draws into, sized to fit the window
// in 4:3 with hard pixels, fullscreen on request, and the PC speaker's beep. The screen for a
// screen reader is kuv_reader.js's; the program's side is web_library.js; kuv.js starts it.
'use strict';
(function () {
  const display = document.getElementById('display');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const main = document.querySelector('main');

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
    bell: beep,
    fit,
  };
  window.kuv = kuv;

  // The largest 4:3 box that fits the room the page leaves it: beside the keys and words in a
  // window far wider than tall, above them in any other. Where a whole multiple of the picture's
  // 720 dots in device pixels is nearly as large (85%), it takes that multiple, so that every dot
  // of the picture is drawn alike; otherwise the largest box, its dots uneven by one device pixel
  // at most. It starts on a whole device pixel. The room under the screen is measured while the
  // program runs, so that the last screen keeps its size when the end's words come under it.
  let around = null;
  function fit() {
    const full = document.fullscreenElement === display;
    const style = getComputedStyle(main);
    const padding = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    let width, height;
    if (full) {
      width = window.innerWidth;
      height = window.innerHeight;
    } else if (style.display === 'grid') {
      width = display.clientWidth;
      height = window.innerHeight - padding;
    } else {
      if (around === null || !kuv.finished) {
        around = main.getBoundingClientRect().height - display.getBoundingClientRect().height;
      }
      width = main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      height = window.innerHeight - around;
    }
    const ratio = window.devicePixelRatio || 1;
    const largest = Math.floor(Math.max(0, Math.min(width, height * 4 / 3)) * ratio);
    const whole = largest - largest % 720;
    const dots = whole >= 720 && whole >= 0.85 * largest ? whole : Math.max(largest, 240);
    const shownWidth = dots / ratio;
    canvas.style.width = `${shownWidth}px`;
    canvas.style.height = `${Math.round(dots * 3 / 4) / ratio}px`;
    canvas.style.marginLeft = `${Math.max(0, Math.floor((width - shownWidth) / 2 * ratio)) / ratio}px`;
  }
  window.addEventListener('resize', fit);
  // Entering and leaving fullscreen, by the button too, gives the keys back to the screen (or, once
  // the program has ended, to Run again).
  document.addEventListener('fullscreenchange', () => {
    fit();
    const target = document.getElementById(kuv.finished ? 'again' : 'typing');
    target.focus({ preventScroll: true });
  });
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
