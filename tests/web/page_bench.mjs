// SPDX-License-Identifier: MIT
// The web page's figures for the table of docs/benchmarks.md: its weight (gzip -9 of what a browser
// fetches), navigation to the first frame of the main menu, and the share of the page's main thread
// its tasks take while the menu waits and during a flight (Chrome DevTools Protocol task time).
// With --before DIR (an earlier build of the page) the first frame is measured side by side with it
// and with a bare page that draws one canvas frame on load, the loads interleaved; each page's
// median, when its .wasm request started, and the page's median as a multiple of the other two.
//   node page_bench.mjs --site DIR [--before DIR] [--loads N] [--chromium PATH]   (the figures as JSON)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchChromium, pageWeightKb, readArguments, serve, sleep } from './page_site.mjs';

const args = readArguments();

const weightKb = pageWeightKb(args.site);
const server = await serve(args.site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium(args.chromium || '/usr/bin/chromium');

// The least a page can do: one canvas, one frame drawn on load.
const bareDir = fs.mkdtempSync(path.join(os.tmpdir(), 'bumba-bare-'));
fs.writeFileSync(path.join(bareDir, 'index.html'), '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">' +
  '<title>bare</title></head><body><canvas id="c" width="640" height="480"></canvas><script>' +
  'var bumbaPage = { firstFrameMs: null }; addEventListener("load", function () {' +
  ' document.getElementById("c").getContext("2d").fillRect(0, 0, 640, 480);' +
  ' bumbaPage.firstFrameMs = performance.now(); });</script></body></html>');
const servers = [server];
const pages = [['page', url]];
for (const [name, dir] of [['before', args.before], ['bare', args.before && bareDir]]) {
  if (!dir) continue;
  const other = await serve(dir);
  servers.push(other);
  pages.push([name, `http://127.0.0.1:${other.address().port}/`]);
}

// One load of `address`: its first frame, and when its .wasm request started (ms from navigation).
async function firstFrame(address) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(address);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  const figures = await page.evaluate(() => {
    const wasm = performance.getEntriesByType('resource').find((entry) => entry.name.endsWith('.wasm'));
    return [bumbaPage.firstFrameMs, wasm ? wasm.startTime : null];
  });
  await page.close();
  return figures;
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// The main thread's task time over `ms` of wall time, as a share of it.
async function mainThreadShare(page, ms) {
  const before = (await page.metrics()).TaskDuration;
  const start = Date.now();
  await sleep(ms);
  const after = (await page.metrics()).TaskDuration;
  return (100 * (after - before)) / ((Date.now() - start) / 1000);
}

const loads = Number(args.loads || 9);
const frames = Object.fromEntries(pages.map(([name]) => [name, { first: [], wasm: [] }]));
for (let i = 0; i < loads; i++) {
  for (let k = 0; k < pages.length; k++) {  // each round in another order
    const [name, address] = pages[(i + k) % pages.length];
    const [first, wasm] = await firstFrame(address);
    frames[name].first.push(first);
    if (wasm !== null) frames[name].wasm.push(wasm);
  }
}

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
for (const each of servers) each.close();
fs.rmSync(bareDir, { recursive: true, force: true });
if (failure) throw new Error('the page failed: ' + failure);

const figures = { weight_kb: weightKb, first_frame_ms: median(frames.page.first), loads,
  wasm_request_ms: median(frames.page.wasm), idle_percent: idle, flight_percent: flight };
if (args.before) {
  Object.assign(figures, { before_weight_kb: pageWeightKb(args.before), before_first_frame_ms: median(frames.before.first),
    before_wasm_request_ms: median(frames.before.wasm), bare_first_frame_ms: median(frames.bare.first) });
  // The page's first frame as a multiple of each, the medians' ratio.
  figures.times_before = figures.first_frame_ms / figures.before_first_frame_ms;
  figures.times_bare = figures.first_frame_ms / figures.bare_first_frame_ms;
}
console.log(JSON.stringify(figures));
