// The page's cost of applygen's title fade: node fade_bench.js <site folder> [seconds]
// Opens applygen.html in headless Chromium and gives the script time the page spends in the
// first seconds after its first picture (2 by default: the fade to black and the title's fade-in,
// as title_fade_cpu.py measures the native program), as milliseconds a second, with the
// pictures drawn; the median of three runs.
'use strict';
const path = require('path');
const web = require('./browser');

async function measure(browser, site, seconds) {
  const { page, session } = await web.open(browser, site, 'applygen.html');
  await session.send('Performance.enable');
  const script = async () => (await session.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'ScriptDuration').value;
  const frames = await page.evaluate(() => window.kuv.frames);
  const before = await script();
  const started = Date.now();
  await web.sleep(seconds * 1000);
  const spent = await script() - before;
  const elapsed = (Date.now() - started) / 1000;
  const drawn = await page.evaluate(() => window.kuv.frames) - frames;
  await page.close();
  return { msPerSecond: spent * 1000 / elapsed, drawn };
}

const [site, seconds = '2'] = process.argv.slice(2);
web.runOnSite(path.resolve(site), async (browser, address) => {
  const runs = [];
  for (let i = 0; i < 3; ++i) {
    runs.push(await measure(browser, address, Number(seconds)));
  }
  runs.sort((a, b) => a.msPerSecond - b.msPerSecond);
  const median = runs[1];
  console.log(`applygen's title fade on its page (${site}), first ${seconds} s: ` +
              `${median.msPerSecond.toFixed(1)} ms of script a second, ${median.drawn} pictures`);
});
