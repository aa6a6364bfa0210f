// The README's picture of a page: node page_screenshot.js <site folder> <page> <out.png>
// The page as a visitor sees it once its program has settled (applygen: the title faded in).
'use strict';
const path = require('path');
const web = require('./browser');

const [site, name, out] = process.argv.slice(2);
web.runOnSite(path.resolve(site), async (browser, address) => {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 760 });
  await page.goto(`${address}/${name}`, { waitUntil: 'load' });
  await web.sleep(4000);
  await page.screenshot({ path: out });
});
