// The web host's side on the page (web_host.cpp). The page (site/kuv.js) gives Module.kuv: input,
// the queue of events it has taken; show(imageData, ms), ms the moment of the machine's clock the
// picture shows; ended(exitCode, name, bytes); files, the [name, bytes] it fetched. It calls Module.kuv.wake, when set, as an event arrives.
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

  kuv_web_next_input: function(modifiers, code, codeSize, text, textSize) {
    var event = Module['kuv'].input.shift();
    if (!event) return 0;
    HEAP32[modifiers >> 2] = event.modifiers;
    stringToUTF8(event.code, code, codeSize);
    stringToUTF8(event.text, text, textSize);
    return event.kind;
  },

  kuv_web_show: function(dots, width, height, ms) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, dots, width * height * 4);
    Module['kuv'].show(new ImageData(bytes, width, height), ms);
  },

  kuv_web_ended: function(exitCode, name, data, size) {
    Module['kuv'].ended(exitCode, UTF8ToString(name), HEAPU8.slice(data, data + size));
  },

  kuv_web_put_files__deps: ['$FS'],
  kuv_web_put_files: function() {
    Module['kuv'].files.forEach(function(file) { FS.writeFile(file[0], file[1]); });
  },
});
