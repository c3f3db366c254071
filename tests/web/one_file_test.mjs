// SPDX-License-Identifier: MIT
// The release's page in one HTML file (scripts/one_file_page.py): opened from file:// in headless
// Chromium, with nothing beside it, it starts the game and shows its first frame, and says no
// failure. (The single-file build it is made of is played in full by page_test.mjs.)
//   node one_file_test.mjs --page FILE.html [--chromium PATH]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchChromium, readArguments } from './page_site.mjs';

const args = readArguments();
// Alone in a folder of its own: whatever the page needs must be inside it.
const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'bumba-one-file-'));
const page = path.join(alone, 'game.html');
fs.copyFileSync(args.page, page);
const browser = await launchChromium(args.chromium || '/usr/bin/chromium');
let status = 0;
try {
  const tab = await browser.newPage();
  await tab.goto('file://' + page);
  await tab.waitForFunction(() => bumbaPage.firstFrameMs !== null || bumbaPage.failure !== null, { timeout: 15000 });
  const [firstFrameMs, failure] = await tab.evaluate(() => [bumbaPage.firstFrameMs, bumbaPage.failure]);
  if (failure !== null) throw new Error(`the one-file page failed: ${failure}`);
  console.log(`ok: the one-file page plays from file:// alone, its first frame at ${firstFrameMs.toFixed(1)} ms`);
} catch (error) {
  console.error('FAIL: ' + error.message);
  status = 1;
} finally {
  await browser.close();
  fs.rmSync(alone, { recursive: true, force: true });
}
process.exit(status);
