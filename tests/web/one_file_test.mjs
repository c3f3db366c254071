// SPDX-License-Identifier: MIT
// The release's page in one HTML file (scripts/one_file_page.py): opened from file:// in headless
// Chromium or Firefox, with nothing beside it, it starts the game and shows its first frame, asks
// for nothing it lacks (no request fails, nothing is said on the console as an error, not even for
// the recording's dialog, which a served page fetches at its first press), carries its tab's icon,
// and says no failure. (The single-file build it is made of is played in full by
// page_test.mjs.)
//   node one_file_test.mjs --page FILE.html [--browser firefox] [--chromium PATH] [--firefox PATH]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchChromium, launchFirefox, readArguments, sleep } from './page_site.mjs';

const args = readArguments();
const firefox = args.browser === 'firefox';
// Alone in a folder of its own: whatever the page needs must be inside it.
const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'bumba-one-file-'));
const page = path.join(alone, 'game.html');
fs.copyFileSync(args.page, page);
const browser = firefox ? await launchFirefox(args.firefox || '/usr/bin/firefox-esr')
  : await launchChromium(args.chromium || '/usr/bin/chromium');
let status = 0;
try {
  const tab = await browser.newPage();
  const complaints = [];
  tab.on('console', (message) => { if (message.type() === 'error') complaints.push('console: ' + message.text()); });
  tab.on('requestfailed', (request) => complaints.push('request failed: ' + request.url().slice(0, 80)));
  tab.on('pageerror', (error) => complaints.push('page error: ' + error.message));
  await tab.goto('file://' + page);
  await tab.waitForFunction(() => bumbaPage.firstFrameMs !== null || bumbaPage.failure !== null, { timeout: 15000 });
  await sleep(1000);  // what the page asks for after its first frame
  // What a served page fetches at a press, here inside it: Share makes its link, asking for nothing.
  await tab.click('#share');
  await tab.waitForFunction(() => bumbaPage.lastLink !== null || bumbaPage.failure !== null ||
    document.getElementById('message').className === 'failed', { timeout: 5000 });
  const [firstFrameMs, failure, icon, link] = await tab.evaluate(() => [bumbaPage.firstFrameMs, bumbaPage.failure,
    document.querySelector('link[rel=icon]').href.slice(0, 22), bumbaPage.lastLink]);
  if (failure !== null) throw new Error(`the one-file page failed: ${failure}`);
  if (link === null) complaints.push('Share gave no link: ' + await tab.evaluate(() => document.getElementById('message').textContent));
  if (complaints.length > 0) throw new Error(`the one-file page: ${complaints.join('; ')}`);
  if (icon !== 'data:image/png;base64,') throw new Error(`the one-file page's icon is ${icon}...`);
  console.log(`ok: the one-file page plays from file:// alone in ${await browser.version()}, its first frame at ` +
              `${firstFrameMs.toFixed(1)} ms, Share gives a link, nothing asked for that fails, its icon inside it`);
} catch (error) {
  console.error('FAIL: ' + error.message);
  status = 1;
} finally {
  await browser.close();
  fs.rmSync(alone, { recursive: true, force: true });
}
process.exit(status);
