// SPDX-License-Identifier: MIT
// What the page test and the page benchmark share: their command line, the page's static site as
// any web server serves it, and the browser they play it in.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

// --name value pairs of the command line, as an object.
export function readArguments(argv = process.argv.slice(2)) {
  return Object.fromEntries(argv.reduce((pairs, word, i, all) => {
    if (word.startsWith('--')) pairs.push([word.slice(2), all[i + 1]]);
    return pairs;
  }, []));
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The page itself, its script and its WebAssembly: each one's size in KB as a server compressing
// with gzip -9 sends it.
export const PAGE_FILES = ['index.html', 'bumbarabanovka.js', 'bumbarabanovka.wasm'];
// What the page may weigh (gzip -9, KB of 1024 bytes). The three files weighed 64.2 KB when the page
// became installable, phone-sized and shareable; since then the game's own menu on F10 (its pages,
// texts in two languages, the screen's texts redrawn in the other one, the picture's choices), the
// replay viewer with its timeline, the dialogs and the screen reader's lines added about 24 KB, and
// leaner code took about 8.5 KB back: 79.4 KB, and a leaner WebAssembly 1.8 KB more: 77.6 KB; the
// recording's dialog, the replay's timeline and the gamepads fetched at their first use (later.js)
// and the page's comments left out took 1.4 KB more: 76.2 KB. A first visit adds the manifest, the
// icons, the service worker and what it keeps, later.js and the video recorder: 82.4 KB. The
// freeze while the page is hidden or left (the game told how long it stood) and the recording kept
// to 16 MiB took 0.5 KB more. Each budget leaves about half a kilobyte to the measure; a feature
// that needs more says so here.
export const PAGE_BUDGET_KB = 77.5;
export const FIRST_VISIT_BUDGET_KB = 83.5;
export function pageWeightKb(dir) {
  return PAGE_FILES.map((name) => zlib.gzipSync(fs.readFileSync(path.join(dir, name)), { level: 9 }).length / 1024);
}

// Runs a test script's checks and ends the process: "NAME: all checks passed" and status 0, or the
// failure and status 1; `close` runs either way.
export async function runChecks(name, checks, close) {
  let status = 0;
  try {
    await checks();
    console.log(`${name}: all checks passed`);
  } catch (error) {
    console.error('FAIL: ' + error.message);
    status = 1;
  } finally {
    await close();
  }
  process.exit(status);
}

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// The folder `dir` served on a free port of 127.0.0.1: each file with its time of change, and "not
// modified" for a request that already has it; a name ending in `missing` is not found.
export function serve(dir, missing = null) {
  const server = http.createServer((request, response) => {
    server.requested.push(request.url);
    const name = new URL(request.url, 'http://x').pathname;
    if (missing && name.endsWith(missing)) { response.writeHead(404); response.end(); return; }
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    fs.stat(file, (missed, stat) => {
      if (missed || !stat.isFile()) { response.writeHead(404); response.end(); return; }
      const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
      const since = Date.parse(request.headers['if-modified-since'] || '');
      if (since >= modified.getTime()) { response.writeHead(304); response.end(); return; }
      fs.readFile(file, (error, data) => {
        if (error) { response.writeHead(404); response.end(); return; }
        response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream',
          'last-modified': modified.toUTCString() });
        response.end(data);
        server.served.push({ name, gzip: zlib.gzipSync(data, { level: 9 }).length });
      });
    });
  });
  server.served = [];  // every file sent whole, and its size as a compressing server would send it
  server.requested = [];  // every address asked for, as the request gave it
  return new Promise((ready) => server.listen(0, '127.0.0.1', () => ready(server)));
}

// Headless Chromium at `executablePath` with a profile of its own and `extraFlags`.
export function launchChromium(executablePath, extraFlags = [], options = {}) {
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', ...extraFlags];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // Chromium refuses root otherwise
  return puppeteer.launch({
    executablePath, headless: true, args: flags,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'bumba-chromium-')), ...options,
  });
}

// Headless Firefox at `executablePath` with a profile of its own and `extraPrefs`.
export function launchFirefox(executablePath, extraPrefs = {}) {
  return puppeteer.launch({
    browser: 'firefox', executablePath, headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'bumba-firefox-')),
    // Sound through a stand-in device (a machine without a sound card has none), started by a key.
    extraPrefsFirefox: { 'media.cubeb.force_mock_context': true, ...extraPrefs },
  });
}

// Firefox's own preferences for a touch screen: touch events, and a coarse pointer as a phone's.
export const FIREFOX_TOUCH = { 'dom.w3c_touch_events.enabled': 1, 'ui.primaryPointerCapabilities': 1,
  'ui.allPointerCapabilities': 1 };
