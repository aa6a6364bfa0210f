// What the page tests share: the site on a local server, headless Chromium from the system, the
// canvas read back, PNG files read, virtual time, and a page opened with its first picture.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.txt': 'text/plain',
  '.ico': 'image/vnd.microsoft.icon',
};

// Serves the folder's files on 127.0.0.1 at a free port; nothing outside it.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1) ||
                 'index.html';
    const file = path.join(folder, name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
    });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The system's Chromium: KUV_CHROMIUM, else chromium on the PATH.
function chromiumPath() {
  if (process.env.KUV_CHROMIUM) return process.env.KUV_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

async function launch() {
  // Chromium's sandbox refuses to start as root.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
}

// The canvas's dots as RGB bytes.
async function canvasDots(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) {
      text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// An 8-bit RGB or RGBA PNG file as RGB bytes, with its size and each dot's alpha (255 for RGB).
function readPng(file) { return decodePng(fs.readFileSync(file), file); }

function decodePng(data, name = 'the PNG') {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const compressed = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) {
        throw new Error(`${name}: not an 8-bit RGB PNG`);
      }
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
                    : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      rows[y * stride + x] = (value + predictor) & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  const alpha = Buffer.alloc(width * height, 255);
  for (let i = 0; i < width * height; ++i) {
    rows.copy(rgb, i * 3, i * channels, i * channels + 3);
    if (channels === 4) alpha[i] = rows[i * 4 + 3];
  }
  return { width, height, rgb, alpha };
}

// Where two pictures of 720x400 dots differ: the count and the first dot, or null when equal.
function difference(dots, png) {
  let count = 0, first = null;
  for (let i = 0; i < dots.length; i += 3) {
    if (dots[i] !== png.rgb[i] || dots[i + 1] !== png.rgb[i + 1] || dots[i + 2] !== png.rgb[i + 2]) {
      if (first === null) first = { x: (i / 3) % png.width, y: Math.floor(i / 3 / png.width) };
      ++count;
    }
  }
  return count === 0 && dots.length === png.rgb.length ? null : { count, first };
}

// Lets the page run budget ms of virtual time as fast as it can, then pauses its clock.
async function advanceVirtualTime(session, budget) {
  const expired = new Promise((resolve) =>
    session.once('Emulation.virtualTimeBudgetExpired', resolve));
  await session.send('Emulation.setVirtualTimePolicy', { policy: 'advance', budget });
  await expired;
}

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// The page with its first picture drawn, its errors gathered. setUp(page) runs before it loads:
// a window size, scripts of the test's own.
async function open(browser, site, name, setUp = async () => {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  const session = await page.createCDPSession();
  await setUp(page);
  await page.goto(`${site}/${name}`, { waitUntil: 'load' });
  while (!await page.evaluate(() => window.kuv && window.kuv.frames > 0)) await sleep(50);
  return { page, session, errors };
}

// Before the page loads: keeps everything its screen reader region says, in order, in
// window.said; spoken(page) gives it.
function recordSpoken(page) {
  return page.evaluateOnNewDocument(() => {
    window.said = [];
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver((changes) => changes.forEach((change) =>
        change.addedNodes.forEach((node) => window.said.push(node.textContent))))
        .observe(document.getElementById('spoken'), { childList: true });
    });
  });
}
function spoken(page) { return page.evaluate(() => window.said); }

// Runs body(browser, site's address) on the site folder served to a browser of its own, then
// tidies up; a failure is told and makes the exit status 1.
function runOnSite(site, body, tidy = () => {}) {
  (async () => {
    const server = await serve(site);
    const browser = await launch();
    try {
      await body(browser, `http://127.0.0.1:${server.address().port}`);
    } finally {
      await browser.close();
      server.close();
      tidy();
    }
  })().catch((error) => {
    console.error(error.message);
    process.exitCode = 1;
  });
}

// Runs the named case of cases on the site folder, as runOnSite does.
function runCase(cases, name, site, tidy = () => {}) {
  const test = cases[name];
  if (!test) {
    console.error(`no case "${name}": ${Object.keys(cases).join(', ')}`);
    process.exitCode = 1;
    return;
  }
  runOnSite(site, test, tidy);
}

module.exports = { serve, launch, canvasDots, readPng, decodePng, difference, advanceVirtualTime,
                   sleep, open, recordSpoken, spoken, runOnSite, runCase };
