import puppeteer from 'puppeteer-core'; import fs from 'node:fs'; import os from 'node:os'; import path from 'node:path';
const t0 = Date.now();
const b = await puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
  userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'ff-')),
  extraPrefsFirefox: { 'media.cubeb.force_mock_context': true, 'media.autoplay.default': 0 } });
console.log('launched', Date.now() - t0, await b.version());
const p = await b.newPage();
await p.setViewport({ width: 800, height: 600 });
await p.goto('file:///work/wt/issue17/build/web-tests/web-single/index.html');
await p.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
console.log('first frame', await p.evaluate(() => bumbaPage.firstFrameMs));
await p.mouse.click(5, 5);
await p.keyboard.press('ArrowDown');
await new Promise(r => setTimeout(r, 500));
console.log(await p.evaluate(() => [bumbaPage.audio && bumbaPage.audio.state, bumbaPage.tones.length, typeof AudioWorkletNode, bumbaPage.audio && bumbaPage.audio.sampleRate]));
await b.close();
