// The release pack's pages in headless Chromium, as a visitor uses them:
//   node pages_test.js <case> --site DIR --screenshot TOOL --art FILE --golden FILE
// The screens are compared dot for dot with the screenshot tool's PNG of the same headless run.
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const web = require('./browser');

const options = {};
for (let i = 3; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = path.resolve(process.argv[i + 1]);
}
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kuv-web-'));

// The screenshot tool's PNG of the program's headless run at ms, run where the month's art is.
function screenshot(program, ms, keys = []) {
  fs.copyFileSync(options.art, path.join(scratch, '1194aotm.kuv'));
  const out = path.join(scratch, `${program}-${ms}.png`);
  const args = ['run', program, String(ms), out];
  for (const key of keys) args.push('--key', key);
  execFileSync(options.screenshot, args, { cwd: scratch });
  return web.readPng(out);
}

async function shownAt(page) { return Math.ceil(await page.evaluate(() => window.kuv.shownAt)); }

// An ended program's screen stands still in the phase that shows the cursor and what blinks:
// the first moment after ms in which the headless run shows that phase (frames of 14.268 ms, the
// cursor's blink 16 of them, the characters' 32).
function steadyMomentAfter(ms) {
  const frameMs = 202050000000 / 14161 / 1e6;
  return Math.ceil(Math.ceil(ms / frameMs / 32) * 32 * frameMs);
}

// The canvas equals the headless screen at the moment the page's picture shows.
async function expectScreenAsHeadless(page, program, keys = []) {
  const shown = await shownAt(page);
  const at = await page.evaluate(() => window.kuv.finished) ? steadyMomentAfter(shown) : shown;
  const png = screenshot(program, at, keys);
  const dots = await web.canvasDots(page);
  assert.strictEqual(png.width * png.height * 3, dots.length, 'the canvas is 720x400');
  const differs = web.difference(dots, png);
  assert.strictEqual(differs, null,
    `${program} at ${at} ms: ${JSON.stringify(differs)} dots differ from the screenshot`);
}

// The moment within the second before the page's picture at which the headless run shows that
// same picture dot for dot. A long run on the page falls behind the headless one by a little:
// the browser ends a wait on a whole millisecond, and the program's waits that count from the
// moment they start add that up.
async function sameScreenInHeadlessRun(page, program) {
  const dots = await web.canvasDots(page);
  const at = await shownAt(page);
  for (let ms = at; ms > at - 1000; ms -= 10) {
    if (web.difference(dots, screenshot(program, ms)) === null) return ms;
  }
  assert.fail(`no moment of the headless ${program} before ${at} ms shows the page's screen`);
}

// applygen's title after its fade-in, and the menu under it.
async function title(browser, site) {
  const { page, errors } = await web.open(browser, site, 'applygen.html');
  await web.sleep(4000);
  await expectScreenAsHeadless(page, 'applygen');
  const box = await page.$eval('#screen', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { width: r.width, height: r.height };
  });
  assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `shown at ${JSON.stringify(box)}`);
  assert.deepStrictEqual(errors, []);
}

// The title's fade, every few frames of it a picture of the headless run dot for dot: a fade
// redraws only what it recolours, and must leave no dot of an old colour behind.
async function fade(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html');
  for (let step = 0; step < 12; ++step) {
    await web.advanceVirtualTime(session, 150);
    await sameScreenInHeadlessRun(page, 'applygen');
  }
  assert.deepStrictEqual(errors, []);
}

// A courier's application typed into the page; the page offers it under its final name.
async function application(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html');
  const downloads = path.join(scratch, 'downloads');
  fs.mkdirSync(downloads);
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  await web.sleep(3000);
  for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Enter');
  for (const answer of ['yes', '20 hours', '14400', '3', 'daily', 'Abcdefg', 'John Smith',
                        '555-1234', 'The Board', 'none', 'ACiD']) {
    await page.keyboard.type(answer);
    await page.keyboard.press('Enter');
  }
  // The questions' effects and the end image take minutes of the program's time.
  for (let budget = 0; budget < 600000 && !await page.evaluate(() => window.kuv.finished);
       budget += 60000) {
    await web.advanceVirtualTime(session, 60000);
  }
  assert.ok(await page.evaluate(() => window.kuv.finished), 'applygen has not ended');
  assert.strictEqual(await page.$eval('#status', (e) => e.textContent), 'applygen has ended.');
  const offer = await page.$eval('#offer', (e) => ({ hidden: e.hidden, text: e.textContent }));
  assert.ok(!offer.hidden, 'no download is offered');
  assert.strictEqual(offer.text, 'Save Abcdcour.kuv: your application.');
  assert.match(await page.$eval('#send', (e) => e.hidden ? '' : e.textContent),
               /^Send that file to us: log on to our board and upload it to the\s+applications area\. The board: .+ Log on with: .+$/s);
  // Where the board's settings stand on lines of their own, no line starts with punctuation.
  assert.deepStrictEqual((await page.$eval('#send', (e) => e.innerText)).split('\n')
    .filter((line) => /^\s*[,.;:]/.test(line)), []);
  assert.ok(await page.$eval('#again', (e) => !e.closest('[hidden]')), 'no Run again');
  const done = new Promise((resolve) => session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed') resolve();
  }));
  // The page's clock stands still now, and with it the animation frames a real click waits for.
  await page.$eval('#download', (link) => link.click());
  await done;
  assert.deepStrictEqual(fs.readdirSync(downloads), ['Abcdcour.kuv']);
  assert.ok(fs.readFileSync(path.join(downloads, 'Abcdcour.kuv')).equals(
    fs.readFileSync(options.golden)), 'the download is not the golden application');
  assert.deepStrictEqual(errors, []);
}

// newsview's news, then the art of the month under the marquee; a key ends it with the farewell.
// A screen reader hears the news as whole sentences, the art's caption, and the marquee's words
// once.
async function newsview(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'newsview.html',
                                                   web.recordSpoken);
  // The news take about 100 seconds; then the art shows with the marquee under it.
  await web.advanceVirtualTime(session, 150000);
  const keyAt = await sameScreenInHeadlessRun(page, 'newsview');
  await page.keyboard.press('Space');
  for (let budget = 0; budget < 120000 && !await page.evaluate(() => window.kuv.finished);
       budget += 20000) {
    await web.advanceVirtualTime(session, 20000);
  }
  assert.ok(await page.evaluate(() => window.kuv.finished), 'newsview has not ended');
  assert.strictEqual(await page.$eval('#status', (e) => e.textContent), 'newsview has ended.');
  await expectScreenAsHeadless(page, 'newsview', [`Space@${keyAt}`]);
  const said = await web.spoken(page);
  for (const words of ['This month was a really busy one for us.',
                       'Our member list keeps growing, more and more artists join, and our home ' +
                       'board is now well established.',
                       'KuV art of the month - november 1994', '"city lights" by moth',
                       'WELL THAT WAS THE KUV NEWS FOR NOVEMBER.']) {
    assert.ok(said.includes(words), `not heard: ${words}\n${said.join('\n')}`);
  }
  assert.strictEqual(said.filter((words) => words === 'Hit Any Key').length, 1, said.join('\n'));
  // Every utterance of the news is whole words of the script: no piece of a word said alone.
  assert.deepStrictEqual(said.filter((words) => /^(W|elcome|t|he|K|uV)$/.test(words)), []);
  assert.deepStrictEqual(errors, []);
}

// The art names ?art= may give newsview's page, with the status the page must show at once: a
// plain name of the site's is shown, dots inside a part and all; anything else is told in words
// and stays told, and nothing outside the site is asked for.
const ArtNames = [
  { art: 'nosuch.kuv', says: /^newsview cannot start: there is no art file "nosuch\.kuv" beside this page\.$/ },
  { art: '../../etc/passwd', says: /^newsview cannot start: \?art="\.\.\/\.\.\/etc\/passwd" is not a file beside this page: / },
  { art: 'sub/../1194aotm.kuv', says: /is not a file beside this page/ },
  { art: '/etc/passwd', says: /is not a file beside this page/ },
  { art: 'javascript:alert(1)', says: /^newsview cannot start: \?art="javascript:alert\(1\)" is not a file beside this page: / },
  { art: 'https://example.com/art.kuv', says: /is not a file beside this page/ },
  { art: '', says: /^newsview cannot start: \?art= names no art file/ },
  { art: `${'x'.repeat(4996)}.kuv`, says: new RegExp(`^newsview cannot start: there is no art file "${'x'.repeat(60)}…" beside this page\\.$`) },
  { art: 'a..b.kuv', says: /^newsview is running: / },
];

async function art(browser) {
  // The site with the month's art under a name with two dots in it as well.
  const folder = path.join(scratch, 'site');
  fs.cpSync(options.site, folder, { recursive: true });
  fs.copyFileSync(options.art, path.join(folder, 'a..b.kuv'));
  const server = await web.serve(folder);
  const site = `http://127.0.0.1:${server.address().port}`;
  try {
    for (const { art: name, says } of ArtNames) {
      const page = await browser.newPage();
      const asked = [];
      const dialogs = [];
      page.on('request', (request) => asked.push(request.url()));
      page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
      // The code takes half a second to come, long after a missing file's answer.
      const session = await page.createCDPSession();
      await session.send('Network.emulateNetworkConditions', {
        offline: false, latency: 20, downloadThroughput: 1000000, uploadThroughput: 1000000 });
      await page.goto(`${site}/newsview.html?art=${encodeURIComponent(name)}`,
                      { waitUntil: 'domcontentloaded' });
      const label = `?art=${name.slice(0, 40)}`;
      const status = () => page.$eval('#status', (e) => e.textContent);
      // Told within 2 s of the page's start, and still so once every download has ended.
      const told = Date.now() + 2000;
      while (!says.test(await status()) && Date.now() < told) await web.sleep(20);
      assert.match(await status(), says, label);
      await page.waitForNetworkIdle({ idleTime: 300 });
      await web.sleep(300);
      assert.match(await status(), says, `${label}, once the downloads have ended`);
      if (says.test('newsview is running: ')) {
        assert.ok(asked.includes(`${site}/${name}`), `${label} was not fetched`);
        assert.strictEqual(await page.evaluate(() => window.kuv.finished), false, label);
      } else {
        assert.strictEqual(await page.evaluate(() => window.kuv.frames), 0, `${label} drew`);
      }
      assert.deepStrictEqual(dialogs, [], label);
      for (const url of asked) {
        assert.ok(url.startsWith(`${site}/`) && !/\/\.\.?(\/|$)|etc\/passwd/.test(url),
                  `${label} asked for ${url}`);
      }
      await page.close();
    }
  } finally {
    server.close();
  }
}

// On a slow network the page asks for the programs' code and its script at once, and shows
// itself before either has come.
async function start(browser, site) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.emulateNetworkConditions', {
    offline: false, latency: 200, downloadThroughput: 100000, uploadThroughput: 100000 });
  await page.goto(`${site}/applygen.html`, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.kuv && window.kuv.frames > 0, { polling: 100 });
  const seen = await page.evaluate(() => ({
    paint: performance.getEntriesByName('first-contentful-paint')[0].startTime,
    files: Object.fromEntries(performance.getEntriesByType('resource').map((entry) => [
      entry.name.slice(entry.name.lastIndexOf('/') + 1),
      { asked: entry.startTime, came: entry.responseEnd }])),
  }));
  const code = seen.files['programs.wasm'];
  const script = seen.files['programs.js'];
  const files = JSON.stringify(seen);
  assert.ok(code.asked < script.came && script.asked < code.came, `one after the other: ${files}`);
  assert.ok(seen.paint < Math.min(code.came, script.came), `shown late: ${files}`);
}

// While applygen waits at its menu nothing runs on the page: no script, no timer, no frame.
async function idle(browser, site) {
  const { page, session, errors } = await web.open(browser, site, 'applygen.html');
  await session.send('Performance.enable');
  const metrics = async () => Object.fromEntries(
    (await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  // During the fade-in the program runs: the counters see it.
  const start = await metrics();
  await web.sleep(1000);
  const fading = await metrics();
  assert.ok(fading.ScriptDuration - start.ScriptDuration > 0.001, 'the counters see no script');
  await web.sleep(3000);
  const frames = await page.evaluate(() => window.kuv.frames);
  const before = await metrics();
  await web.sleep(3000);
  const after = await metrics();
  const script = after.ScriptDuration - before.ScriptDuration;
  const tasks = after.TaskDuration - before.TaskDuration;
  assert.ok(script < 0.001, `${script * 1000} ms of script while waiting`);
  assert.ok(tasks < 0.01, `${tasks * 1000} ms of tasks while waiting`);
  assert.strictEqual(await page.evaluate(() => window.kuv.frames), frames, 'frames drawn');
  assert.deepStrictEqual(errors, []);
}

web.runCase({ title, fade, application, newsview, art, start, idle }, process.argv[2], options.site,
            () => fs.rmSync(scratch, { recursive: true, force: true }));
