// SPDX-License-Identifier: MIT
// The web page's figures for the table of docs/benchmarks.md: its weight (gzip -9 of what a browser
// fetches), navigation to the first frame of the main menu, and the share of the page's main thread
// its tasks take while the menu waits and during a flight (Chrome DevTools Protocol task time).
// With --before DIR (an earlier build of the page) the first frame is measured side by side with it
// and with a bare page that draws one canvas frame on load, the loads interleaved; each page's
// median, when its .wasm request started, and the page's median as a multiple of the other two.
// With --tool (the headless tool, which makes the link) also the page's memory for the longest
// script, 16 MiB of one key a line, as the tool's own figure is taken: its WebAssembly memory and
// its JavaScript heap once the game has read it, and once it has been watched to its end (a few
// minutes: every key is played through).
//   node page_bench.mjs --site DIR [--before DIR] [--loads N] [--tool PATH] [--chromium PATH]
//   (the figures as JSON)
import { execFileSync } from 'node:child_process';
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
const memory = args.tool ? await longestScriptMemory() : null;
await browser.close();
for (const each of servers) each.close();
fs.rmSync(bareDir, { recursive: true, force: true });
if (failure) throw new Error('the page failed: ' + failure);

// The page's WebAssembly memory (the module's own, caught as it is made) and its JavaScript heap
// after a collection, in MiB, given the longest script as a link: once the game has read it, and
// once the replay has been watched to its end (Page Down with no shots).
async function longestScriptMemory() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bumba-longest-'));
  const file = path.join(dir, 'longest.script');
  fs.writeFileSync(file, 'up\n'.repeat(Math.floor((16 << 20) / 3)));
  const script_mib = fs.statSync(file).size / (1 << 20);
  const link = execFileSync(args.tool, ['link', '--base', url, '@' + file], { encoding: 'utf8' }).trim();
  fs.rmSync(dir, { recursive: true, force: true });
  const watched = await browser.newPage();
  await watched.evaluateOnNewDocument(() => {
    const keep = (made) => {
      window.benchMemory = Object.values((made.instance || made).exports).find((e) => e instanceof WebAssembly.Memory);
      return made;
    };
    const streaming = WebAssembly.instantiateStreaming, plain = WebAssembly.instantiate;
    WebAssembly.instantiateStreaming = (...given) => streaming(...given).then(keep);
    WebAssembly.instantiate = (...given) => plain(...given).then(keep);
  });
  const client = await watched.createCDPSession();
  const measure = async () => {
    await client.send('HeapProfiler.collectGarbage');
    const heap = await client.send('Runtime.getHeapUsage');
    const wasm = await watched.evaluate(() => window.benchMemory.buffer.byteLength);
    return { wasm_mib: wasm / (1 << 20), heap_mib: heap.usedSize / (1 << 20) };
  };
  await watched.goto(link);
  await watched.waitForFunction(() => bumbaPage.replay.playing, { timeout: 600000, polling: 1000 });
  const read = await measure();
  await watched.keyboard.press('PageDown');
  await watched.waitForFunction(() => bumbaPage.replay.ended, { timeout: 600000, polling: 1000 });
  const ended = await measure();
  const kept = await watched.evaluate(() => bumbaPage.recordingText().length / (1 << 20));
  await watched.close();
  return { script_mib, read, ended, recording_mib: kept };
}

const figures = { weight_kb: weightKb, first_frame_ms: median(frames.page.first), loads,
  wasm_request_ms: median(frames.page.wasm), idle_percent: idle, flight_percent: flight, longest_script: memory };
if (args.before) {
  Object.assign(figures, { before_weight_kb: pageWeightKb(args.before), before_first_frame_ms: median(frames.before.first),
    before_wasm_request_ms: median(frames.before.wasm), bare_first_frame_ms: median(frames.bare.first) });
  // The page's first frame as a multiple of each, the medians' ratio.
  figures.times_before = figures.first_frame_ms / figures.before_first_frame_ms;
  figures.times_bare = figures.first_frame_ms / figures.bare_first_frame_ms;
}
console.log(JSON.stringify(figures));
