// The screen for a screen reader: the rows as text, and what a sighted visitor reads as it comes,
// read out politely. The rows keep their words; rows of only blocks, lines and shapes are the
// picture, given once as such; a word on a background of its own among others (the menu's
// selection) is marked. What the program types is read once it is finished, as whole sentences: a
// stretch of words is finished when the cursor has left it (typing errors corrected before that
// are never heard), when it is wiped, when the program waits for a key, or, where the cursor is
// hidden, when its words have stood for a second (a marquee's). Words still on the screen are
// not read again; a selection that moves is read at once. web_library.js calls row, cursor and
// waiting; kuv.js calls readAll at the end.
'use strict';
(function () {
  const kuv = window.kuv;
  const copy = document.getElementById('screen-text');
  const spoken = document.getElementById('spoken');
  const Rows = 25;
  // Blocks, lines, shapes and the symbols of code page 437's first codes: the picture, not words.
  const Picture = /[\u00b7\u2022\u2190-\u21ff\u2219\u2300-\u23ff\u2500-\u25ff\u2600-\u26ff]/;
  const Word = /[\p{L}\p{N}]/u;
  const StandingMs = 1000;
  const QuietMs = 6000;

  const texts = new Array(Rows).fill('');
  const backgrounds = new Array(Rows).fill('');
  const copied = new Array(Rows).fill(null);
  const cursor = { row: -1, column: -1, on: false };
  let runs = [];
  let announced = new Set();
  // Stretches the cursor was in at the last look, with their words and since when they stood.
  let live = new Map();
  let sentence = null;
  let batched = false;
  let standingTimer = null;
  let quietTimer = null;

  for (let i = 0; i < Rows; ++i) copy.appendChild(document.createElement('div'));

  // The stretches of words of a row: text between pictures and gaps of three blanks or more, with
  // at least one letter or digit. Their words to hear leave out what only decorates their ends, such
  // as a spinner's turning stroke.
  function runsOf(row) {
    const text = texts[row];
    const found = [];
    let start = -1;
    let end = -1;
    const close = () => {
      if (start < 0) return;
      const raw = text.slice(start, end + 1);
      if (Word.test(raw)) {
        const words = raw.split(/\s+/);
        while (words.length && !Word.test(words[0])) words.shift();
        while (words.length && !Word.test(words[words.length - 1])) words.pop();
        const last = words.length - 1;
        words[last] = words[last].replace(/[-/\\|]+$/, '');
        found.push({ row, start, end, raw, words: words.join(' '), key: `${row}:${start}`,
                     marked: marked(row, start, end) });
      }
      start = -1;
    };
    for (let column = 0; column < text.length; ++column) {
      const c = text[column];
      if (Picture.test(c) || text.startsWith('   ', column)) {
        close();
      } else if (c !== ' ') {
        if (start < 0) start = column;
        end = column;
      }
    }
    close();
    return found;
  }

  // The cells' background differs from the one most of the row has.
  function marked(row, start, end) {
    const cells = backgrounds[row].match(/../g) || [];
    const count = new Map();
    for (const cell of cells) count.set(cell, (count.get(cell) || 0) + 1);
    let common = null;
    for (const [cell, n] of count) if (common === null || n > count.get(common)) common = cell;
    for (let column = start; column <= end; ++column) {
      if (texts[row][column] !== ' ' && cells[column] === common) return false;
    }
    return true;
  }

  // The cursor is in the stretch, or after it and the blank that ends a word.
  function isLive(run) {
    return run.row === cursor.row && cursor.column >= run.start && cursor.column <= run.end + 2;
  }

  // Each utterance is a paragraph of its own in the live region, so that one said again is heard.
  function say(text) {
    const line = document.createElement('p');
    line.textContent = text;
    spoken.appendChild(line);
    while (spoken.childElementCount > 12) spoken.firstElementChild.remove();
  }

  function endSentence() {
    clearTimeout(quietTimer);
    quietTimer = null;
    if (sentence !== null) say(sentence.text);
    sentence = null;
  }

  // Words that go on from the line above, where it started, are the same sentence; each sentence is
  // said once it ends, and the rest waits for what follows it.
  function hear(run) {
    announced.add(run.words);
    const goesOn = sentence !== null && run.row === sentence.row + 1 &&
                   Math.abs(run.start - sentence.start) <= 2;
    if (!goesOn) endSentence();
    sentence = goesOn ? { ...sentence, text: `${sentence.text} ${run.words}`, row: run.row }
                      : { text: run.words, row: run.row, start: run.start };
    const whole = sentence.text.match(/^(.*[.?!])(?:\s+(.*))?$/s);
    if (whole) {
      say(whole[1]);
      sentence = whole[2] ? { ...sentence, text: whole[2] } : null;
    }
    clearTimeout(quietTimer);
    quietTimer = sentence === null ? null : setTimeout(endSentence, QuietMs);
  }

  // The rows of the copy: each row's stretches of words, the selection marked; a block of picture
  // rows once as "picture".
  function copyRows() {
    let inPicture = false;
    for (let row = 0; row < Rows; ++row) {
      const words = runs.filter((run) => run.row === row);
      const picture = words.length === 0 && texts[row].trim() !== '';
      let html;
      if (words.length > 0) {
        html = words.map((run) => {
          const text = run.raw.replace(/[&<>]/g, (c) => `&#${c.charCodeAt(0)};`);
          return run.marked && words.some((other) => !other.marked) ? `<mark>${text}</mark>` : text;
        }).join('   ');
      } else {
        html = picture && !inPicture ? 'picture' : '';
      }
      inPicture = picture || (inPicture && words.length === 0);
      if (html !== copied[row]) {
        copy.children[row].innerHTML = html || '\u00a0';
        copied[row] = html;
      }
    }
  }

  function look(waiting = false) {
    batched = false;
    const before = runs;
    runs = [];
    for (let row = 0; row < Rows; ++row) runs.push(...runsOf(row));
    const now = performance.now();
    const onScreen = new Set(runs.map((run) => run.words));
    const keys = new Map(runs.map((run) => [run.key, run]));
    // A stretch that was being typed and is gone, wiped, not moved: it was seen, so it is heard.
    for (const [key, gone] of live) {
      const there = keys.get(key);
      if ((!there || !isLive(there)) && !onScreen.has(gone.words) && !announced.has(gone.words)) {
        hear(gone);
      }
    }
    // A selection that moved: the same words, a background of their own now.
    const wasMarked = new Set(before.filter((run) => run.marked).map((run) => run.key));
    const sameWords = new Set(before.map((run) => `${run.key} ${run.raw}`));
    for (const run of runs) {
      if (run.marked && !wasMarked.has(run.key) && sameWords.has(`${run.key} ${run.raw}`)) {
        endSentence();
        say(run.words);
      }
    }
    const stillLive = new Map();
    for (const run of runs) {
      if (announced.has(run.words)) continue;
      if (isLive(run) && !kuv.finished) {
        const was = live.get(run.key);
        const since = was && was.words === run.words ? was.since : now;
        const standing = !cursor.on && (waiting || now - since >= StandingMs);
        if (!standing) {
          stillLive.set(run.key, { ...run, since });
          continue;
        }
      }
      hear(run);
    }
    live = stillLive;
    announced = new Set([...announced].filter((words) => onScreen.has(words)));
    if (waiting || kuv.finished) endSentence();
    clearTimeout(standingTimer);
    standingTimer = null;
    if (!cursor.on && [...live.values()].length > 0) standingTimer = setTimeout(look, StandingMs);
    copyRows();
  }

  function soon() {
    if (batched) return;
    batched = true;
    queueMicrotask(() => { if (batched) look(); });
  }

  kuv.row = (row, text, cells) => {
    texts[row] = text;
    backgrounds[row] = cells;
    soon();
  };
  kuv.cursor = (row, column, on) => {
    Object.assign(cursor, { row, column, on });
    soon();
  };
  kuv.waiting = () => look(true);
  kuv.readAll = () => look(true);
})();
