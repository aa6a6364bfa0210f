// The README's picture of a page: node page_screenshot.js <site folder> <page> <out.png>
// The page as a visitor sees it once its program has settled (applygen: the title faded in).
'use strict';
const path = require('path');
const web = require('./browser');

(async () => {
  const [site, name, out] = process.argv.slice(2);
  const server = await web.serve(path.resolve(site));
  const browser = await web.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 760 });
    await page.goto(`http://127.0.0.1:${server.address().port}/${name}`, { waitUntil: 'load' });
    await web.sleep(4000);
    await page.screenshot({ path: out });
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error.message);
  process.exitCode = 1;
});
