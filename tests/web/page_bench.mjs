// SPDX-License-Identifier: MIT
// The web page's figures for the table of docs/benchmarks.md: its weight (gzip -9 of what a browser
// fetches), navigation to the first frame of the main menu, and the share of the page's main thread
// its tasks take while the menu waits and during a flight (Chrome DevTools Protocol task time).
//   node page_bench.mjs --site DIR [--loads N] [--chromium PATH]     (prints the figures as JSON)
import { launchChromium, pageWeightKb, readArguments, serve, sleep } from './page_site.mjs';

const args = readArguments();

const weightKb = pageWeightKb(args.site);
const server = await serve(args.site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium(args.chromium || '/usr/bin/chromium');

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
  weight_kb: weightKb, first_frame_ms: firstFrames[Math.floor(loads / 2)], loads,
  idle_percent: idle, flight_percent: flight,
}));
