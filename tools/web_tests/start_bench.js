// How a program's page starts on a slow network: node start_bench.js <site folder> [page]
// Opens the page (applygen.html by default) in headless Chromium under the browser's "Slow 3G"
// throttling and gives, in seconds from the start of the navigation, when the page first showed
// something, when the programs' code and script were asked for and had come, and when the
// status line first said each thing it says, up to the program's first picture.
'use strict';
const path = require('path');
const { PredefinedNetworkConditions } = require('puppeteer-core');
const web = require('./browser');

const [site, name = 'applygen.html'] = process.argv.slice(2);
web.runOnSite(path.resolve(site), async (browser, address) => {
  const page = await browser.newPage();
  await page.emulateNetworkConditions(PredefinedNetworkConditions['Slow 3G']);
  // What the status line says, and when, from the page's own clock.
  await page.evaluateOnNewDocument(() => {
    window.said = [];
    // What it says in the first picture of the page, before any script of its own has run.
    new PerformanceObserver((list) => {
      const status = document.getElementById('status');
      for (const entry of list.getEntriesByName('first-contentful-paint')) {
        if (status) window.said.push({ at: entry.startTime, text: status.textContent });
      }
    }).observe({ type: 'paint', buffered: true });
    document.addEventListener('DOMContentLoaded', () => {
      const status = document.getElementById('status');
      const note = () => {
        const text = status.textContent.replace(/\d+ KB of/, 'N KB of').replace(/: \d+ KB/, ': N KB');
        const last = window.said[window.said.length - 1];
        if (text !== '' && (!last || last.text !== text)) {
          window.said.push({ at: performance.now(), text });
        }
      };
      new MutationObserver(note).observe(status, { childList: true, characterData: true,
                                                   subtree: true });
      note();
    });
  });
  await page.goto(`${address}/${name}`,
                  { waitUntil: 'domcontentloaded', timeout: 120000 });
  await page.waitForFunction(() => window.kuv && window.kuv.frames > 0,
                             { timeout: 120000, polling: 100 });
  const seen = await page.evaluate(() => ({
    paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
    files: performance.getEntriesByType('resource').map((entry) => ({
      name: entry.name.slice(entry.name.lastIndexOf('/') + 1), asked: entry.startTime,
      came: entry.responseEnd })),
    said: window.said,
  }));
  const s = (ms) => `${(ms / 1000).toFixed(1)} s`;
  console.log(`${name} on Slow 3G (${site}):`);
  console.log(`  first paint ${s(seen.paint)}`);
  for (const file of seen.files) {
    console.log(`  ${file.name}: asked for at ${s(file.asked)}, came at ${s(file.came)}`);
  }
  for (const said of seen.said) console.log(`  ${s(said.at)} "${said.text}"`);
});
