// The web host's side on the page (web_host.cpp). The page (site/kuv.js) gives Module.kuv:
//   input, the queue of what it has taken: {kind, modifiers, code, text}, text consumed from the
//     front as the program takes it;
//   draw(imageData, x, y, width, height), a rectangle of the picture to put into the canvas;
//   shown(ms), the picture drawn shows moment ms of the machine's clock;
//   row(row, text), a row's characters have changed;
//   bell(hz, seconds);
//   ended(exitCode, name, bytes, kind, note);
//   files, the [name, bytes] it fetched.
// It calls Module.kuv.wake, when set, as an event arrives.
mergeInto(LibraryManager.library, {
  kuv_web_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var kuv = Module['kuv'];
      var timer = null;
      kuv.wake = function() {
        kuv.wake = null;
        if (timer !== null) clearTimeout(timer);
        wakeUp();
      };
      if (ms >= 0) timer = setTimeout(kuv.wake, ms);
    });
  },

  kuv_web_next_input: function(modifiers, code, codeSize, text, textSize, characters) {
    var queue = Module['kuv'].input;
    var event = queue[0];
    // A break needs no room in the keyboard buffer.
    if (!event || (characters === 0 && event.kind !== 3)) return 0;
    HEAP32[modifiers >> 2] = event.modifiers;
    stringToUTF8(event.code, code, codeSize);
    // A long paste is taken a piece at a time, whole characters: the rest stays queued. Its line
    // ends become line feeds here, a piece at a time, rather than all at once in the handler that
    // took it; a CR LF is never cut in two.
    var piece = event.text;
    if (event.kind === 2) {
      piece = Array.from(event.text.slice(0, characters * 2)).slice(0, characters).join('');
      if (piece.endsWith('\r') && event.text[piece.length] === '\n') piece += '\n';
      event.text = event.text.slice(piece.length);
      piece = piece.replace(/\r\n?/g, '\n');
    }
    stringToUTF8(piece, text, textSize);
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

  kuv_web_row: function(row, text) { Module['kuv'].row(row, UTF8ToString(text)); },

  kuv_web_bell: function(hz, seconds) { Module['kuv'].bell(hz, seconds); },

  kuv_web_ended: function(exitCode, name, data, size, kind, note) {
    Module['kuv'].ended(exitCode, UTF8ToString(name), HEAPU8.slice(data, data + size),
                        UTF8ToString(kind), UTF8ToString(note));
  },

  kuv_web_put_files__deps: ['$FS'],
  kuv_web_put_files: function() {
    Module['kuv'].files.forEach(function(file) { FS.writeFile(file[0], file[1]); });
  },
});
