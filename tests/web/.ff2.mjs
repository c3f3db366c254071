import puppeteer from 'puppeteer-core'; import fs from 'node:fs'; import os from 'node:os'; import path from 'node:path';
const b = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
  userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'ff-')), extraPrefsFirefox: { 'media.cubeb.force_mock_context': true } });
const p = await b.newPage();
await p.setViewport({ width: 1024, height: 768 });
await p.goto('file:///work/wt/issue17/build/web-tests/web-single/index.html');
await p.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
await p.evaluate(() => { window.seen = []; window.addEventListener('keydown', (e) => seen.push([e.key, e.code, e.target.id, e.defaultPrevented]), true); document.getElementById('mute').addEventListener('click', () => seen.push('click')); });
await p.focus('#mute');
console.log(await p.evaluate(() => document.activeElement.id));
await p.keyboard.press('Enter');
await new Promise(r => setTimeout(r, 300));
console.log(JSON.stringify(await p.evaluate(() => [seen, bumbaPage.muted, document.activeElement.id])));
await p.keyboard.press('Tab');
await p.keyboard.press(' ');
await new Promise(r => setTimeout(r, 300));
console.log(JSON.stringify(await p.evaluate(() => [seen, bumbaPage.muted, document.activeElement.id])));
await b.close();
