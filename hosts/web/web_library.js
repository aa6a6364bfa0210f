// The web host's side on the page (web_host.cpp). The page (site/kuv.js) gives Module.kuv:
//   input, the queue of what it has taken: {kind, modifiers, code, text}, text consumed from the
//     front as the program takes it;
//   draw(imageData, x, y, width, height), a rectangle of the picture to put into the canvas;
//   shown(ms), the picture drawn shows moment ms of the machine's clock;
//   row(row, text, backgrounds), a row's characters or their backgrounds have changed (each
//     cell's background DAC entry as two hex digits);
//   cursor(row, column, on), the cursor has moved or been switched on or off;
//   waiting(), the program waits for input with no moment to wake at;
//   bell(hz, seconds);
//   ended(exitCode, name, bytes, kind, note);
//   files, the [name, bytes] it fetched;
//   keeps(bytes), the size of the file the program would offer now, -1 for none.
// It calls Module.kuv.wake, when set, as an event arrives.
mergeInto(LibraryManager.library, {
  // The wait's state lives on between waits, so that a fade's 140 waits a second make no garbage:
  // the moment's length, the timer, and the way back into the program while it sleeps.
  $KuvWait: {
    ms: 0,
    timer: null,
    wakeUp: null,
    start: function(wakeUp) {
      var kuv = Module['kuv'];
      KuvWait.wakeUp = wakeUp;
      kuv.wake = KuvWait.wake;
      if (KuvWait.ms >= 0) {
        KuvWait.timer = setTimeout(KuvWait.wake, KuvWait.ms);
      } else {
        kuv.waiting();
      }
    },
    wake: function() {
      Module['kuv'].wake = null;
      if (KuvWait.timer !== null) clearTimeout(KuvWait.timer);
      KuvWait.timer = null;
      var wakeUp = KuvWait.wakeUp;
      KuvWait.wakeUp = null;
      wakeUp();
    },
  },
  kuv_web_wait__deps: ['$KuvWait'],
  kuv_web_wait: function(ms) {
    KuvWait.ms = ms;
    return Asyncify.handleSleep(KuvWait.start);
  },

  kuv_web_next_input: function(modifiers, code, codeSize, text, textSize, room, piece) {
    var queue = Module['kuv'].input;
    var event = queue[0];
    // A break needs no room in the keyboard buffer. Pasted text is handed over a piece at a time,
    // when the room holds the whole piece or all that is left of the paste (its UTF-16 length is
    // at least its characters).
    if (!event || (event.kind !== 3 && room === 0)) return 0;
    if (event.kind === 2 && room < piece && room < event.text.length) return 0;
    HEAP32[modifiers >> 2] = event.modifiers;
    stringToUTF8(event.code, code, codeSize);
    // The piece is whole characters, and the rest stays queued. Its line ends become line feeds
    // here, a piece at a time, rather than all at once in the handler that took it; a CR LF is
    // never cut in two, nor a character from the joiner that ties it to the one before.
    var handed = event.text;
    if (event.kind === 2) {
      handed = Array.from(event.text.slice(0, piece * 2 + 4));
      var length = Math.min(piece, handed.length);
      while (length < Math.min(handed.length, piece + 2) &&
             (handed[length - 1] === '\u200d' || (handed[length - 1] === '\r' && handed[length] === '\n'))) {
        ++length;
      }
      handed = handed.slice(0, length).join('');
      event.text = event.text.slice(handed.length);
      handed = handed.replace(/\r\n?/g, '\n');
    }
    stringToUTF8(handed, text, textSize);
    if (event.kind !== 2 || event.text === '') queue.shift();
    return event.kind;
  },

  // One ImageData over the picture's dots, made again only when the memory under them moves: a
  // fade draws in every frame.
  $KuvPicture: { image: null, dots: 0 },
  kuv_web_draw__deps: ['$KuvPicture'],
  kuv_web_draw: function(dots, x, y, width, height) {
    if (!KuvPicture.image || KuvPicture.image.data.buffer !== HEAPU8.buffer ||
        KuvPicture.dots !== dots) {
      var bytes = new Uint8ClampedArray(HEAPU8.buffer, dots, 720 * 400 * 4);
      KuvPicture.image = new ImageData(bytes, 720, 400);
      KuvPicture.dots = dots;
    }
    Module['kuv'].draw(KuvPicture.image, x, y, width, height);
  },

  kuv_web_shown: function(ms) { Module['kuv'].shown(ms); },

  kuv_web_request_frame: function() { requestAnimationFrame(_kuv_web_frame); },

  kuv_web_row: function(row, text, backgrounds) {
    Module['kuv'].row(row, UTF8ToString(text), UTF8ToString(backgrounds));
  },

  kuv_web_cursor: function(row, column, on) { Module['kuv'].cursor(row, column, on !== 0); },

  kuv_web_bell: function(hz, seconds) { Module['kuv'].bell(hz, seconds); },

  kuv_web_ended: function(exitCode, name, data, size, kind, note) {
    Module['kuv'].ended(exitCode, UTF8ToString(name), HEAPU8.slice(data, data + size),
                        UTF8ToString(kind), UTF8ToString(note));
  },

  kuv_web_keeps: function(bytes) { Module['kuv'].keeps(bytes); },

  kuv_web_put_files__deps: ['$FS'],
  kuv_web_put_files: function() {
    Module['kuv'].files.forEach(function(file) { FS.writeFile(file[0], file[1]); });
  },
});
