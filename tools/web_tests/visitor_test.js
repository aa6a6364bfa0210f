// The pages as visitors find them, at their window sizes and with their keyboards, screen
// readers and speakers, in headless Chromium:
//   node visitor_test.js <case> --site DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const web = require('./browser');

const site = path.resolve(process.argv[process.argv.indexOf('--site') + 1]);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kuv-visitor-'));

const Phone = { width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

function box(page, selector) {
  return page.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, bottom: r.bottom, right: r.right };
  });
}

function expectFourByThree(shown, where) {
  assert.ok(Math.abs(shown.width / shown.height - 4 / 3) < 0.01,
            `${where}: shown at ${shown.width}x${shown.height}`);
}

// applygen's first question for a courier, asked and waiting for the answer: the title fades in,
// the fifth role is chosen, and the question is typed in the program's time.
async function atFirstAnswer(page, session, press = (key) => page.keyboard.press(key)) {
  await web.sleep(3000);
  for (let i = 0; i < 5; ++i) await press('ArrowRight');
  await press('Enter');
  await web.advanceVirtualTime(session, 40000);
}

// Lets the program's time run until it has ended.
async function untilEnded(page, session) {
  for (let budget = 0; budget < 600000 && !await page.evaluate(() => window.kuv.finished);
       budget += 20000) {
    await web.advanceVirtualTime(session, 20000);
  }
  assert.ok(await page.evaluate(() => window.kuv.finished), 'the program has not ended');
}

// The file the page offers, saved: its name and bytes.
async function download(page, session) {
  const folder = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  const done = new Promise((resolve) => session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed') resolve();
  }));
  await page.$eval('#download', (link) => link.click());
  await done;
  const [name] = fs.readdirSync(folder);
  return { name, bytes: fs.readFileSync(path.join(folder, name)) };
}

// The art of the month on the pack's page keeps the screen's 4:3 at a desktop's and a phone's
// width. The site has a favicon: an ICO of the logo at 16, 32 and 64 dots, each filling its square
// in hard pixels, the logo's few colours opaque and the background transparent, never a blend.
async function index(browser, site) {
  const icon = Buffer.from(await (await fetch(`${site}/favicon.ico`)).arrayBuffer());
  assert.deepStrictEqual([icon.readUInt16LE(2), icon.readUInt16LE(4)], [1, 3], 'not three images');
  for (let i = 0; i < 3; ++i) {
    const entry = 6 + 16 * i;
    const image = web.decodePng(icon.subarray(icon.readUInt32LE(entry + 12),
                                              icon.readUInt32LE(entry + 12) + icon.readUInt32LE(entry + 8)));
    const size = [16, 32, 64][i];
    assert.deepStrictEqual([image.width, image.height, icon[entry], icon[entry + 1]],
                           [size, size, size, size]);
    const colours = new Set();
    const litRows = new Set();
    for (let dot = 0; dot < size * size; ++dot) {
      assert.ok(image.alpha[dot] === 0 || image.alpha[dot] === 255, `${size}: a blended edge`);
      if (image.alpha[dot] === 0) continue;
      colours.add(image.rgb.readUIntBE(dot * 3, 3));
      litRows.add(Math.floor(dot / size));
    }
    assert.ok(colours.size >= 3 && colours.size <= 6, `${size}: ${colours.size} colours`);
    const span = Math.max(...litRows) - Math.min(...litRows) + 1;
    assert.ok(span >= 0.85 * size, `${size}: the logo fills ${span} of its ${size} rows`);
  }
  for (const viewport of [{ width: 1280, height: 900 }, Phone]) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(`${site}/index.html`, { waitUntil: 'load' });
    expectFourByThree(await box(page, 'img.screen'), `${viewport.width} wide`);
    await page.close();
  }
}

// The screen and the status line fit the window in 4:3, whatever its shape, as large as the room
// the page leaves it allows: a whole multiple of 720 device pixels where that is at least 85% of
// the largest box, else the largest box (beside the keys and words on a phone held sideways). And
// scaled up on a screen of more than one device pixel a dot, the canvas shows only the colours of
// the screen's dots.
async function layout(browser, site) {
  const Mobile = { isMobile: true, hasTouch: true };
  const viewports = [
    { width: 1280, height: 720 }, { width: 1366, height: 768 }, { width: 1024, height: 768 },
    { width: 1280, height: 720, deviceScaleFactor: 2 }, Phone,
    { width: 390, height: 844, deviceScaleFactor: 3, ...Mobile },
    { width: 844, height: 390, deviceScaleFactor: 3, ...Mobile },
    { width: 1280, height: 720, deviceScaleFactor: 1.5 },
    { width: 1920, height: 1080, deviceScaleFactor: 1.5 },
  ];
  for (const viewport of viewports) {
    const where = JSON.stringify(viewport);
    const { page, errors } = await web.open(browser, site, 'applygen.html',
                                            (p) => p.setViewport(viewport));
    await web.sleep(3000);
    const screen = await box(page, '#screen');
    const status = await box(page, '#status');
    expectFourByThree(screen, where);
    assert.ok(screen.x >= 0 && screen.y >= 0 && screen.right <= viewport.width &&
              screen.bottom <= viewport.height, `${where}: the screen is at ${JSON.stringify(screen)}`);
    assert.ok(status.bottom <= viewport.height, `${where}: the status line ends at ${status.bottom}`);
    // The room: beside the rest, the display's column and the window's height; above it, the main
    // column's width and the height the rest leaves.
    const room = await page.evaluate(() => {
      const main = document.querySelector('main');
      const style = getComputedStyle(main);
      const display = document.getElementById('display');
      if (style.display === 'grid') {
        return { beside: true, width: display.clientWidth,
                 height: innerHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom) };
      }
      return { beside: false,
               width: main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
               height: innerHeight - (main.getBoundingClientRect().height -
                                      display.getBoundingClientRect().height) };
    });
    const ratio = viewport.deviceScaleFactor || 1;
    const largest = Math.floor(Math.min(room.width, room.height * 4 / 3) * ratio);
    const whole = largest - largest % 720;
    const expected = whole >= 720 && whole >= 0.85 * largest ? whole : largest;
    assert.ok(Math.abs(screen.width * ratio - expected) < 0.5,
              `${where}: ${screen.width * ratio} device pixels wide in ${JSON.stringify(room)}`);
    assert.strictEqual(room.beside, viewport.width > viewport.height && viewport.height <= 544,
                       `${where}: the layout`);
    // On a phone the screen takes nearly all of the width, or held sideways of the height.
    if (viewport.deviceScaleFactor === 3) {
      assert.ok(Math.max(screen.width / viewport.width, screen.height / viewport.height) > 0.9,
                `${where}: a screen of ${screen.width}x${screen.height}`);
    }
    if (ratio > 1 && !viewport.isMobile) {
      const dots = await web.canvasDots(page);
      const colours = new Set();
      for (let i = 0; i < dots.length; i += 3) colours.add(dots.readUIntBE(i, 3));
      const shot = web.decodePng(await page.screenshot({ clip: screen }));
      const strays = new Set();
      for (let i = 0; i < shot.rgb.length; i += 3) {
        const colour = shot.rgb.readUIntBE(i, 3);
        if (!colours.has(colour)) strays.add(colour);
      }
      assert.strictEqual(strays.size, 0,
        `${where}: ${strays.size} colours on the screen that no dot has, of ${colours.size}`);
    }
    assert.deepStrictEqual(errors, [], where);
    await page.close();
  }
}

// What stands around the screen. With JavaScript off, the word that the page needs it stands where
// the screen would be. Each program's page has its heading for a screen reader. The buttons and
// the page around the screen follow the visitor's light or dark setting, the screen stays black.
// No line of the pages' text starts with the punctuation of the one before.
async function around(browser, site) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).map(Number);
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
  };
  for (const name of ['applygen.html', 'newsview.html']) {
    const plain = await browser.newPage();
    await plain.setJavaScriptEnabled(false);
    await plain.goto(`${site}/${name}`, { waitUntil: 'load' });
    const words = await box(plain, '#display p');
    assert.ok(words.y < 40 && words.height > 0, `${name} without scripts: the words at ${words.y}`);
    assert.strictEqual(await plain.$eval('#screen', (c) => c.getBoundingClientRect().height), 0);
    await plain.close();
    for (const scheme of ['light', 'dark']) {
      const { page, errors } = await web.open(browser, site, name, (p) =>
        p.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]));
      const heading = await page.accessibility.snapshot();
      const headings = [];
      const walk = (node) => {
        if (node.role === 'heading' && node.level === 1) headings.push(node.name);
        (node.children || []).forEach(walk);
      };
      walk(heading);
      assert.strictEqual(headings.length, 1, `${name}: headings ${JSON.stringify(headings)}`);
      const colours = await page.evaluate(() => ({
        page: getComputedStyle(document.body).backgroundColor,
        button: getComputedStyle(document.getElementById('fullscreen')).backgroundColor,
        label: getComputedStyle(document.getElementById('fullscreen')).color,
        screen: getComputedStyle(document.getElementById('screen')).backgroundColor,
      }));
      const where = `${name}, ${scheme}: ${JSON.stringify(colours)}`;
      const light = scheme === 'light';
      assert.strictEqual(luminance(colours.page) > 0.5, light, where);
      assert.strictEqual(luminance(colours.button) > 0.5, light, where);
      assert.ok(Math.abs(luminance(colours.button) - luminance(colours.label)) > 0.5, where);
      assert.strictEqual(colours.screen, 'rgb(0, 0, 0)', where);
      assert.deepStrictEqual(errors, [], where);
      await page.close();
    }
  }
  const index = await browser.newPage();
  await index.goto(`${site}/index.html`, { waitUntil: 'load' });
  const lines = await index.$eval('main', (main) => main.innerText.split('\n'));
  assert.deepStrictEqual(lines.filter((line) => /^\s*[,.;:]/.test(line)), []);
  assert.ok(!lines.some((line) => /join as with/.test(line)), 'the old help text');
  await index.close();
}

// On a phone: a tap on the screen gives the typing field the focus, the buttons give the keys a
// phone lacks, and text that comes as input events (not key presses) is typed into the answer.
// Ctrl-C then breaks off, and the page offers the file as the answers so far.
async function typed(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html',
                                                   (p) => p.setViewport(Phone));
  // Taps where the element is: puppeteer's own tap waits for an animation frame, which does not
  // come while the page's virtual time stands still.
  const tap = async (selector) => {
    const at = await box(page, selector);
    await page.touchscreen.tap(at.x + at.width / 2, at.y + at.height / 2);
  };
  await tap('#display');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'typing');
  const button = (code) => tap(`#touch-keys button[data-code="${code}"]`);
  await atFirstAnswer(page, session, button);
  for (const text of ['y', 'ü', 's']) await page.keyboard.sendCharacter(text);
  await button('Enter');
  await web.advanceVirtualTime(session, 10000);
  await button('break');
  await untilEnded(page, session);
  assert.strictEqual(await page.$eval('#status', (e) => e.textContent), 'applygen was broken off.');
  assert.match(await page.$eval('#offer', (e) => e.textContent),
               /^Save COURIAPP\.KUV: the answers so far\. applygen was broken off/);
  assert.ok(await page.$eval('#send', (e) => e.hidden), 'the answers so far are offered to send');
  const file = await download(page, session);
  assert.strictEqual(file.name, 'COURIAPP.KUV');
  assert.ok(file.bytes.includes(Buffer.from('y\x81s\r\n', 'latin1')),
            `no answer "yüs" in ${JSON.stringify(file.bytes.toString('latin1'))}`);
  assert.deepStrictEqual(errors, []);
}

// A whole courier's application typed as input events, with an alias whose first letters no file
// name can carry: the page offers the file under its working name and says why.
async function kept(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html');
  await atFirstAnswer(page, session);
  const running = await box(page, '#screen');
  assert.match(await page.$eval('#help', (e) => e.textContent), /keys\s+go to applygen/);
  for (const answer of ['yes', '20 hours', '14400', '3', 'daily', '\u00c4rger', 'John Smith',
                        '555-1234', 'The Board', 'none', 'ACiD']) {
    for (const character of answer) await page.keyboard.sendCharacter(character);
    await page.keyboard.press('Enter');
    await web.advanceVirtualTime(session, 20000);
  }
  await untilEnded(page, session);
  assert.strictEqual(await page.$eval('#status', (e) => e.textContent), 'applygen has ended.');
  assert.strictEqual(await page.$eval('#offer', (e) => e.textContent),
    'Save COURIAPP.KUV: your application, under the name it was started with, as the first ' +
    "four characters of your alias can't be used in a file name.");
  assert.ok(!await page.$eval('#send', (e) => e.hidden), 'no word of where to send it');
  // The last screen keeps its size and place, the offer and the word of where to send it under
  // it; the help says the keys no longer go to the program.
  assert.deepStrictEqual(await box(page, '#screen'), running);
  const help = await page.$eval('#help', (e) => e.textContent);
  assert.ok(!/keys\s+go to/.test(help) && /last picture/.test(help), help);
  const file = await download(page, session);
  assert.strictEqual(file.name, 'COURIAPP.KUV');
  assert.ok(file.bytes.includes(Buffer.from('\x8erger\r\n', 'latin1')), 'no alias in the file');
  assert.deepStrictEqual(errors, []);
}

// Leaving applygen asks first exactly when typed answers would be lost: not at the menu after an
// arrow key, nor at the first question before anything is typed; once a letter of an answer is
// typed, with answers in the file, and after a break while the answers so far are not saved; not
// once they are, nor after an end that left no file.
async function leaving(browser, site) {
  const asked = async (page) => {
    let dialog = null;
    page.once('dialog', (d) => { dialog = d.type(); d.accept(); });
    await page.close({ runBeforeUnload: true });
    await web.sleep(500);
    return dialog;
  };
  // What the page's own handler says, without leaving.
  const wouldAsk = (page) => page.evaluate(() => {
    const event = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  });
  const { page, session, errors } = await web.open(browser, site, 'applygen.html');
  await web.sleep(3000);
  await page.keyboard.press('ArrowRight');
  assert.strictEqual(await wouldAsk(page), false, 'at the menu');
  for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await web.advanceVirtualTime(session, 40000);
  assert.strictEqual(await wouldAsk(page), false, 'at the first question, nothing typed');
  await page.keyboard.type('y');
  await web.advanceVirtualTime(session, 200);
  assert.strictEqual(await wouldAsk(page), true, 'with a letter of the first answer typed');
  await page.keyboard.press('Enter');
  await web.advanceVirtualTime(session, 20000);
  assert.strictEqual(await wouldAsk(page), true, 'with an answer in the file');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await untilEnded(page, session);
  assert.strictEqual(await wouldAsk(page), true, 'with the answers so far not saved');
  await download(page, session);
  assert.strictEqual(await wouldAsk(page), false, 'with the answers so far saved');
  assert.deepStrictEqual(errors, []);
  assert.strictEqual(await asked(page), null);
  // The browser's own question, as a visitor leaving meets it.
  const typing = await web.open(browser, site, 'applygen.html');
  await atFirstAnswer(typing.page, typing.session);
  await typing.page.keyboard.type('y');
  await web.advanceVirtualTime(typing.session, 200);
  assert.strictEqual(await asked(typing.page), 'beforeunload');
  const done = (await web.open(browser, site, 'applygen.html')).page;
  await web.sleep(3000);
  await done.keyboard.press('Escape');
  for (let i = 0; i < 600 && !await done.evaluate(() => window.kuv.finished); ++i) await web.sleep(100);
  assert.strictEqual(await asked(done), null);
}

// Keys the programs never read stay the browser's; the screen's own keys are the program's; Tab
// leaves the screen.
async function keys(browser, site) {
  const { page, errors } = await web.open(browser, site, 'applygen.html');
  const cases = [
    // code, key, modifiers, the page keeps it from the browser
    ['F5', 'F5', {}, false],
    ['KeyR', 'r', { ctrlKey: true }, false],
    ['KeyL', 'l', { ctrlKey: true }, false],
    ['Equal', '=', { ctrlKey: true }, false],
    ['ArrowLeft', 'ArrowLeft', { altKey: true }, false],
    ['F12', 'F12', {}, false],
    ['Tab', 'Tab', {}, false],
    ['ArrowRight', 'ArrowRight', {}, true],
    ['KeyA', 'a', {}, true],
    ['KeyG', 'g', { ctrlKey: true }, true],
    ['Backspace', 'Backspace', {}, true],
    ['F11', 'F11', {}, true],
  ];
  for (const [code, key, modifiers, kept] of cases) {
    const cancelled = await page.evaluate((init) => {
      const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
      return !document.getElementById('typing').dispatchEvent(event);
    }, { code, key, ...modifiers });
    assert.strictEqual(cancelled, kept, `${JSON.stringify(modifiers)} ${code}`);
  }
  // F11 has shown the screen fullscreen, letterboxed in 4:3.
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.strictEqual(await page.evaluate(() => document.fullscreenElement.id), 'display');
  await web.sleep(200);
  const full = await box(page, '#screen');
  const window = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  expectFourByThree(full, 'fullscreen');
  assert.ok(full.right <= window.width && full.bottom <= window.height &&
            (full.width === window.width || full.height === window.height ||
             window.width - full.width < 720 / 2), `fullscreen at ${JSON.stringify(full)}`);
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'typing');
  // The Fullscreen button takes the focus when clicked; entering and leaving fullscreen give it
  // back to the screen, so that the keys go on to the program.
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.waitForFunction(() => document.activeElement.id === 'typing');
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'typing');
  // The menu's highlight moves: the program has the key. The title has faded in by then, and
  // nothing else on the screen moves.
  await web.sleep(3000);
  const frames = await page.evaluate(() => window.kuv.frames);
  await page.keyboard.press('ArrowRight');
  await web.sleep(300);
  assert.ok(await page.evaluate(() => window.kuv.frames) > frames, 'the key went nowhere');
  await page.keyboard.press('Tab');
  assert.notStrictEqual(await page.evaluate(() => document.activeElement.id), 'typing',
                        'Tab stays on the screen');
  assert.deepStrictEqual(errors, []);
}

// While the cursor blinks in the answer editor, each picture drawn is the cursor's cell alone.
async function blink(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html');
  await atFirstAnswer(page, session);
  await page.evaluate(() => {
    window.drawn = [];
    const draw = window.kuv.draw;
    window.kuv.draw = (image, x, y, width, height) => {
      window.drawn.push({ x, y, width, height });
      draw(image, x, y, width, height);
    };
  });
  await web.advanceVirtualTime(session, 3000);
  const drawn = await page.evaluate(() => window.drawn);
  // The cursor blinks 8 frames on and 8 off: 26 changes in 3 s.
  assert.ok(drawn.length >= 20, `${drawn.length} pictures in 3 s`);
  for (const rectangle of drawn) {
    assert.deepStrictEqual(rectangle, { ...drawn[0], width: 9, height: 16 });
  }
  assert.deepStrictEqual(errors, []);
}

// Ctrl-G in an answer is the bell: the page sounds the PC speaker's square wave of 896 Hz for
// 31/64 s.
async function bell(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html', (p) =>
    p.evaluateOnNewDocument(() => {
      window.tones = [];
      const create = AudioContext.prototype.createOscillator;
      AudioContext.prototype.createOscillator = function () {
        const oscillator = create.call(this);
        const tone = { type: () => oscillator.type, hz: () => oscillator.frequency.value };
        window.tones.push(tone);
        const start = oscillator.start.bind(oscillator);
        const stop = oscillator.stop.bind(oscillator);
        oscillator.start = (when = 0) => { tone.start = Math.max(when, this.currentTime); start(when); };
        oscillator.stop = (when = 0) => { tone.stop = when; stop(when); };
        return oscillator;
      };
    }));
  await atFirstAnswer(page, session);
  assert.deepStrictEqual(await page.evaluate(() => window.tones.length), 0);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyG');
  await page.keyboard.up('Control');
  await web.advanceVirtualTime(session, 100);
  const tones = await page.evaluate(() => window.tones.map((t) => ({
    type: t.type(), hz: t.hz(), seconds: t.stop - t.start })));
  assert.strictEqual(tones.length, 1, JSON.stringify(tones));
  assert.strictEqual(tones[0].type, 'square');
  assert.ok(Math.abs(tones[0].hz - 1193182 / 1331) < 0.01, `${tones[0].hz} Hz`);
  assert.ok(Math.abs(tones[0].seconds - 31 / 64) < 0.01, `${tones[0].seconds} s`);
  assert.deepStrictEqual(errors, []);
}

// Once applygen has ended (Esc at the menu), its screen is a still picture: nothing is drawn and
// no script runs over 10 s.
async function ended(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html');
  await web.sleep(3000);
  await page.keyboard.press('Escape');
  // In real time: a page that kept drawing would do so in the measurement too.
  for (let i = 0; i < 600 && !await page.evaluate(() => window.kuv.finished); ++i) {
    await web.sleep(100);
  }
  assert.ok(await page.evaluate(() => window.kuv.finished), 'applygen has not ended');
  await session.send('Performance.enable');
  const script = async () => (await session.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'ScriptDuration').value;
  // What the screen reader copy reads out waits a moment before it goes.
  await web.sleep(1000);
  const frames = await page.evaluate(() => window.kuv.frames);
  const before = await script();
  await web.sleep(10000);
  const spent = await script() - before;
  assert.strictEqual(await page.evaluate(() => window.kuv.frames), frames, 'pictures drawn');
  assert.ok(spent < 0.001, `${spent * 1000} ms of script after the end`);
  assert.deepStrictEqual(errors, []);
}

// The screen as text for a screen reader: 25 rows of words, the picture's rows given once as
// "picture", the menu's selection marked and said as it moves. A polite live region says what the
// program types once it is typed, as whole sentences, its typing errors corrected: the opening,
// each question whole, the answer once it is ended.
async function text(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html',
                                                   web.recordSpoken);
  const rows = () => page.$$eval('#screen-text > div', (lines) => lines.map((l) => l.innerHTML));
  await web.sleep(3000);
  await page.keyboard.press('ArrowRight');
  await web.sleep(300);
  assert.strictEqual((await web.spoken(page)).pop(), 'KuV CODER');
  assert.ok((await rows()).some((row) => row.includes('<mark>KuV CODER</mark>')),
            (await rows()).join('\n'));
  for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  await web.advanceVirtualTime(session, 40000);
  const shown = await rows();
  assert.strictEqual(shown.length, 25);
  assert.ok(shown.some((row) => row.includes('Courier App Generator.')), shown.join('\n'));
  assert.deepStrictEqual(shown.filter((row) => /[\u2500-\u25ff]/.test(row)), [], 'glyph rows');
  assert.ok(shown.includes('picture'), shown.join('\n'));
  assert.strictEqual(await page.$eval('#spoken', (e) => e.getAttribute('aria-live')), 'polite');
  await page.keyboard.type('Yes');
  await page.keyboard.press('Enter');
  await web.advanceVirtualTime(session, 10000);
  const said = await web.spoken(page);
  for (const words of ['KuV COURiER', 'Please Answer Them Honestly.', 'Do you have internet access?',
                       'Yes']) {
    assert.ok(said.includes(words), `not heard: ${words}\n${said.join('\n')}`);
  }
  assert.ok(said.some((words) => words.endsWith('A Few Questions.')), said.join('\n'));
  assert.deepStrictEqual(said.filter((words) => /oinS|^(Do|Do you|Hello|Ku)$/.test(words)), [],
                         'typing errors or pieces heard');
  assert.deepStrictEqual(errors, []);
}

// A paste of a megabyte of lines into an answer is one piece of input, taken in as the program has
// room; Ctrl-C behind it breaks off at once, drops what is still queued, and leaves the answers
// so far, not an application the pasted lines finished.
async function paste(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html');
  await atFirstAnswer(page, session);
  const queued = await page.evaluate(() => {
    const before = window.kuv.input.length;
    const data = new DataTransfer();
    data.setData('text/plain', 'yes\r\n'.repeat(1 << 18));
    document.getElementById('typing').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    return window.kuv.input.length - before;
  });
  assert.strictEqual(queued, 1, 'the paste is not one piece of input');
  // The first pasted line answers; the next question is being typed.
  await web.advanceVirtualTime(session, 2000);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await web.advanceVirtualTime(session, 1000);
  assert.ok(await page.evaluate(() => window.kuv.finished), 'Ctrl-C has not broken off');
  assert.strictEqual(await page.evaluate(() => window.kuv.input.length), 0);
  assert.strictEqual(await page.$eval('#status', (e) => e.textContent), 'applygen was broken off.');
  assert.match(await page.$eval('#offer', (e) => e.textContent), /the answers so far/);
  // Each pasted CR LF is one Enter: every answer so far is a "yes", none empty.
  const records = (await download(page, session)).bytes.toString('latin1').split('\r\n\r\n');
  assert.strictEqual(records.pop(), '');
  assert.ok(records.length >= 1 && records.every((record) => /:\s*yes$/.test(record)),
            JSON.stringify(records));
  assert.deepStrictEqual(errors, []);
}

// A paste of 200,000 characters, two long lines, is handed over 1,024 characters at a time, also
// while the program types its next question with the keyboard buffer full. Each answer takes of it
// what its editor takes of typing: 255 characters kept, the echo stopping at the end of the
// screen's last row, nothing scrolled over the art. Then a phone's punctuation, typed as input
// events, is kept as its plain look-alikes, and what code page 437 lacks as a question mark.
async function longPaste(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html');
  await atFirstAnswer(page, session);
  const rowText = (row) => page.$eval(`#screen-text > div:nth-child(${row + 1})`,
                                      (line) => line.textContent);
  const title = await rowText(1);
  await page.evaluate(() => {
    // Each piece the program takes shortens the paste's text on the page.
    window.handed = [];
    window.kuv.input.push = function (event) {
      let text = event.text;
      Object.defineProperty(event, 'text', {
        get: () => text,
        set: (rest) => { window.handed.push(text.length - rest.length); text = rest; },
      });
      return Array.prototype.push.call(this, event);
    };
    const data = new DataTransfer();
    data.setData('text/plain', `${'x'.repeat(5000)}\r\n${'y'.repeat(194998)}`);
    document.getElementById('typing').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    delete window.kuv.input.push;
  });
  for (let i = 0; i < 60 && await page.evaluate(() => window.kuv.input.length) > 0; ++i) {
    await web.advanceVirtualTime(session, 1000);
  }
  const handed = await page.evaluate(() => window.handed);
  assert.strictEqual(handed.reduce((sum, piece) => sum + piece, 0), 200000);
  assert.deepStrictEqual(handed.slice(0, -1).filter((piece) => piece !== 1024), [],
                         `pieces of ${[...new Set(handed)].join(', ')} characters`);
  assert.strictEqual(await rowText(1), title, 'the screen has scrolled');
  await page.keyboard.press('Enter');
  await web.advanceVirtualTime(session, 20000);
  for (const character of 'I\u2019m \u201cok\u201d \u2013 fine\u2026 \u20ac\ud83d\ude00') {
    await page.keyboard.sendCharacter(character);
  }
  await page.keyboard.press('Enter');
  await web.advanceVirtualTime(session, 20000);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await untilEnded(page, session);
  const lines = (await download(page, session)).bytes.toString('latin1').split('\r\n');
  for (const [line, letter] of [[lines[0], 'x'], [lines[2], 'y']]) {
    assert.strictEqual(line.length, 255, line);
    assert.match(line, new RegExp(`${letter}{200}$`));
  }
  assert.match(lines[4], /:\s*I'm "ok" - fine\.\.\. \?\?$/, lines[4]);
  assert.deepStrictEqual(errors, []);
}

web.runCase({ index, layout, typed, kept, leaving, keys, blink, bell, ended, text, paste,
               longPaste, around }, process.argv[2],
            site, () => fs.rmSync(scratch, { recursive: true, force: true }));
