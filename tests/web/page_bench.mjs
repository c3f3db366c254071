// SPDX-License-Identifier: MIT
// The web page's figures for the README's benchmark table: its weight (gzip -9 of what a browser
// fetches), navigation to the first frame of the main menu, and the share of the page's main thread
// its tasks take while the menu waits and during a flight (Chrome DevTools Protocol task time).
//   node page_bench.mjs --site DIR [--loads N] [--chromium PATH]     (prints the figures as JSON)
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, word, i, all) => {
  if (word.startsWith('--')) pairs.push([word.slice(2), all[i + 1]]);
  return pairs;
}, []));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };

const files = ['index.html', 'bumbarabanovka.js', 'bumbarabanovka.wasm'];
const sizes = files.map((f) => zlib.gzipSync(fs.readFileSync(path.join(args.site, f)), { level: 9 }).length);
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname;
  const file = path.join(args.site, name === '/' ? 'index.html' : path.normalize(name));
  fs.readFile(file, (error, data) => {
    if (error) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(data);
  });
});
await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
const url = `http://127.0.0.1:${server.address().port}/`;
const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: args.chromium || '/usr/bin/chromium', headless: true, args: flags,
  userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'bumba-chromium-')) });

// The main thread's task time over `ms` of wall time, as a share of it.
async function mainThreadShare(page, ms) {
  const before = (await page.metrics()).TaskDuration;
  const start = Date.now();
  await sleep(ms);
  const after = (await page.metrics()).TaskDuration;
  return (100 * (after - before)) / ((Date.now() - start) / 1000);
}

const firstFrames = [];
const loads = Number(args.loads || 7);
for (let i = 0; i < loads; i++) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  firstFrames.push(await page.evaluate(() => bumbaPage.firstFrameMs));
  await page.close();
}
firstFrames.sort((a, b) => a - b);

const page = await browser.newPage();
await page.setViewport({ width: 1024, height: 768 });
await page.goto(url);
await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
await sleep(1000);
const idle = await mainThreadShare(page, 10000);
await page.keyboard.press('Enter');  // the battle: the sound starts with this key
await sleep(1000);
for (let i = 0; i < 75; i++) {  // 45 / 300: a whole flight of 270 steps
  await page.keyboard.press(i < 45 ? 'ArrowUp' : 'ArrowRight');
  await sleep(25);
}
await sleep(500);
await page.keyboard.press('Enter');
const flight = await mainThreadShare(page, 2500);  // a 270-step flight lasts 2.7 s
const failure = await page.evaluate(() => bumbaPage.failure);
await browser.close();
server.close();
if (failure) throw new Error('the page failed: ' + failure);

console.log(JSON.stringify({
  weight_kb: sizes.map((n) => n / 1024), first_frame_ms: firstFrames[Math.floor(loads / 2)], loads,
  idle_percent: idle, flight_percent: flight,
}));
