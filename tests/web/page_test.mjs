// SPDX-License-Identifier: MIT
// The page in headless Chromium or Firefox against the headless game: keys sent to the page must
// show, screen by screen, the very pictures the headless tool makes for the same keys (the battle at
// the clock reading the page took), the page's tone entries must be the headless tone log, the audio
// it plays must hold every beep whole, at its pitch and length, also over a stalled page, the buttons
// must answer the keyboard, the recording's dialog must keep its keys from the game, the game's keys
// must never scroll the page, and the phone layouts (under Chromium's touch emulation, or Firefox's
// own touch preferences) must leave the picture uncovered, with the pad driving a menu. In Chromium
// also: installability and offline play, and a sharp canvas at real device scale factors.
//   node page_test.mjs --site DIR --tool HEADLESS-TOOL --work DIR [--single DIR] [--browser firefox]
//                      [--chromium PATH] [--firefox PATH]
// --single: the single-file page, which must play from file://.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  FIREFOX_TOUCH, FIRST_VISIT_BUDGET_KB, PAGE_BUDGET_KB, PAGE_FILES, launchChromium, launchFirefox, pageWeightKb,
  readArguments, runChecks, serve, sleep,
} from './page_site.mjs';
import { readPng } from './png.mjs';

const args = readArguments();
// Chromium by default; --browser firefox plays the page in Firefox over WebDriver BiDi.
const firefox = args.browser === 'firefox';
const chromium = args.chromium || '/usr/bin/chromium';
const work = args.work;
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });

// The game's tones as the page plays them: one ToneTick in seconds, a beep's Hz and ToneTicks.
const TONE_TICK_S = 2048 / 1193182;
const MOVE_BEEP = [349, 52];

function log(text) { console.log(text); }
function fail(text) { throw new Error(text); }

// --- the headless game ---------------------------------------------------------------------------
function headless(name, script) {
  const shots = path.join(work, name);
  fs.mkdirSync(shots, { recursive: true });
  const tones = path.join(shots, 'tones');
  const state = path.join(shots, 'state.json');
  execFileSync(args.tool, ['run', '--shots', shots, '--tones', tones, '--state', state, script]);
  return {
    explosions: JSON.parse(fs.readFileSync(state, 'utf8')).explosions.map((b) => [b.x, b.y, b.radius]),
    picture: (shot) => readPng(fs.readFileSync(path.join(shots, shot + '.png'))).rgb,
    tones: fs.readFileSync(tones, 'utf8').trim().split('\n').filter(Boolean).map((line) => {
      const [, frequency, ticks] = line.split(' ').map(Number);
      return [frequency, ticks];
    }),
  };
}

// --- the page ------------------------------------------------------------------------------------
function openBrowser(extraFlags = [], options = {}) {
  if (firefox) return launchFirefox(args.firefox || '/usr/bin/firefox-esr');
  return launchChromium(chromium, extraFlags, options);
}

// The canvas read back and the sharp scaling undone: each game pixel sampled at its centre. Runs in
// the page, on its own.
function samplePicture() {
  const box = bumbaPage.box;
  if (!box) return null;
  const canvas = bumbaPage.canvas;
  const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const out = new Array(320 * 200 * 3);
  for (let y = 0; y < 200; y++) {
    const cy = box.y + Math.floor((y + 0.5) * box.h / 200);
    for (let x = 0; x < 320; x++) {
      const cx = box.x + Math.floor((x + 0.5) * box.w / 320);
      const at = (cy * canvas.width + cx) * 4;
      const to = (y * 320 + x) * 3;
      out[to] = image[at]; out[to + 1] = image[at + 1]; out[to + 2] = image[at + 2];
    }
  }
  return out;
}

async function capture(page) {
  const data = await page.evaluate(samplePicture);
  return data && Buffer.from(data);
}

function differences(actual, expected) {
  let count = 0;
  for (let i = 0; i < expected.length; i += 3) {
    if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2]) count++;
  }
  return count;
}

function writePpm(file, rgb) { fs.writeFileSync(file, Buffer.concat([Buffer.from('P6 320 200 255\n'), rgb])); }

async function expectPicture(page, name, expected, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let actual = null;
  while (Date.now() < end) {
    actual = await capture(page);
    if (actual && differences(actual, expected) === 0) { log(`ok: ${name} is the headless picture, pixel for pixel`); return; }
    await sleep(50);
  }
  if (actual) writePpm(path.join(work, name + '.page.ppm'), actual);
  writePpm(path.join(work, name + '.expected.ppm'), expected);
  const failure = await page.evaluate(() => bumbaPage.failure);
  const sizes = await page.evaluate(() => [bumbaPage.canvas.width, bumbaPage.canvas.height, JSON.stringify(bumbaPage.box)]);
  log(`canvas ${sizes[0]} x ${sizes[1]}, picture at ${sizes[2]}`);
  fail(`${name}: ${actual ? differences(actual, expected) : 64000} of 64000 pixels differ from the headless picture` +
       (failure ? ` (the page says: ${failure})` : ''));
}

async function press(page, keys, gapMs = 40) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await sleep(gapMs);
  }
}

const repeat = (word, n) => Array(n).fill(word);

// --- sound ---------------------------------------------------------------------------------------
// Taps the page's output on the audio thread: every sample the page plays from now on, none lost.
async function tapAudio(page) {
  await page.evaluate(async () => {
    const audio = bumbaPage.audio;
    const code = 'class Tap extends AudioWorkletProcessor { process(inputs) { const c = inputs[0][0];' +
      ' this.port.postMessage(c ? c.slice() : new Float32Array(128)); return true; } }' +
      ' registerProcessor("tap", Tap);';
    if (!window.tapReady) {
      await audio.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'application/javascript' })));
      window.tapReady = true;
    }
    const tap = new AudioWorkletNode(audio, 'tap');
    window.capturedAudio = [];
    tap.port.onmessage = (event) => window.capturedAudio.push(Array.from(event.data));
    bumbaPage.master.connect(tap);
    tap.connect(audio.destination);
    window.audioTap = tap;
  });
}

// Stretches of sound, each (start, length, frequency): the page's output is exactly 0 between tones.
function sounds(samples, rate) {
  const runs = [];
  let start = -1, last = -1;
  for (let i = 0; i < samples.length; i++) {
    if (samples[i] !== 0) {
      if (start < 0) start = i;
      last = i;
    } else if (start >= 0 && i - last > 8) {
      runs.push([start, last + 1 - start]);
      start = -1;
    }
  }
  return runs.map(([begin, length]) => {
    const changes = [];
    for (let i = begin + 1; i < begin + length; i++) if ((samples[i] >= 0) !== (samples[i - 1] >= 0)) changes.push(i);
    const frequency = changes.length < 3 ? 0 : rate / (2 * (changes[changes.length - 1] - changes[0]) / (changes.length - 1));
    return { start: begin, length, frequency };
  });
}

// Stops the tap once the queued tones have played out; what it heard.
async function heardSounds(page) {
  await sleep(1500);  // the longest backlog of the tests plays out in well under a second
  const { chunks, rate } = await page.evaluate(() => {
    bumbaPage.master.disconnect(window.audioTap);
    window.audioTap.disconnect();
    window.audioTap.port.onmessage = null;
    return { chunks: window.capturedAudio, rate: bumbaPage.audio.sampleRate };
  });
  const samples = chunks.flat();
  return { samples, rate, heard: sounds(samples, rate) };
}

// Every sounding tone entry must be heard, in order, at its pitch and its length to a sample or two.
function checkBeeps(what, { samples, rate, heard }, entries) {
  const tickSamples = TONE_TICK_S * rate;
  const expected = entries.filter(([frequency]) => frequency !== 0);
  log(`audio (${what}): ${samples.length} samples at ${rate} Hz, ${heard.length} sounds, ${expected.length} expected`);
  const list = (sounds) => sounds.map((s) => `${Math.round(s.frequency)} Hz ${(s.length / tickSamples).toFixed(2)} ticks`).join(', ');
  if (heard.length !== expected.length) fail(`${what}: ${heard.length} sounds heard, not ${expected.length}: ${list(heard)}`);
  expected.forEach(([frequency, ticks], i) => {
    const sound = heard[i];
    if (Math.abs(sound.frequency - frequency) > 2) fail(`${what}: sound ${i + 1} is at ${sound.frequency.toFixed(1)} Hz, not ${frequency}`);
    if (Math.abs(sound.length - ticks * tickSamples) > 2) {
      fail(`${what}: sound ${i + 1} lasts ${sound.length} samples, not ${ticks} ticks (${(ticks * tickSamples).toFixed(1)})`);
    }
  });
  log(`ok: ${what}: all ${expected.length} beeps heard, each at its pitch and length`);
}

async function checkAudio(page, expectedTones) {
  const captured = await heardSounds(page);
  const peak = captured.samples.reduce((max, s) => Math.max(max, Math.abs(s)), 0);
  // -14 dBFS is 0.1995; a band-limited square wave overshoots its level by up to 18 % at the edges.
  if (peak < 0.19 || peak > 0.25) fail(`the beeps peak at ${peak.toFixed(3)}, not at -14 dBFS (0.200)`);
  checkBeeps('the menu walk', captured, expectedTones);
  log(`ok: the beeps peak at ${peak.toFixed(3)} (-14 dBFS plus the square wave's edge overshoot)`);
}

// Holds the page's only thread as a busy page would.
async function stall(page, ms) {
  await page.evaluate((length) => { const end = performance.now() + length; while (performance.now() < end); }, ms);
}

// Five quick presses, then the page's thread held up: the beeps waiting their turn sound late, whole;
// and keys taken right at the end of a stall sound whole too.
async function stallSession(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  await page.mouse.click(5, 5);
  await page.waitForFunction(() => bumbaPage.audio && bumbaPage.audio.state === 'running', { timeout: 5000 });
  for (const ms of [300, 600]) {
    await tapAudio(page);
    await press(page, ['ArrowDown', 'ArrowUp', 'ArrowDown', 'ArrowUp', 'ArrowDown'], 5);
    await stall(page, ms);
    checkBeeps(`five presses over a ${ms} ms stall`, await heardSounds(page), repeat(MOVE_BEEP, 5));
  }
  // A key taken at the end of a stall, before the browser has passed the page the audio clock's
  // new reading (Firefox does so between tasks only): the page's last reading, older still, must
  // not be taken for the present, or the beep is handed on for a time already played.
  await tapAudio(page);
  for (let n = 0; n < 4; n++) {
    await page.evaluate((length) => {
      const end = performance.now() + length;
      while (performance.now() < end);
      window.dispatchEvent(new KeyboardEvent('keydown', { code: 'ArrowDown', key: 'ArrowDown', cancelable: true }));
    }, 300);
    await sleep(200);
  }
  checkBeeps('four presses each at the end of a 300 ms stall', await heardSounds(page), repeat(MOVE_BEEP, 4));
  await page.close();
}

// --- the sessions --------------------------------------------------------------------------------
async function keyboardSession(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  page.on('pageerror', (error) => log('page error: ' + error.message));
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  const firstFrameMs = await page.evaluate(() => bumbaPage.firstFrameMs);
  log(`first frame ${firstFrameMs.toFixed(1)} ms after navigation`);

  const beforeBattle = 'shot:menu down down up enter enter down enter shot:settings esc up ' +
    'down down down enter shot:log1 down shot:log2 down shot:log3 down shot:log4 down shot:log5 down shot:log6 esc';
  const early = headless('early', beforeBattle);
  await expectPicture(page, 'menu', early.picture('menu'));

  // A page taller than the window: the game's keys must not scroll it.
  await page.evaluate(() => {
    const spacer = document.createElement('div');
    spacer.style.height = '300vh';
    document.body.appendChild(spacer);
    window.scrollTo(0, 0);
  });
  // Sound starts with the first click; from then on the page's output is captured.
  await page.mouse.click(5, 5);
  await page.waitForFunction(() => bumbaPage.audio && bumbaPage.audio.state === 'running', { timeout: 5000 });
  await tapAudio(page);

  await press(page, ['ArrowDown', 'ArrowDown'], 30);  // quicker than a beep: the second waits in the queue
  await press(page, ['ArrowUp', 'Enter', 'Enter', 'ArrowDown', 'Enter']);
  await expectPicture(page, 'settings', early.picture('settings'));
  await page.click('#shot');  // the screenshot button: the exact 320 x 200 picture
  await page.waitForFunction(() => bumbaPage.lastShot !== null, { timeout: 5000 });
  const shot = readPng(Buffer.from(await page.evaluate(async () => Array.from(new Uint8Array(await bumbaPage.lastShot.arrayBuffer())))));
  if (shot.width !== 320 || shot.height !== 200 || differences(shot.rgb, early.picture('settings')) !== 0) {
    fail(`the screenshot is not the settings picture (${shot.width} x ${shot.height})`);
  }
  log('ok: the screenshot button gives the 320 x 200 picture exactly');

  await press(page, ['Escape', 'ArrowUp', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']);
  await expectPicture(page, 'change log page 1', early.picture('log1'));
  for (let n = 2; n <= 6; n++) {
    await press(page, ['ArrowDown']);
    await expectPicture(page, `change log page ${n <= 5 ? n : '1 again'}`, early.picture('log' + n));
  }
  await press(page, ['Escape']);
  await expectPicture(page, 'menu after the change log', early.picture('menu'));
  // The headless game's tone log of the same walk, every tone given time to sound.
  const walkTones = headless('walk', `${beforeBattle} wait:3000`).tones;
  await checkAudio(page, walkTones);

  // The battle's sounds from here on.
  await tapAudio(page);
  await press(page, ['Enter']);
  await page.waitForFunction(() => bumbaPage.clocks.length > 0, { timeout: 5000 });
  const clock = await page.evaluate(() => bumbaPage.clocks[0]);
  log(`battle clock ${clock}`);
  // The keypad's arrows for the angle (Num Lock off), the cursor keys for the speed.
  const aim = [...repeat('up', 45), ...repeat('right', 30)].join(' ');
  // The headless game first lets the menu's last beep play out (game time runs on while it sounds),
  // so its clock reads at the battle's start exactly what the page's did.
  const whole = headless('whole', `${beforeBattle} wait:1000 clock:${clock} enter ${aim} enter shot:battle wait:3000 esc esc shot:credits wait:3000 char:32`);
  await sleep(300);
  await press(page, [...repeat('Numpad8', 45), ...repeat('ArrowRight', 30)], 25);
  await press(page, ['Enter']);
  await expectPicture(page, 'battle after a shot', whole.picture('battle'));
  await sleep(3000);  // every tone queued so far starts sounding, here as in the headless game
  await press(page, ['Escape', 'Escape']);
  await expectPicture(page, 'credits', whole.picture('credits'));
  checkBeeps('the battle', await heardSounds(page), whole.tones.slice(walkTones.length));
  await sleep(1500);
  await press(page, [' ']);
  await page.waitForFunction(() => bumbaPage.finished !== null || bumbaPage.failure !== null, { timeout: 10000 });
  const end = await page.evaluate(() => ({
    finished: bumbaPage.finished, failure: bumbaPage.failure, message: document.getElementById('end-text').textContent,
    again: document.activeElement.id === 'again' && document.getElementById('end-box').open ? 'shown' : 'none',
    tones: bumbaPage.tones, scrollY: window.scrollY,
    scrollable: document.documentElement.scrollHeight - window.innerHeight,
  }));
  if (end.failure !== null || end.finished !== 0) fail(`the game did not end well: ${end.failure ?? end.finished}`);
  if (end.message !== 'Игра окончена' || end.again === 'none') fail(`the page says "${end.message}" and does not offer another`);
  log(`ok: after the credits a key ends the game; the page says "${end.message}" and offers to play again`);

  const expectedTones = whole.tones;
  const same = end.tones.length === expectedTones.length &&
    end.tones.every(([f, t], i) => f === expectedTones[i][0] && t === expectedTones[i][1]);
  if (!same) {
    const at = end.tones.findIndex(([f, t], i) => !expectedTones[i] || f !== expectedTones[i][0] || t !== expectedTones[i][1]);
    fs.writeFileSync(path.join(work, "page.tones"), end.tones.map((t) => t.join(" ")).join("\n") + "\n");
    fail(`the page played ${end.tones.length} tone entries, the headless game ${expectedTones.length}; first difference at ${at}`);
  }
  log(`ok: the page's ${end.tones.length} tone entries are the headless tone log`);
  if (end.scrollable < 1000) fail('the page was not made taller than the window');
  if (end.scrollY !== 0) fail(`the game's keys scrolled the page to ${end.scrollY}`);
  log(`ok: ${end.scrollable} px to scroll, and the game's keys scrolled none of them`);
  // After the end, Enter plays again: the page starts afresh at the main menu.
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  await expectPicture(page, 'menu after Enter at the end', early.picture('menu'));
  await page.close();
}

// The buttons by keyboard alone: Tab and Shift+Tab move through them and never reach the game;
// Enter and Space press the focused one and give the focus and the keys back to the game. The sound
// button's choice is said in the live region and kept for the next visit.
async function keyboardButtonsSession(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  const expected = headless('buttons', 'shot:menu down shot:moved');
  const order = [];
  for (let i = 0; i < 3; i++) { await page.keyboard.press('Tab'); order.push(await focused()); }
  if (order.join(' ') !== 'mute full shot') fail(`Tab goes through ${order.join(', ')}, not the sound, full screen and screenshot buttons`);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  if (await focused() !== 'full') fail(`Shift+Tab from the screenshot button goes to ${await focused()}`);
  await page.keyboard.press('Tab');
  await page.keyboard.press(' ');  // the screenshot button
  await page.waitForFunction(() => bumbaPage.lastShot !== null, { timeout: 5000 });
  if (await focused() !== 'screen') fail(`after Space on a button the focus is on ${await focused()}, not the game`);
  const shotSaid = await page.evaluate(() => document.getElementById('message').textContent);
  if (!/^Снимок сохранён: bumbarabanovka-\d{8}-\d{6}\.png$/.test(shotSaid)) fail(`after a screenshot the page says "${shotSaid}"`);
  await page.focus('#mute');
  await page.keyboard.press('Enter');
  const muted = () => page.evaluate(() => [bumbaPage.muted, document.getElementById('mute').getAttribute('aria-pressed'),
    document.getElementById('message').textContent]);
  const off = await muted();
  if (!off[0] || off[1] !== 'false' || off[2] !== 'Звук выключен') fail(`Enter on the sound button: ${off.join(', ')}`);
  if (await focused() !== 'screen') fail(`after Enter on a button the focus is on ${await focused()}, not the game`);
  await expectPicture(page, 'menu after the buttons were pressed by keys', expected.picture('menu'));
  await page.keyboard.press('ArrowDown');
  await expectPicture(page, 'menu moved by the first key after the buttons', expected.picture('moved'));
  log(`ok: Tab and Shift+Tab move through the buttons, Enter and Space press them, then the focus and the keys are the game's; "${shotSaid}"`);
  await page.reload();
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  if (!(await muted())[0]) fail('the sound turned off is on again after a reload');
  await page.click('#mute');
  const on = await muted();
  if (on[0] || on[2] !== 'Звук включён') fail(`the sound button after a reload: ${on.join(', ')}`);
  await page.reload();
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  if ((await muted())[0]) fail('the sound turned on again is off after a reload');
  log('ok: the sound on or off is said and remembered across reloads');
  await page.close();
}

// The recording's dialog by keyboard alone, in a battle: Tab to Share and Enter open it; keys typed
// in it (cursor keys, Enter, a letter) reach no game; Esc closes it without reaching the game (it
// would end the battle), and the focus is the game's again: the next shot's explosion and picture
// are the headless ones for the keys outside the dialog.
async function dialogKeysSession(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  await press(page, ['Enter']);
  await page.waitForFunction(() => bumbaPage.clocks.length > 0, { timeout: 5000 });
  const clock = await page.evaluate(() => bumbaPage.clocks[0]);
  await sleep(300);
  await press(page, repeat('ArrowUp', 5));
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  await press(page, repeat('Tab', 4));
  if (await focused() !== 'share') fail(`four Tabs lead to ${await focused()}, not the share button`);
  await press(page, ['Enter']);
  await page.waitForFunction(() => document.getElementById('recording').open && bumbaPage.lastLink !== null, { timeout: 5000 });
  await press(page, ['ArrowUp', 'ArrowLeft', 'ArrowDown', 'Enter', 'KeyA', 'F1']);
  await press(page, ['Escape']);
  const after = await page.evaluate(() => [document.getElementById('recording').open, document.activeElement.id]);
  if (after[0] || after[1] !== 'screen') fail(`after Esc the dialog is ${after[0] ? 'open' : 'closed'}, the focus on ${after[1]}`);
  await press(page, ['Enter']);
  const shot = headless('dialog-keys', `wait:1000 clock:${clock} enter up up up up up enter shot:shot`);
  await expectPicture(page, 'the shot after the dialog was opened and closed by keys', shot.picture('shot'));
  sameExplosions('the shot after the dialog', await page.evaluate(() => bumbaPage.explosions), shot.explosions);
  log('ok: Tab to Share, Enter, keys in the dialog, Esc: the dialog closed, no key of it reached the battle');
  await page.close();
}

// The game in words for a screen reader: after a walk through the menu, the settings, a battle of
// five shots with the help opened, and the end, the live region holds exactly the lines the
// headless tool prints for the same keys (run --describe), in both languages; every key more than
// half a second after the last, so that none waits. A held key is said at most twice a second,
// and its last line always.
function describedLines(name, script) {
  const file = path.join(work, name + '.state.json');
  return execFileSync(args.tool, ['run', '--describe', '--state', file, script], { encoding: 'utf8' })
    .split('\n').filter(Boolean);
}

async function liveRegionSession(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  const said = () => page.evaluate(() => Array.from(document.querySelectorAll('#said p'), (p) => p.textContent));
  for (const language of ['ru', 'en']) {
    await page.goto(`${url}?lang=${language}`);
    await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
    const step = async (keys, ms = 700) => {
      for (const key of keys) { await page.keyboard.press(key); await sleep(ms); }
    };
    await sleep(700);
    await step(['ArrowDown', 'Enter', 'ArrowDown', 'ArrowDown', 'Escape', 'ArrowUp', 'Enter']);
    await page.waitForFunction(() => bumbaPage.clocks.length > 0, { timeout: 5000 });
    const clock = await page.evaluate(() => bumbaPage.clocks[0]);
    const shots = [['ArrowUp', 'ArrowUp', 'ArrowRight', 'ArrowRight', 'ArrowRight'], ['F1', 'Escape', 'ArrowRight'],
      ['ArrowUp'], [], ['ArrowLeft']];
    let tokens = '';
    for (const aim of shots) {
      await step(aim);
      await step(['Enter'], 4500);  // the flight and its explosion
      tokens += aim.map((key) => ({ ArrowUp: 'up', ArrowLeft: 'left', ArrowRight: 'right', F1: 'f1', Escape: 'esc' })[key])
        .join(' ') + ' enter wait:4500 ';
    }
    await step(['Enter', 'Escape']);  // the out-of-shells box, the credits
    await step([' ']);
    await page.waitForFunction(() => bumbaPage.finished !== null, { timeout: 10000 });
    const expected = describedLines(`said-${language}`, `lang:${language} down enter down down esc up wait:1000 ` +
      `clock:${clock} enter ${tokens}enter esc char:32`);
    const [described, region] = [await page.evaluate(() => bumbaPage.descriptions), await said()];
    for (const [what, lines] of [['the lines the page was given', described], ['the live region', region]]) {
      if (JSON.stringify(lines) !== JSON.stringify(expected)) {
        const at = expected.findIndex((line, i) => lines[i] !== line);
        fail(`${language}: ${what} (${lines.length} lines) differ from run --describe (${expected.length}) at ${at}: ` +
             `"${lines[at]}" / "${expected[at]}"`);
      }
    }
    if (!expected.some((line) => / (burst|разорвался) /.test(line))) fail(`${language}: no burst was said`);
    log(`ok: ${language}: the live region says the ${expected.length} lines of run --describe, ` +
        `"${expected[expected.length - 2].slice(0, 60)}..." among them`);
  }
  // A held key in battle: twelve repeats in a third of a second, said at most once a half second.
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  await page.keyboard.press('Enter');
  await sleep(1000);
  const before = [(await page.evaluate(() => bumbaPage.descriptions)).length, (await said()).length];
  await press(page, repeat('ArrowUp', 12), 25);
  await sleep(1200);
  const lines = await page.evaluate(() => bumbaPage.descriptions);
  const region = await said();
  const given = lines.length - before[0], spoken = region.length - before[1];
  if (given < 6 || spoken > 3 || region[region.length - 1] !== lines[lines.length - 1]) {
    fail(`a held key: ${given} lines given, ${spoken} said, the last "${region[region.length - 1]}"`);
  }
  log(`ok: a held key gave ${given} lines and the live region said ${spoken}, the last one last`);
  await page.close();
}

// The page in English: ?lang=en shows every screen as the headless tool makes it with lang:en; the
// language button starts the game again in the other language, and the page remembers the choice.
async function languageSession(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  const started = async (address) => {
    await page.goto(address);
    await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  };
  await started(url + '?lang=en');
  // The keys of each screen before the battle, as the page takes them and as the headless tool does.
  const screens = [
    [[], '', 'menu'], [['ArrowDown', 'Enter'], 'down enter', 'settings'], [['Enter'], 'enter', 'tank2'],
    [['Enter'], 'enter', 'tank3'], [['Enter', 'ArrowDown', 'Enter'], 'enter down enter', 'shell2'],
    [['Enter'], 'enter', 'shell3'], [['Enter'], 'enter', 'shell4'],
    [['Enter', 'ArrowDown', 'Enter'], 'enter down enter', 'fence2'], [['Enter'], 'enter', 'fence3'],
    [['Enter', 'ArrowDown', 'Enter'], 'enter down enter', 'sound-off'],
    [['Enter', 'Escape', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter'], 'enter esc down down down enter', 'notes1'],
    [['ArrowDown'], 'down', 'notes2'], [['ArrowDown'], 'down', 'notes3'], [['ArrowDown'], 'down', 'notes4'],
    [['ArrowDown'], 'down', 'notes5'],
  ];
  const beforeBattle = 'lang:en ' + screens.map(([, tokens, name]) => `${tokens} shot:${name}`).join(' ');
  const early = headless('english-early', beforeBattle);
  for (const [keys, , name] of screens) {
    await press(page, keys);
    await expectPicture(page, `English ${name}`, early.picture(name));
  }
  await press(page, ['Escape', 'Enter']);
  await page.waitForFunction(() => bumbaPage.clocks.length > 0, { timeout: 5000 });
  const clock = await page.evaluate(() => bumbaPage.clocks[0]);
  const aim = [...repeat('up', 45), ...repeat('right', 30)].join(' ');
  const battle = headless('english-battle', `${beforeBattle} esc wait:1000 clock:${clock} enter ${aim} shot:battle ` +
    'enter shot:shot1 f1 shot:help esc enter enter enter enter shot:out esc enter esc shot:credits');
  await sleep(300);
  await press(page, [...repeat('ArrowUp', 45), ...repeat('ArrowRight', 30)], 25);
  await expectPicture(page, 'English battle', battle.picture('battle'));
  await press(page, ['Enter']);
  await expectPicture(page, 'English battle after a shot', battle.picture('shot1'));
  await press(page, ['F1']);
  await expectPicture(page, 'English help page', battle.picture('help'));
  await press(page, ['Escape']);
  for (let shell = 2; shell <= 5; shell++) {
    await sleep(300);
    await press(page, ['Enter']);
    await sleep(4500);  // the flight and its explosion
  }
  await expectPicture(page, 'English out-of-shells box', battle.picture('out'));
  await press(page, ['Escape', 'Enter', 'Escape']);
  await expectPicture(page, 'English credits', battle.picture('credits'));
  log('ok: in English every screen of the page is the headless one');

  // The button: the game again in Russian, remembered for the next visit without ?lang=.
  const russian = headless('russian-menu', 'shot:menu');
  await started(url + '?lang=en');
  await page.click('#more');
  if (await page.$eval('#lang', (button) => button.textContent) !== 'In Russian (RU)') fail('the English page offers no Russian');
  await Promise.all([page.waitForNavigation(), page.click('#lang')]);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  await expectPicture(page, 'menu after the language button', russian.picture('menu'));
  if (!page.url().endsWith('?lang=ru')) fail(`the button led to ${page.url()}`);
  await page.click('#more');
  await Promise.all([page.waitForNavigation(), page.click('#lang')]);
  await started(url);
  await expectPicture(page, 'menu of a later visit, in the language chosen', early.picture('menu'));
  if (await page.evaluate(() => document.documentElement.lang) !== 'en') fail('the English page is not marked lang="en"');
  await page.evaluate(() => localStorage.removeItem('bumbarabanovka-lang'));
  await started(url);
  await expectPicture(page, 'menu of a visit with nothing chosen', russian.picture('menu'));
  log('ok: the language button switches and the page remembers it; Russian without a choice');
  await page.close();
}

// The game's own menu (F10, or the page's button): its pictures are the headless ones; the language
// switched in it during a battle gives the English battle of the same keys, which goes on; the
// volume and mute reach the sound at once; every choice and the Settings screen's are kept for the
// next visit, whose recording names the settings.
async function menuSession(browser, url) {
  const page = await openPage(browser, url);
  const first = await page.evaluate(() => localStorage.getItem('bumbarabanovka-choices'));
  if (first !== null && JSON.parse(first).settings !== undefined && JSON.parse(first).settings.join() !== '1,1,1,1') {
    fail(`a first visit starts with ${first} kept`);
  }
  const pictures = headless('menu-pictures', 'f10 shot:options down down down down down down enter shot:keys');
  await press(page, ['F10']);
  await expectPicture(page, 'the menu of F10', pictures.picture('options'));
  await press(page, [...repeat('ArrowDown', 6), 'Enter']);
  await expectPicture(page, 'the page of keys', pictures.picture('keys'));
  await press(page, ['Escape', 'Escape']);
  await page.click('#more');
  await page.click('#options');
  await expectPicture(page, 'the menu of the page\'s button', pictures.picture('options'));
  // The volume down five steps, then muted: the page's level follows at once and is kept.
  await press(page, ['ArrowDown', ...repeat('ArrowLeft', 5)]);
  await page.waitForFunction(() => bumbaPage.volume === 50, { timeout: 5000 });
  await press(page, ['ArrowDown', 'Enter']);
  await page.waitForFunction(() => bumbaPage.muted === true, { timeout: 5000 });
  if (await page.$eval('#mute', (button) => button.getAttribute('aria-pressed')) !== 'false') {
    fail('muted in the menu, the sound button still says on');
  }
  await press(page, ['Enter', 'Escape']);  // sound on again, the menu closed
  await page.waitForFunction(() => bumbaPage.muted === false, { timeout: 5000 });
  // The Settings screen's tank 2, then a battle switched to English in the menu while aiming.
  await press(page, ['ArrowDown', 'Enter', 'Enter', 'Escape', 'ArrowUp', 'Enter']);
  await page.waitForFunction(() => bumbaPage.clocks.length > 0, { timeout: 5000 });
  const clock = await page.evaluate(() => bumbaPage.clocks[0]);
  const battle = headless('menu-battle', `down enter enter esc up wait:1000 clock:${clock} enter ` +
    'up up up up up right right f10 enter esc shot:english enter wait:4000 shot:shot1');
  await sleep(300);
  await press(page, ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowRight', 'ArrowRight']);
  await press(page, ['F10', 'Enter', 'Escape']);
  await expectPicture(page, 'the battle switched to English in the menu', battle.picture('english'));
  await press(page, ['Enter']);
  await expectPicture(page, 'the English battle after a shot', battle.picture('shot1'), 20000);
  sameExplosions('the shot after the switch', battle.explosions, await page.evaluate(() => bumbaPage.explosions));
  const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('bumbarabanovka-choices')));
  if (kept.volume !== 50 || JSON.stringify(kept.settings) !== '[2,1,1,1]') fail(`the page kept ${JSON.stringify(kept)}`);
  if (await page.evaluate(() => localStorage.getItem('bumbarabanovka-sound')) !== 'on') fail('the sound on again is not kept');
  if (await page.evaluate(() => localStorage.getItem('bumbarabanovka-lang')) !== 'en') fail('the language is not kept');
  log('ok: the menu in the page: its pictures, the language in a battle, the volume, mute, all kept');
  // The next visit: English, tank 2, and its recording names the settings.
  await page.reload();
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  const next = headless('menu-next', 'lang:en settings:2,1,1,1 shot:menu');
  await expectPicture(page, 'the English menu of the next visit', next.picture('menu'));
  const recording = await page.evaluate(() => bumbaPage.recordingText());
  if (!/\nlang:en\nsettings:2,1,1,1\n/.test(recording)) fail(`the next visit's recording starts ${JSON.stringify(recording.slice(0, 200))}`);
  if (await page.evaluate(() => bumbaPage.volume) !== 50) fail('the volume was not kept');
  log('ok: the next visit plays in the language, the volume and the settings kept, and its recording says them');
  await page.evaluate(() => localStorage.clear());
  await page.close();
}

// The page hidden or left (the browser's events, as another tab or window would cause them), with
// "pause on focus loss" on in the game's menu: the game and its sound stand still in a shell's
// flight and go on from there when the player is back, the shot and every tone the headless one;
// the choice is kept for the next visit, a freeze of the player's own outlasts the return, and
// with the choice off the page plays on.
async function leave(page, how, away) {
  await page.evaluate((how, away) => {
    if (how === 'hidden') {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => away });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (away ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    } else {
      window.dispatchEvent(new FocusEvent(away ? 'blur' : 'focus'));
    }
  }, how, away);
}

// The game goes on once the sound does (a moment after the freeze ends): keys before are lost.
async function goneOn(page) {
  await page.waitForFunction(() => document.getElementById('message').textContent === '', { timeout: 5000 });
}

async function standsStill(page, name) {
  const before = await capture(page);
  const heard = await page.evaluate(() => window.capturedAudio.length);
  await press(page, ['ArrowUp', 'Enter'], 200);  // lost while frozen, as in the window
  await sleep(600);
  const state = await page.evaluate(() => [bumbaPage.audio.state, window.capturedAudio.length,
    document.getElementById('message').textContent]);
  if (!before.equals(await capture(page))) fail(`${name}: the game moved on while frozen`);
  if (state[0] === 'running' || state[1] !== heard) fail(`${name}: the sound ran on while frozen (${state[0]})`);
  if (state[2] !== 'Пауза') fail(`${name}: the page says "${state[2]}", not that it is paused`);
  return before;
}

async function focusSession(browser, url) {
  const page = await openPage(browser, url);
  await page.mouse.click(5, 5);
  await page.waitForFunction(() => bumbaPage.audio && bumbaPage.audio.state === 'running', { timeout: 5000 });
  await press(page, ['F10', ...repeat('ArrowDown', 4), 'Enter', 'Escape']);
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('bumbarabanovka-choices') || '{}').pause === true,
    { timeout: 5000 });
  await sleep(300);
  await press(page, ['Enter']);
  await page.waitForFunction(() => bumbaPage.clocks.length > 0, { timeout: 5000 });
  const clock = await page.evaluate(() => bumbaPage.clocks[0]);
  const aim = [...repeat('up', 45), ...repeat('right', 30)].join(' ');
  const aimed = `f10 down down down down enter esc wait:1000 clock:${clock} enter ${aim} wait:1000`;
  const before = headless('focus-aimed', aimed).tones.length;
  const battle = headless('focus-battle', `${aimed} enter wait:4000 shot:shot1 down down enter wait:4000 shot:shot2`);
  await sleep(300);
  await press(page, [...repeat('ArrowUp', 45), ...repeat('ArrowRight', 30)], 25);
  await sleep(1000);
  await tapAudio(page);  // the shots' sounds from here on
  for (const [shot, how] of [['shot1', 'hidden'], ['shot2', 'blur']]) {
    if (shot === 'shot2') await press(page, ['ArrowDown', 'ArrowDown'], 60);
    await press(page, ['Enter'], 0);
    await sleep(400);
    await leave(page, how, true);
    const frozenAt = await standsStill(page, `${how} in a flight`);
    if (differences(frozenAt, battle.picture(shot)) === 0) fail(`${how}: the shell had landed before the freeze`);
    await leave(page, how, false);
    await expectPicture(page, `${shot} after the page was ${how} in its flight`, battle.picture(shot));
  }
  await sleep(2500);
  sameExplosions('the shots frozen in their flights', await page.evaluate(() => bumbaPage.explosions), battle.explosions);
  checkBeeps('the shots frozen in their flights', await heardSounds(page), battle.tones.slice(before));
  const tones = await page.evaluate(() => bumbaPage.tones);
  if (JSON.stringify(tones) !== JSON.stringify(battle.tones)) {
    fail(`the page played ${JSON.stringify(tones)}, the headless game ${JSON.stringify(battle.tones)}`);
  }
  log('ok: hidden or left in a flight, the game and its sound stand still and go on to the headless shot');

  // The next visit keeps the choice; the player's own freeze stays over a return; off, it plays on.
  await page.reload();
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  await page.mouse.click(5, 5);
  await page.waitForFunction(() => bumbaPage.audio && bumbaPage.audio.state === 'running', { timeout: 5000 });
  await tapAudio(page);
  const menu = headless('focus-menu', 'down shot:down down shot:twice f10 down down down down enter esc down shot:off');
  await leave(page, 'hidden', true);
  await standsStill(page, 'hidden on the next visit');
  await leave(page, 'hidden', false);
  await goneOn(page);
  await press(page, ['ArrowDown']);
  await expectPicture(page, 'the menu after the return', menu.picture('down'));
  await press(page, ['Pause']);
  await leave(page, 'blur', true);
  await leave(page, 'blur', false);
  await standsStill(page, 'frozen by the player, back');
  await press(page, ['Pause']);
  await goneOn(page);
  await press(page, ['ArrowDown']);
  await expectPicture(page, 'the menu after Pause again', menu.picture('twice'));
  // Frozen and unfrozen under the game's menu, which holds the sound while it is open.
  await press(page, ['F10', ...repeat('ArrowDown', 4), 'Enter', 'Pause', 'Pause']);
  await goneOn(page);
  await sleep(300);
  const underMenu = await page.evaluate(() => bumbaPage.audio.state);
  if (underMenu === 'running') fail('unfrozen under the game\'s menu, the sound runs on while the menu is open');
  await press(page, ['Escape']);
  await leave(page, 'hidden', true);
  await press(page, ['ArrowDown']);
  await expectPicture(page, 'the menu played on hidden with the choice off', menu.picture('off'));
  await leave(page, 'hidden', false);
  if (await page.evaluate(() => JSON.parse(localStorage.getItem('bumbarabanovka-choices')).pause) !== false) {
    fail('the choice turned off is not kept');
  }
  log('ok: the choice is kept for the next visit, the player\'s own freeze outlasts a return, and off the page plays on');
  await page.close();

  // A replay frozen goes on from where it stood, not from where it would be by then.
  const link = execFileSync(args.tool, ['link', '--base', url, '@' + path.join(here, 'window_battle.script')],
    { encoding: 'utf8' }).trim();
  const watched = await openPage(browser, link);
  await watched.waitForFunction(() => bumbaPage.replay.playing && bumbaPage.viewer.lengthMs > 0, { timeout: 10000 });
  await sleep(1500);
  const position = () => watched.evaluate(() => bumbaPage.viewer.positionMs);
  await press(watched, ['Pause']);
  await sleep(300);
  const frozenAt = await position();
  await sleep(2500);
  if (await position() !== frozenAt) fail('a frozen replay moved on');
  await press(watched, ['Pause']);
  await goneOn(watched);
  await sleep(300);
  const goneOnAt = await position();
  if (goneOnAt - frozenAt > 1500) fail(`a replay frozen at ${frozenAt} ms went on at ${goneOnAt} ms`);
  log(`ok: a replay frozen at ${frozenAt} ms for 2.5 s goes on from there (${goneOnAt} ms)`);
  await watched.close();
}

// A phone's screen, upright or on its side: the picture as large as the issue's sizes ask, nothing
// to scroll, the pad of seven keys whole on the screen, every button at least 48 x 48 (on its side
// the pad's keys grow taller into the room beside the picture), and no element of the page over the
// picture, before the first tap or after it: the screen shows the menu's key hints, every pixel of
// the headless picture. The recording's dialog opened and closed moves neither the picture nor the pad.
const phones = [
  { width: 320, height: 568, minWidth: 300, minHeight: 225, minPad: 48 },
  { width: 360, height: 640, minWidth: 340, minHeight: 0, minPad: 48 },
  { width: 390, height: 844, minWidth: 360, minHeight: 0, minPad: 48 },
  { width: 844, height: 390, minWidth: 0, minHeight: 0.9 * 390, minPad: 72 },
];

// Where the picture, the buttons and every other box of the page lie, in CSS px.
function measureLayout() {
  const stage = bumbaPage.canvas.getBoundingClientRect();
  const box = bumbaPage.box, ratio = window.devicePixelRatio;
  const picture = { left: stage.left + box.x / ratio, top: stage.top + box.y / ratio,
    right: stage.left + (box.x + box.w) / ratio, bottom: stage.top + (box.y + box.h) / ratio };
  const over = (r) => r.width * r.height > 1 && r.left < picture.right && r.right > picture.left &&
    r.top < picture.bottom && r.bottom > picture.top;
  const buttons = Array.from(document.querySelectorAll('button')).filter((b) => b.offsetParent)
    .map((b) => {
      const r = b.getBoundingClientRect();
      return { code: b.dataset.code || b.id, pad: !!b.dataset.code, x: r.left + r.width / 2, y: r.top + r.height / 2,
        w: r.width, h: r.height, inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight };
    });
  // Every shown element that is not the picture's own or a box holding it.
  const covering = Array.from(document.body.querySelectorAll('*'))
    .filter((e) => !e.contains(bumbaPage.canvas) && e.getClientRects().length > 0 && over(e.getBoundingClientRect()))
    .map((e) => e.id || e.tagName + (e.dataset.code ? ' ' + e.dataset.code : ''));
  const root = document.documentElement;
  return { picture, ratio, box, size: { w: box.w / ratio, h: box.h / ratio }, buttons, covering,
    stage: [stage.left, stage.top], scroll: [root.scrollWidth - innerWidth, root.scrollHeight - innerHeight, innerWidth, innerHeight] };
}

// The phones' device pixel ratio. Chromium's emulated ratio, where the browser's own differs,
// resamples a canvas whose CSS box is not a whole number of CSS px (390 x 292.5 at 390 x 844) by
// a fraction of a pixel, blending every row a little into the next; at its own ratio it shows the
// canvas one to one. So Chromium plays the phones in a browser whose own ratio is this one.
const PHONE_RATIO = 2;

// The screen's pixels at each game pixel's centre, from a screenshot of the page: with nothing
// over the picture, every one is the headless picture's (the sound notice that once lay over the
// key hints changed 12 % of them).
async function screenPicture(page, layout) {
  const screen = readPng(Buffer.from(await page.screenshot({ type: 'png' })));
  const { box, ratio, stage } = layout;
  const left = Math.round(stage[0] * ratio), top = Math.round(stage[1] * ratio);
  const out = Buffer.alloc(320 * 200 * 3);
  for (let y = 0; y < 200; y++) {
    const sy = top + box.y + Math.floor((y + 0.5) * box.h / 200);
    for (let x = 0; x < 320; x++) {
      const sx = left + box.x + Math.floor((x + 0.5) * box.w / 320);
      screen.rgb.copy(out, (y * 320 + x) * 3, (sy * screen.width + sx) * 3, (sy * screen.width + sx) * 3 + 3);
    }
  }
  return out;
}

const rectsOf = (layout) => JSON.stringify([layout.picture, layout.buttons.filter((b) => b.pad)]);

async function phoneLayout(page, phone, menu) {
  await page.setViewport({ width: phone.width, height: phone.height, deviceScaleFactor: PHONE_RATIO, isMobile: true, hasTouch: true });
  await page.goto(page.url());
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  if (!(await page.evaluate(() => document.body.classList.contains('touch')))) fail('the page does not see a touch screen');
  // Settled: the canvas has its box's size in device pixels and the picture shown was drawn for it.
  const settled = () => page.waitForFunction(() => {
    const canvas = bumbaPage.canvas, r = canvas.getBoundingClientRect(), ratio = devicePixelRatio, box = bumbaPage.box;
    return box !== null && box.canvas[0] === canvas.width && box.canvas[1] === canvas.height &&
      canvas.width === Math.round(r.right * ratio) - Math.round(r.left * ratio) &&
      canvas.height === Math.round(r.bottom * ratio) - Math.round(r.top * ratio);
  }, { timeout: 5000 });
  await settled();
  const name = `${phone.width} x ${phone.height}`;
  const layout = await page.evaluate(measureLayout);
  const { w, h } = layout.size;
  if (w < phone.minWidth || h < phone.minHeight) fail(`${name}: the picture is ${w} x ${h} CSS px`);
  if (layout.scroll[0] > 0 || layout.scroll[1] > 0 || layout.scroll[2] !== phone.width || layout.scroll[3] !== phone.height) {
    fail(`${name}: the page scrolls (${layout.scroll.join(', ')})`);
  }
  const pad = layout.buttons.filter((b) => b.pad);
  if (pad.length !== 7) fail(`${name}: ${pad.length} keys of the on-screen pad shown, not 7`);
  for (const b of layout.buttons) {
    if (!b.inside) fail(`${name}: the ${b.code} button is not wholly on the screen`);
    if (b.w < 48 || b.h < 48 || (b.pad && b.h < phone.minPad)) fail(`${name}: the ${b.code} button is ${b.w} x ${b.h} px`);
  }
  const rows = new Set(layout.buttons.filter((b) => !b.pad).map((b) => b.y));
  if (phone.width < phone.height && rows.size !== 1) fail(`${name}: the buttons stand in ${rows.size} rows`);
  // Before the first tap and after it (the sound starts then), nothing lies over the picture.
  const shown = [];
  for (const when of ['before the first tap', 'after the first tap']) {
    const now = await page.evaluate(measureLayout);
    if (now.covering.length > 0) fail(`${name}: ${now.covering.join(', ')} over the picture ${when}`);
    const onScreen = await screenPicture(page, now);
    const off = differences(onScreen, menu);
    if (off > 0) {
      writePpm(path.join(work, `phone-${phone.width}x${phone.height}.screen.ppm`), onScreen);
      fail(`${name}: ${off} pixels of the menu on the screen are not the headless ones ${when}`);
    }
    shown.push(rectsOf(now));
    if (when === 'before the first tap') {
      await page.touchscreen.tap(phone.width - 2, phone.height - 2);  // a corner of the page: no key
      await sleep(200);
    }
  }
  // The recording's dialog: open over the page, closed by its button; the page under it unmoved.
  await page.touchscreen.tap(...['x', 'y'].map((k) => layout.buttons.find((b) => b.code === 'share')[k]));
  await page.waitForFunction(() => document.getElementById('recording').open, { timeout: 2000 });
  shown.push(rectsOf(await page.evaluate(measureLayout)));
  const close = await page.evaluate(() => {
    const r = document.querySelector('#recording .close').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  await page.touchscreen.tap(...close);
  await page.waitForFunction(() => !document.getElementById('recording').open, { timeout: 2000 });
  shown.push(rectsOf(await page.evaluate(measureLayout)));
  if (new Set(shown).size !== 1) fail(`${name}: the picture or the pad moved: ${shown.join(' / ')}`);
  log(`ok: ${name}: the picture ${w} x ${h} CSS px and on the screen whole, nothing over it, nothing to scroll, ` +
      `the buttons at least 48 x 48, the dialog moving nothing`);
  return layout;
}

// A replay's timeline on the same phone: its slider takes a finger (48 x 48 at least, wholly on
// the screen, the slider itself under every point of that box), the picture stands where the
// page without a replay has it with nothing over it, nothing scrolls, the pad keeps its sizes,
// and a tap at the slider's top edge and one at its bottom edge each seek the replay.
async function phoneTimeline(page, phone, plain, link) {
  const name = `${phone.width} x ${phone.height}, a replay`;
  await page.goto('about:blank');  // the link differs from the page's address only in its fragment
  await page.goto(link);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null && bumbaPage.replay.playing &&
    document.getElementById('timeline') && !document.getElementById('timeline').hidden, { timeout: 10000 });
  await page.waitForFunction((picture) => JSON.stringify(bumbaPage.box && [bumbaPage.box.w, bumbaPage.box.h]) === picture,
    { timeout: 5000 }, JSON.stringify([plain.box.w, plain.box.h]));
  const layout = await page.evaluate(measureLayout);
  const slider = await page.evaluate(() => {
    const r = document.querySelector('#timeline input').getBoundingClientRect();
    const hit = (x, y) => document.elementFromPoint(x, y) === document.querySelector('#timeline input');
    const xs = [r.left + 1, r.left + r.width / 2, r.right - 1], ys = [r.top + 1, r.top + r.height / 2, r.bottom - 1];
    return { x: r.left, y: r.top, w: r.width, h: r.height, inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth &&
      r.bottom <= innerHeight, missed: xs.flatMap((x) => ys.filter((y) => !hit(x, y)).map((y) => [x, y])) };
  });
  if (slider.w < 48 || slider.h < 48 || !slider.inside) fail(`${name}: the timeline's slider is ${JSON.stringify(slider)}`);
  if (slider.missed.length > 0) fail(`${name}: the slider is not what a tap at ${JSON.stringify(slider.missed)} finds`);
  if (JSON.stringify(layout.picture) !== JSON.stringify(plain.picture)) {
    fail(`${name}: the picture moved from ${JSON.stringify(plain.picture)} to ${JSON.stringify(layout.picture)}`);
  }
  if (layout.covering.length > 0) fail(`${name}: ${layout.covering.join(', ')} over the picture`);
  if (layout.scroll[0] > 0 || layout.scroll[1] > 0) fail(`${name}: the page scrolls (${layout.scroll.join(', ')})`);
  for (const b of layout.buttons) {
    if (!b.inside || b.w < 48 || b.h < 48 || (b.pad && b.h < phone.minPad)) fail(`${name}: the ${b.code} button is ${JSON.stringify(b)}`);
  }
  for (const [x, y] of [[0.7, slider.y + 2], [0.3, slider.y + slider.h - 2]]) {
    const landed = await page.evaluate(() => bumbaPage.viewer.landings.length);
    await page.touchscreen.tap(slider.x + slider.w * x, y);
    await page.waitForFunction((before) => bumbaPage.viewer.landings.length > before, { timeout: 5000 }, landed);
  }
  log(`ok: ${name}: the timeline's slider ${slider.w.toFixed(0)} x ${slider.h.toFixed(0)} CSS px and a tap on its edges seeks; the picture ` +
      'where it was, nothing over it, nothing to scroll');
}

async function touchSession(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  const menu = headless('phone', 'shot:menu').picture('menu');
  const link = execFileSync(args.tool, ['link', '--base', url, '@' + path.join(here, 'window_battle.script')],
    { encoding: 'utf8' }).trim();
  for (const phone of phones.slice(1)) {
    await phoneTimeline(page, phone, await phoneLayout(page, phone, menu), link);
    await page.goto(url);
  }
  const layout = await phoneLayout(page, phones[0], menu);
  await phoneTimeline(page, phones[0], layout, link);
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  const button = (code) => layout.buttons.find((b) => b.code === code);
  const tap = async (code) => { await page.touchscreen.tap(button(code).x, button(code).y); await sleep(60); };

  const expected = headless('touch', 'down down down enter shot:log1 esc down down down down shot:held');
  for (const code of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) await tap(code);
  await expectPicture(page, 'change log from the pad', expected.picture('log1'));
  await tap('Escape');
  // Held, the button repeats like a held key: the cursor runs from the first item to the last.
  await page.touchscreen.touchStart(button('ArrowDown').x, button('ArrowDown').y);
  await sleep(1500);
  await page.touchscreen.touchEnd();
  await expectPicture(page, 'menu after holding the pad\'s down key', expected.picture('held'));
  await page.close();
}

// A held key's repeats reach the game only when it can act on them at once: ten repeats fired while
// the first press's beep still sounds are all dropped, so the cursor moves once, not to the end.
// Then full screen and back, the game's picture unchanged by either key.
async function heldKeySession(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  const expected = headless('held', 'down shot:once');
  await page.keyboard.down('ArrowDown');
  // The key's repeats all at once, as a held key gives them while the beep still sounds (sent one
  // by one, a slow driver on a busy machine could space them past the beep).
  await page.evaluate(() => {
    for (let i = 0; i < 10; i++) {
      window.dispatchEvent(new KeyboardEvent('keydown', { code: 'ArrowDown', key: 'ArrowDown', repeat: true }));
    }
  });
  await page.keyboard.up('ArrowDown');
  await expectPicture(page, 'menu after a press and ten quick repeats', expected.picture('once'));
  // Alt+Enter: full screen, the picture redrawn at the screen's size; F11 leaves it again.
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await page.waitForFunction(() => document.fullscreenElement !== null && bumbaPage.canvas.height === window.innerHeight,
    { timeout: 5000 });
  await expectPicture(page, 'the same menu full screen', expected.picture('once'));
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
  await expectPicture(page, 'the same menu after full screen', expected.picture('once'));
  log('ok: Alt+Enter enters full screen and F11 leaves it; neither reaches the game');
  await page.close();
}

// On a screen of a real device scale factor the canvas has exactly its box's device pixels: the
// screen shows each canvas pixel as one device pixel, never blurred across two.
async function deviceScaleSession(url, ratio) {
  const browser = await openBrowser([`--force-device-scale-factor=${ratio}`, '--window-size=1001,701'],
    { defaultViewport: null });
  try {
    for (const exact of [true, false]) await deviceScaleCheck(browser, url, ratio, exact);
  } finally {
    await browser.close();
  }
}

// With the browser's count of device pixels or, as some browsers give none, without it.
async function deviceScaleCheck(browser, url, ratio, exact) {
  const page = await browser.newPage();
  try {
    if (!exact) await page.evaluateOnNewDocument(() => { delete ResizeObserverEntry.prototype.devicePixelContentBoxSize; });
    await page.goto(url);
    await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
    await page.waitForFunction(() => {
      const box = bumbaPage.box;
      return box !== null && box.canvas[0] === bumbaPage.canvas.width && box.canvas[1] === bumbaPage.canvas.height;
    }, { timeout: 5000 });
    const shown = await page.evaluate(() => {
      const canvas = bumbaPage.canvas, r = canvas.getBoundingClientRect();
      return { ratio: devicePixelRatio, left: r.left, top: r.top, width: canvas.width, height: canvas.height,
        png: canvas.toDataURL('image/png').split(',')[1] };
    });
    if (shown.ratio !== ratio) fail(`the page runs at a ratio of ${shown.ratio}, not ${ratio}`);
    const canvas = readPng(Buffer.from(shown.png, 'base64'));
    const screen = readPng(Buffer.from(await page.screenshot({ type: 'png' })));
    const left = Math.round(shown.left * ratio), top = Math.round(shown.top * ratio);
    let differing = 0;
    for (let y = 0; y < canvas.height; y++) {
      for (let x = 0; x < canvas.width; x++) {
        const a = (y * canvas.width + x) * 3, b = ((top + y) * screen.width + left + x) * 3;
        if (canvas.rgb[a] !== screen.rgb[b] || canvas.rgb[a + 1] !== screen.rgb[b + 1] || canvas.rgb[a + 2] !== screen.rgb[b + 2]) {
          differing++;
        }
      }
    }
    if (differing > 0) {
      fail(`at a ratio of ${ratio} the screen blurs ${differing} of ${canvas.width * canvas.height} canvas pixels ` +
           `(canvas ${canvas.width} x ${canvas.height} at ${left}, ${top} of a ${screen.width} x ${screen.height} screen)`);
    }
    log(`ok: at a ratio of ${ratio} the ${canvas.width} x ${canvas.height} canvas shows one to one on the screen's pixels` +
        (exact ? '' : ' (without devicePixelContentBoxSize)'));
  } finally {
    await page.close();
  }
}

// Installable and offline: Chromium finds nothing against installing it, the manifest's icons and
// the favicon are there, the page's three files and a first visit weigh no more than their budgets
// (page_site.mjs), and after it the page reloads and plays with the network gone and the server
// stopped, and what it fetches only at a press comes from the worker's cache.
async function offlineSession(browser, dir) {
  const site = await serve(dir);
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
  await page.goto(`http://127.0.0.1:${site.address().port}/`);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  const client = await page.createCDPSession();
  // The manifest and the icons come after the first frame.
  await page.waitForFunction(() => document.querySelector('link[rel=manifest]') !== null, { timeout: 5000 });
  const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length > 0) fail(`Chromium would not install the page: ${JSON.stringify(installabilityErrors)}`);
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const links = ['icon', 'apple-touch-icon'].map((rel) => ({ src: document.querySelector(`link[rel=${rel}]`).href }));
    const load = (src) => new Promise((done) => {
      const image = new Image();
      image.onload = () => done([image.naturalWidth, image.naturalHeight]);
      image.onerror = () => done(null);
      image.src = src;
    });
    const all = [...manifest.icons, ...links];
    for (const icon of all) icon.drawn = await load(new URL(icon.src, location.href).href);
    return { all, display: manifest.display, name: manifest.name };
  });
  for (const icon of icons.all) {
    if (!icon.drawn) fail(`the icon ${icon.src} does not load`);
    if (icon.sizes && icon.sizes !== icon.drawn.join('x')) fail(`the icon ${icon.src} is ${icon.drawn.join('x')}, not ${icon.sizes}`);
  }
  const purposes = icons.all.map((icon) => icon.purpose).filter(Boolean);
  if (!purposes.includes('maskable') || !icons.all.some((icon) => icon.sizes === '192x192')) fail('no maskable or no 192 px icon');
  log(`ok: Chromium finds nothing against installing "${icons.name}" (${icons.display}); ${icons.all.length} icons load`);
  // Every file kept for offline play, what the page fetches only when asked among them.
  await page.waitForFunction(async () => {
    const names = (await caches.keys()).filter((name) => name.startsWith('bumbarabanovka-'));
    if (names.length !== 1) return false;
    const kept = (await (await caches.open(names[0])).keys()).map((request) => new URL(request.url).pathname);
    return kept.length >= 11 && ['/later.js', '/video.js'].every((file) => kept.includes(file));
  }, { timeout: 10000, polling: 100 });
  const firstVisit = site.served.reduce((sum, file) => sum + file.gzip, 0) / 1024;
  if (firstVisit > FIRST_VISIT_BUDGET_KB) fail(`a first visit fetches ${firstVisit.toFixed(1)} KB (gzip): ${JSON.stringify(site.served)}`);
  log(`ok: a first visit fetches ${firstVisit.toFixed(1)} KB (gzip) in ${site.served.length} files, the worker's included`);
  const parts = pageWeightKb(dir);
  const page3 = parts.reduce((sum, kb) => sum + kb, 0);
  const shown = `${page3.toFixed(1)} KB (gzip: ${parts.map((kb) => kb.toFixed(1)).join(' + ')})`;
  if (page3 > PAGE_BUDGET_KB) fail(`${PAGE_FILES.join(', ')} weigh ${shown}, more than ${PAGE_BUDGET_KB} KB`);
  log(`ok: ${PAGE_FILES.join(', ')} weigh ${shown}`);
  await page.setOfflineMode(true);
  site.closeAllConnections();
  await new Promise((done) => site.close(done));
  await page.reload();
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  const expected = headless('offline', 'shot:menu down shot:moved');
  await expectPicture(page, 'menu reloaded offline', expected.picture('menu'));
  await page.keyboard.press('ArrowDown');
  await expectPicture(page, 'menu played offline', expected.picture('moved'));
  // What the page fetches only at a press comes from the worker's cache too.
  await page.click('#share');
  await page.waitForFunction(() => bumbaPage.lastLink !== null, { timeout: 5000 });
  log('ok: offline, the page reloads and plays, and Share fetches its dialog\'s code from the cache');
  await page.close();
}

// A gamepad as the browser gives one (the standard mapping), held by the test: the d-pad and the
// stick move the cursor, A is Enter, B Esc, a held direction repeats, Start pauses and resumes.
async function gamepadSession(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
  await page.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons,
      timestamp: 0, vibrationActuator: null };
    navigator.getGamepads = () => (window.testPad.connected ? [window.testPad] : [null]);
  });
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  const set = (index, pressed) => page.evaluate((i, p) => { window.testPad.buttons[i].pressed = p; }, index, pressed);
  const tap = async (index) => { await set(index, true); await sleep(60); await set(index, false); await sleep(150); };
  const lean = async (y) => { await page.evaluate((v) => { window.testPad.axes[1] = v; }, y); await sleep(60); };
  const expected = headless('gamepad', 'down down down enter shot:log1 esc down down down down shot:held up shot:up');
  await lean(1);  // the stick down and back: one Down
  await lean(0.1);
  await sleep(150);
  await tap(13);  // the d-pad down, twice
  await tap(13);
  await tap(0);  // A
  await expectPicture(page, 'change log from the gamepad', expected.picture('log1'));
  await tap(1);  // B
  await set(13, true);  // the d-pad held: it repeats while the game can act on it at once
  await sleep(1500);
  await set(13, false);
  await expectPicture(page, 'menu after holding the gamepad\'s down', expected.picture('held'));
  await tap(9);  // Start: paused, a press is lost
  await tap(12);
  await sleep(300);
  await expectPicture(page, 'menu while paused', expected.picture('held'));
  if (await page.evaluate(() => document.getElementById('message').textContent) !== 'Пауза') fail('the pause is not shown');
  await tap(9);  // Start again: the game goes on
  await tap(12);
  await expectPicture(page, 'menu moved after the pause', expected.picture('up'));
  log('ok: the gamepad drives the menu: d-pad, stick, A, B, a held direction repeating, Start pausing and resuming');
  await page.close();
}

// A new build replaces the old one: the page's cache is named after the build's files, so the visit
// after a new build is put in place fetches the new worker, which keeps the new files under a new
// name and drops the old cache; the visit after that shows the new page.
async function updateSession(browser, dir) {
  const site = path.join(work, 'update-site');
  fs.cpSync(dir, site, { recursive: true });
  const server = await serve(site);
  const page = await browser.newPage();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('bumbarabanovka-')));
  const visit = async () => {
    await page.goto(url);
    await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  };
  await visit();
  await page.waitForFunction(async () => (await caches.keys()).length === 1, { timeout: 10000, polling: 100 });
  const [first] = await cacheNames();
  await sleep(1100);  // a new time of change, to the second, for the files of the new build
  const index = path.join(site, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('</title>', ' (the next build)</title>'));
  const web = path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..', 'src', 'platform', 'web');
  execFileSync('cmake', [`-DSITE=${site}`, `-DTEMPLATE=${path.join(web, 'sw.js.in')}`, '-P', path.join(web, 'service_worker.cmake')]);
  await visit();  // still the old page, from the old cache; the browser finds the new worker
  await page.waitForFunction(async (old) => {
    const names = (await caches.keys()).filter((n) => n.startsWith('bumbarabanovka-'));
    return names.length === 1 && names[0] !== old;
  }, { timeout: 10000, polling: 100 }, first);
  const [second] = await cacheNames();
  await visit();
  const fresh = await page.evaluate(() => document.title.includes('the next build'));
  if (!fresh) fail(`after a new build (cache ${first} became ${second}) the page is still the old one`);
  log(`ok: a new build replaces the old one at the next visit (cache ${first} became ${second})`);
  await page.close();
  server.close();
}

// A page that cannot load its WebAssembly says so in words instead of staying black.
async function failureSession(browser, dir) {
  const broken = await serve(dir, '.wasm');
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${broken.address().port}/`);
  await page.waitForFunction(() => bumbaPage.failure !== null, { timeout: 10000 });
  const message = await page.evaluate(() => document.getElementById('end-text').textContent);
  if (!/^Игра остановлена: /.test(message)) fail(`the failed page says "${message}"`);
  log(`ok: without its WebAssembly the page says "${message.slice(0, 60)}..."`);
  await page.close();
  broken.close();
}

async function singleFileSession(browser, dir) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
  await page.goto('file://' + path.resolve(dir, 'index.html'));
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null || bumbaPage.failure !== null, { timeout: 10000 });
  await expectPicture(page, 'menu of the single-file page from file://', headless('single', 'shot:menu').picture('menu'));
  await page.close();
}


// --- recordings as links ---------------------------------------------------------------------------
const single = (x) => Math.fround(x);
function sameExplosions(name, actual, expected) {
  const same = actual.length === expected.length &&
    actual.every((b, i) => b.every((v, k) => single(v) === single(expected[i][k])));
  if (!same) fail(`${name}: explosions ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
  log(`ok: ${name}: the same ${actual.length} explosions`);
}

// The picture once two looks half a second apart agree.
async function settledPicture(page, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    const now = await capture(page);
    if (now && last && now.equals(last)) return now;
    last = now;
    await sleep(500);
  }
  fail('the page never stood still');
}

async function openPage(browser, url, beforeLoad = async () => {}) {
  const page = await browser.newPage();
  await beforeLoad(page);
  await page.setViewport({ width: 1024, height: 768 });
  page.on('pageerror', (error) => log('page error: ' + error.message));
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null && !bumbaPage.replay.waiting, { timeout: 10000 });
  return page;
}

// Plays a recording to its end; the picture the game then settles on.
async function watch(page, name, keysMeanwhile = []) {
  await page.waitForFunction(() => bumbaPage.replay.playing || bumbaPage.replay.ended, { timeout: 5000 });
  const line = await page.evaluate(() => document.getElementById('replay-line').textContent);
  // The line says how long the recording plays, before it does, in the page's Russian:
  // "(2 мин 05 с)", "(1 ч 02 мин 05 с)", or its keys and polls ("(3 клавиши, 40 опросов)").
  if (!/^Идёт запись \((\d+ ч \d\d мин \d\d с|\d+ мин \d\d с|\d+ с|\d+ клавиш[аи]?, \d+ опрос(а|ов)?)\)/.test(line)) {
    fail(`${name}: the line under the picture says "${line}"`);
  }
  await press(page, keysMeanwhile, 200);  // kept from the game while it plays
  await page.waitForFunction(() => bumbaPage.replay.ended, { timeout: 120000, polling: 200 });
  return settledPicture(page);
}

// Five shots at the real clock, keys pressed during flights, the help page opened in one.
async function playBattle(page) {
  await press(page, ['ArrowDown', 'ArrowDown', 'ArrowUp', 'ArrowUp', 'Enter']);
  await sleep(400);
  await press(page, [...repeat('Numpad8', 30), ...repeat('ArrowRight', 20)], 25);
  const shots = [[[], ['ArrowUp', 'ArrowLeft', 'ArrowDown']], [repeat('ArrowUp', 6), []],
    [repeat('ArrowDown', 10), ['ArrowRight', 'ArrowRight']], [repeat('ArrowLeft', 4), []], [repeat('ArrowUp', 3), []]];
  for (const [number, [aim, inFlight]] of shots.entries()) {
    await press(page, aim, 25);
    await press(page, ['Enter']);
    if (inFlight.length > 0) { await sleep(500); await press(page, inFlight); }
    await sleep(3300);
    if (number === 1) {  // the help page from a flight: that shell is lost and not counted
      await press(page, ['Enter']);
      await sleep(400);
      await press(page, ['F1']);
      await sleep(800);
      await press(page, ['Escape']);
      await sleep(800);
    }
  }
}

// A battle played in the page, shared as a link: the link replays it in a fresh page to the same
// last picture and explosions, and the saved .script replays headless to them too.
async function shareSession(browser, url) {
  const context = await browser.createBrowserContext();
  // The clipboard is read back where the browser driver can grant it (Chromium).
  if (!firefox) {
    await context.overridePermissions(new URL(url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }
  const page = await openPage(context, url);
  await playBattle(page);
  const played = await settledPicture(page);
  const explosions = await page.evaluate(() => bumbaPage.explosions);
  if (explosions.length !== 5) fail(`the page's battle made ${explosions.length} explosions, not 5`);
  await page.click('#share');
  await page.waitForFunction(() => bumbaPage.lastLink !== null, { timeout: 5000 });
  const { link, shown, copied, keys } = await page.evaluate(async (readBack) => ({
    link: bumbaPage.lastLink, shown: document.getElementById('link').value,
    copied: readBack ? await navigator.clipboard.readText() : bumbaPage.lastLink,
    keys: (bumbaPage.recordingText().match(/\+/g) || []).length }), !firefox);
  if (!link.startsWith(url + '#replay=') || shown !== link || copied !== link) {
    fail(`the link is not shown and copied as made: ${link.slice(0, 60)}... / ${shown.slice(0, 60)} / ${copied.slice(0, 60)}`);
  }
  if (link.length > 2000) fail(`the link of a five-shot battle is ${link.length} characters, more than 2000`);
  log(`ok: Share shows${firefox ? '' : ' and copies'} a link of ${link.length} characters for five shots and ${keys} keys`);

  // A recording whose link would be longer than browsers take in an address is no link: the page
  // says so in words. Keys at random polls pack badly: 7 MiB of them make more than 2 MB.
  const tooLong = await page.evaluate(async () => {
    const shown = bumbaPage.lastLink;
    let junk = '', seed = 7;
    while (junk.length < (7 << 20)) {
      seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
      junk += 'polls:' + (seed % 1000000) + ' +char:' + (seed % 255 + 1) + '\n';
    }
    bumbaPage.recording.push(junk);
    document.getElementById('link-note').textContent = '';
    document.getElementById('share').click();
    const note = document.getElementById('link-note');
    for (let i = 0; i < 200 && note.textContent === ''; ++i) await new Promise((done) => setTimeout(done, 50));
    bumbaPage.recording.pop();
    return { note: note.textContent, box: document.getElementById('link').value, kept: bumbaPage.lastLink === shown };
  });
  if (!/^Запись слишком длинна для ссылки: \d+ знаков, а браузеры берут в адрес не больше 2 МБ/.test(tooLong.note) ||
      tooLong.box !== '' || !tooLong.kept) {
    fail(`a recording too long for a link: the page says "${tooLong.note}", shows "${tooLong.box.slice(0, 40)}"`);
  }
  log('ok: a recording too long for a link is said to be so, in words, and no link is given');

  await page.click('#save');
  const saved = await page.evaluate(async () => [await bumbaPage.lastSaved.text(), bumbaPage.recordingText()]);
  if (saved[0] !== saved[1] || !saved[0].startsWith('# bumbarabanovka ')) fail('Save recording does not give the recording');
  const file = path.join(work, 'page.script');
  fs.writeFileSync(file, saved[0] + '\nshot:last\n');
  const replayed = headless('page-recording', '@' + file);
  if (differences(played, replayed.picture('last')) !== 0) {
    fail(`the saved recording replays headless to ${differences(played, replayed.picture('last'))} other pixels`);
  }
  log('ok: the saved .script replays headless to the page\'s last picture, pixel for pixel');
  sameExplosions('the saved recording replayed headless', replayed.explosions, explosions);
  await context.close();

  const fresh = await browser.createBrowserContext();
  const watching = await openPage(fresh, link);
  const watched = await watch(watching, 'the link', ['ArrowUp', 'ArrowUp', 'Enter', 'F1', 'Escape', 'Enter']);
  if (differences(watched, played) !== 0) fail(`the link replays to ${differences(watched, played)} other pixels`);
  log('ok: the link, opened in a fresh page, replays the battle to its last picture, pixel for pixel');
  sameExplosions('the link replayed in a fresh page', await watching.evaluate(() => bumbaPage.explosions), explosions);
  // At its end the keys are the player's: Enter leaves the out-of-shells box (for a battle at the
  // page's own clock), Esc that battle for the main menu.
  fs.writeFileSync(file, saved[0] + '\nenter esc shot:menu\n');
  await press(watching, ['Enter']);
  await sleep(500);
  await press(watching, ['Escape']);
  await expectPicture(watching, 'the main menu after a replay, by the player\'s Enter and Esc', headless('page-after', '@' + file).picture('menu'));
  if (server.requested.some((address) => address.includes('replay'))) {
    fail(`a recording reached the server: ${server.requested.join(' ')}`);
  }
  log(`ok: the server was asked only for ${[...new Set(server.requested)].join(' ')}`);
  await fresh.close();
}

// The window's recording made a link by the tool plays in the page to the headless picture; Esc
// twice stops it, and the keys play from there.
async function windowLinkSession(browser, url) {
  const recording = path.join(here, 'window_battle.script');
  const link = execFileSync(args.tool, ['link', '--base', url, '@' + recording], { encoding: 'utf8' }).trim();
  log(`the window's five-shot battle (${fs.readFileSync(recording, 'utf8').split('+').length - 1} keys) is a link of ${link.length} characters`);
  const file = path.join(work, 'window.script');
  fs.writeFileSync(file, fs.readFileSync(recording, 'utf8') + '\nshot:box\n');
  const expected = headless('window', '@' + file);
  const page = await openPage(browser, link);
  const watched = await watch(page, 'the window\'s link');
  if (differences(watched, expected.picture('box')) !== 0) {
    fail(`the window's link replays to ${differences(watched, expected.picture('box'))} pixels off the headless picture`);
  }
  log('ok: the window\'s recording as a link replays in the page to the headless picture, pixel for pixel');
  sameExplosions('the window\'s link in the page', await page.evaluate(() => bumbaPage.explosions), expected.explosions);
  await page.close();

  const stopped = await openPage(browser, link);
  await stopped.waitForFunction(() => bumbaPage.replay.playing, { timeout: 5000 });
  await press(stopped, ['Escape', 'Escape']);
  await stopped.waitForFunction(() => bumbaPage.replay.ended, { timeout: 2000 });
  await press(stopped, ['Escape']);  // from the main menu, where the replay stood: the credits
  await expectPicture(stopped, 'the credits by the player\'s Esc after Esc twice', headless('stopped', 'esc shot:credits').picture('credits'));
  await stopped.close();
}

// A recording that moves through the main menu faster than its beeps play: the tone queue fills,
// and the game sleeps in the middle of queueing a beep (the tone string's interpreter, its sink,
// the session and the viewer under it all on the stack) until an entry has played, then goes on to
// the headless picture and tone log.
async function toneBurstSession(browser, url) {
  const recording = 'polls:1 +down\n'.repeat(60);
  const link = execFileSync(args.tool, ['link', '--base', url, recording], { encoding: 'utf8' }).trim();
  const expected = headless('burst', recording + 'wait:10000 shot:burst');  // every beep played
  const page = await openPage(browser, link);
  const watched = await watch(page, 'sixty beeps at once');
  if (differences(watched, expected.picture('burst')) !== 0) {
    const failure = await page.evaluate(() => bumbaPage.failure);
    fail(`sixty beeps at once end ${differences(watched, expected.picture('burst'))} pixels off the headless picture (the page says: ${failure})`);
  }
  // The replay ends with its last key; its beeps play on.
  await page.waitForFunction((count) => bumbaPage.tones.length >= count, { timeout: 15000, polling: 200 },
    expected.tones.length).catch(() => {});
  const tones = await page.evaluate(() => bumbaPage.tones);
  if (tones.length <= 38 || JSON.stringify(tones) !== JSON.stringify(expected.tones)) {
    fail(`sixty beeps at once: the page played ${tones.length} tone entries, the headless game ${expected.tones.length}`);
  }
  log(`ok: sixty beeps at once fill the tone queue, wait for it in the page and play its ${tones.length} entries to the headless picture`);
  await page.close();
}

// A replay in the page seeks as the window's does. Standing still at each of three speeds, Page
// Down goes from shot to shot and past the last one to the end, Page Up back down the shots, each
// landing the headless picture of the recording cut before that shot's Enter (the aiming screen
// standing still) or, at the end, of the whole recording; the timeline under the picture says
// where it stands and a drag on it seeks. Playing, each landing as it is shown is such a picture.
async function viewerSession(browser, url) {
  const recording = path.join(here, 'window_battle.script');
  const lines = fs.readFileSync(recording, 'utf8').split('\n');
  // The first Enter leaves the menu; every later one fires a shell.
  const fires = lines.flatMap((line, i) => (line.split('#')[0].trim().endsWith('+enter') ? [i] : [])).slice(1);
  const cut = (name, upTo) => {
    const file = path.join(work, `viewer-${name}.script`);
    fs.writeFileSync(file, lines.slice(0, upTo).join('\n') + `\nshot:${name}\n`);
    return headless(`viewer-${name}`, '@' + file).picture(name);
  };
  const shots = fires.map((at, k) => cut(`shot${k}`, at));
  const end = cut('end', lines.length);
  const link = execFileSync(args.tool, ['link', '--base', url, '@' + recording], { encoding: 'utf8' }).trim();
  const opened = async () => {
    const page = await openPage(browser, link);
    await page.waitForFunction(() => bumbaPage.replay.playing && bumbaPage.viewer.lengthMs > 0, { timeout: 10000 });
    return page;
  };
  // The timeline stands in the line under the picture: the picture where a page without a replay
  // has it, nothing over it, and the timeline's name in the page's language.
  const plain = await openPage(browser, url);
  const where = () => bumbaPage.canvas.getBoundingClientRect().toJSON();
  const stage = await plain.evaluate(where);
  await plain.close();
  const shown = await opened();
  await shown.waitForFunction(() => document.getElementById('timeline') && !document.getElementById('timeline').hidden);
  const layout = await shown.evaluate(() => {
    const line = document.getElementById('timeline').getBoundingClientRect();
    const range = document.querySelector('#timeline input');
    return { stage: bumbaPage.canvas.getBoundingClientRect().toJSON(), top: line.top, height: line.height,
      label: range.getAttribute('aria-label'), word: bumbaPage.word('timeline') };
  });
  // Every shown element but the canvas and the boxes holding it, against the canvas's whole box.
  const covering = await shown.evaluate(() => {
    const c = bumbaPage.canvas.getBoundingClientRect();
    return Array.from(document.body.querySelectorAll('*')).filter((e) => {
      const r = e.getBoundingClientRect();
      return !e.contains(bumbaPage.canvas) && e.getClientRects().length > 0 && r.width * r.height > 1 &&
        r.left < c.right && r.right > c.left && r.top < c.bottom && r.bottom > c.top;
    }).map((e) => e.id || e.tagName);
  });
  if (JSON.stringify(layout.stage) !== JSON.stringify(stage)) {
    fail(`the timeline moved the picture: ${JSON.stringify(stage)} became ${JSON.stringify(layout.stage)}`);
  }
  if (layout.top < stage.bottom || layout.height <= 0) fail(`the timeline lies at ${layout.top} (${layout.height} px), not under the picture (${stage.bottom})`);
  if (covering.length > 0) fail(`${covering.join(', ')} over the picture in a replay`);
  if (!layout.word || layout.label !== layout.word) fail(`the timeline is named "${layout.label}", not "${layout.word}"`);
  await shown.close();
  log(`ok: the timeline under the picture, moving nothing, named "${layout.label}"`);

  let landedAt = null;
  for (const [speed, keys] of [['1x', []], ['1/4x', ['ArrowDown', 'ArrowDown']], ['8x', ['ArrowUp', 'ArrowUp', 'ArrowUp']]]) {
    const page = await opened();
    await press(page, [...keys, ' ']);
    await page.waitForFunction((s) => bumbaPage.viewer.paused && bumbaPage.viewer.speed === s, { timeout: 5000 }, speed);
    const landings = [];
    for (let k = 0; k < shots.length; k++) {
      await press(page, ['PageDown']);
      await expectPicture(page, `${speed}: Page Down to shot ${k + 1}`, shots[k]);
    }
    await press(page, ['PageDown']);
    await expectPicture(page, `${speed}: Page Down past the last shot, the end`, end);
    for (let k = shots.length - 1; k >= 0; k--) {
      await press(page, ['PageUp']);
      await expectPicture(page, `${speed}: Page Up to shot ${k + 1}`, shots[k]);
    }
    landings.push(...await page.evaluate(() => bumbaPage.viewer.landings));
    if (landedAt && JSON.stringify(landings) !== JSON.stringify(landedAt)) {
      fail(`${speed}: the seeks landed at polls ${landings}, at 1x at ${landedAt}`);
    }
    landedAt = landings;
    const [text, paused] = await page.evaluate(() => [document.getElementById('timeline-time').textContent, bumbaPage.word('paused')]);
    if (!new RegExp(`^0:0\\d / 0:2\\d · ${paused}$`).test(text)) fail(`${speed}: the timeline says "${text}" at the first shot`);
    // Dragged to its end, the timeline seeks there.
    await page.evaluate(() => {
      const range = document.querySelector('#timeline input');
      range.value = range.max;
      range.dispatchEvent(new Event('input'));
    });
    await expectPicture(page, `${speed}: the timeline dragged to its end`, end);
    await page.close();
  }
  log(`ok: standing still, the page's seeks land at polls ${landedAt} at every speed`);

  // Playing, each landing is caught as it is shown.
  const page = await opened();
  await page.evaluate(`window.samplePicture = ${samplePicture}`);
  await page.evaluate(() => {
    window.caught = [];
    bumbaPage.viewer.onLanded = (poll) => window.caught.push([poll, window.samplePicture()]);
  });
  for (let k = 0; k < 3; k++) {
    await press(page, ['PageDown']);
    await page.waitForFunction((n) => window.caught.length === n, { timeout: 5000 }, k + 1);
  }
  for (const [poll, picture] of await page.evaluate(() => window.caught)) {
    const k = landedAt.indexOf(poll);
    if (k < 0 || k >= shots.length) fail(`playing, Page Down landed at poll ${poll}, at no shot (${landedAt})`);
    if (differences(Buffer.from(picture), shots[k]) !== 0) fail(`playing, the landing at shot ${k + 1} is not its headless picture`);
  }
  log('ok: playing, each of the page\'s landings is the headless picture of its shot');
  await page.close();
}

const packed = (text) => zlib.deflateRawSync(Buffer.from(text, 'latin1')).toString('base64url');

// Damaged links and files: one line says why, and the game plays as ever.
async function damagedSession(browser, url, link) {
  const menuDown = headless('damaged', 'down shot:down').picture('down');
  const payload = link.slice(link.indexOf('=') + 1);
  const cases = [
    ['a cut link', link.slice(0, url.length + 8 + Math.floor(payload.length / 2)), /not deflate data|cut short/],
    ['a link cut by one character', link.slice(0, -1), /not deflate data|cut short/],
    ['a link that is not base64url', link.slice(0, url.length + 12) + '*' + link.slice(url.length + 13), /not base64url \(character 5 is '\*'\)/],
    ['a link that is not deflate', url + '#replay=' + Buffer.from('Hello world').toString('base64url'), /not deflate data/],
    ['a script with a bad token', url + '#replay=' + packed('down jump\n'), /line 1: unknown script token 'jump'/],
    ['a link that unpacks without end', url + '#replay=' + packed('\n'.repeat(17 << 20)), /unpacks to more than 16 MiB/],
    ['a link with nothing', url + '#replay=', /nothing after #replay=/],
  ];
  for (const [name, address, reason] of cases) {
    const page = await openPage(browser, address);
    await checkRefused(page, name, reason, menuDown);
    await page.close();
  }
  // A picture dropped on the page goes to a fresh game, which refuses it and plays.
  const page = await openPage(browser, url);
  const png = fs.readFileSync(path.join(work, 'damaged', 'down.png'));
  await reloaded(page, () => page.evaluate((bytes) => {
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array(bytes)], 'down.png', { type: 'image/png' }));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
  }, Array.from(png)));
  await checkRefused(page, 'a dropped picture', /unknown script token '\\x89PNG/, menuDown);
  // A script picked with Open recording plays.
  const script = path.join(work, 'open.script');
  fs.writeFileSync(script, 'polls:3 +down # at 0.300 s\npolls:3 +down # at 0.600 s\n');
  const picker = await page.$('#open-file');
  await reloaded(page, () => picker.uploadFile(script));
  await watch(page, 'a recording opened');
  await expectPicture(page, 'a .script picked with Open recording, played', headless('opened', 'down down shot:twice').picture('twice'));
  await page.close();
}

// A file given to the page becomes its link: `give` hands it over, and the page, reloaded with it,
// has read it.
async function reloaded(page, give) {
  await page.evaluate(() => { window.beforeTheFile = true; });
  await give();
  await page.waitForFunction(() => !window.beforeTheFile && typeof bumbaPage !== 'undefined' &&
    bumbaPage.firstFrameMs !== null && !bumbaPage.replay.waiting, { timeout: 15000, polling: 100 });
}

async function checkRefused(page, name, reason, menuDown) {
  const line = await page.evaluate(() => document.getElementById('replay-line').textContent);
  if (!/^Эту запись не проиграть: /.test(line) || !reason.test(line)) fail(`${name}: the page says "${line}"`);
  if (await page.evaluate(() => bumbaPage.failure !== null || bumbaPage.replay.playing)) fail(`${name}: the game did not start`);
  await press(page, ['ArrowDown']);
  await expectPicture(page, `${name} refused ("${line.slice(25, 90)}"), then the menu under the keys`, menuDown);
}

// The video Save video last downloaded, written to the work folder: its name, its container
// (`kind`: webm, or mp4 where the browser records no WebM) and its streams as ffprobe reads them.
async function savedVideo(page, kind = 'webm') {
  const [name, type, bytes] = await page.evaluate(async () => [bumbaPage.video.name, bumbaPage.video.last.type,
    Array.from(new Uint8Array(await bumbaPage.video.last.arrayBuffer()))]);
  if (!new RegExp(`^bumbarabanovka-\\d{8}-\\d{6}\\.${kind}$`).test(name)) fail(`the video is named ${name}, not .${kind}`);
  if (type !== `video/${kind}`) fail(`the video ${name} is given as ${type}`);
  const file = path.join(work, name);
  fs.writeFileSync(file, Buffer.from(bytes));
  const probed = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-show_streams', '-show_format', '-of', 'json', file]));
  if (!probed.format.format_name.split(',').includes(kind)) fail(`${name} is a ${probed.format.format_name} file`);
  const streams = probed.streams;
  const picture = streams.find((s) => s.codec_type === 'video');
  if (!picture || picture.width !== 640 || picture.height !== 480) {
    fail(`the video's picture track is ${picture ? `${picture.width} x ${picture.height}` : 'missing'}, not 640 x 480`);
  }
  if (!streams.some((s) => s.codec_type === 'audio')) fail('the video has no sound track');
  return { name, file, size: bytes.length, codecs: streams.map((s) => s.codec_name).join(' + ') };
}

// Save video pressed, three moves of the menu's cursor, pressed again: ffmpeg decodes the video to
// a 640 x 480 picture track that ends on the menu the keys left, and a sound track that holds the
// menu's beeps.
async function recordMenu(page, kind) {
  const expected = headless('video', 'down up down shot:moved');
  await page.click('#more');  // the button waits behind "more", whose dialog closes at its press
  await page.click('#video');
  await press(page, ['ArrowDown', 'ArrowUp', 'ArrowDown'], 400);
  await sleep(800);
  if (await page.evaluate(() => document.getElementById('video').getAttribute('aria-pressed')) !== 'true') {
    fail('the video button does not show that it records');
  }
  await page.click('#more');
  await page.click('#video');
  await page.waitForFunction(() => bumbaPage.video && bumbaPage.video.last, { timeout: 10000 });
  const video = await savedVideo(page, kind);
  const decode = (...how) => execFileSync('ffmpeg', ['-v', 'error', '-i', video.file, ...how, '-'], { maxBuffer: 1 << 28 });
  const sound = decode('-map', '0:a', '-f', 'f32le', '-ac', '1', '-ar', '48000');
  let loudest = 0;
  for (let i = 0; i + 4 <= sound.length; i += 4) loudest = Math.max(loudest, Math.abs(sound.readFloatLE(i)));
  if (!(loudest > 0.1)) fail(`the video's sound track holds no beep (loudest ${loudest})`);
  // The last frame, each game pixel sampled at its centre: the menu the keys left, within the
  // browser's lossy coding.
  const frames = decode('-map', '0:v', '-vf', 'fps=4', '-f', 'rawvideo', '-pix_fmt', 'rgb24');
  const last = frames.subarray(frames.length - 640 * 480 * 3);
  const want = expected.picture('moved');
  let off = 0;
  for (let y = 0; y < 200; y++) {
    for (let x = 0; x < 320; x++) {
      const at = (Math.floor((y + 0.5) * 480 / 200) * 640 + Math.floor((x + 0.5) * 2)) * 3, to = (y * 320 + x) * 3;
      if (Math.abs(last[at] - want[to]) + Math.abs(last[at + 1] - want[to + 1]) + Math.abs(last[at + 2] - want[to + 2]) > 96) off++;
    }
  }
  if (off > 320) fail(`the video's last frame is not the menu the keys left (${off} of 64000 game pixels off)`);
  log(`ok: Save video gives ${video.name}, ${video.size} bytes (${video.codecs}): 640 x 480 with sound (loudest ${loudest.toFixed(2)}), ending on the menu`);
}

// Save video (its recorder fetched at the first press): the page's picture and sound recorded by
// the browser, downloaded with its date and time, as WebM, or as MP4 in a browser that records no
// WebM (Safari; here a browser told to say so); a browser that records neither says so. Pressed
// while a link plays, it stops by itself when the recording ends.
async function videoSession(browser, url) {
  const page = await openPage(browser, url);
  await recordMenu(page, 'webm');
  await page.close();
  const mp4 = await openPage(browser, url, (opened) => opened.evaluateOnNewDocument(() => {
    const supported = MediaRecorder.isTypeSupported.bind(MediaRecorder);
    MediaRecorder.isTypeSupported = (type) => !/webm/i.test(type) && supported(type);
  }));
  await recordMenu(mp4, 'mp4');
  await mp4.close();
  // A browser that records neither says so under the picture, and the game plays on.
  const none = await openPage(browser, url, (opened) => opened.evaluateOnNewDocument(() => {
    MediaRecorder.isTypeSupported = () => false;
  }));
  await none.click('#more');
  await none.click('#video');
  await none.waitForFunction(() => /records no video/.test(document.getElementById('message').textContent), { timeout: 10000 });
  if (await none.evaluate(() => document.getElementById('video').getAttribute('aria-pressed')) !== 'false') {
    fail('Save video in a browser that records no video shows that it records');
  }
  await press(none, ['ArrowDown']);
  await expectPicture(none, 'the menu after Save video found no way to record', headless('no-video', 'down shot:moved').picture('moved'));
  await none.close();

  const link = execFileSync(args.tool, ['link', '--base', url, 'polls:3 +down # at 0.400 s\npolls:3 +down # at 1.200 s\npolls:3 +up # at 2.000 s\n'],
    { encoding: 'utf8' }).trim();
  const watched = await openPage(browser, link);
  await watched.waitForFunction(() => bumbaPage.replay.playing, { timeout: 5000 });
  await watched.click('#more');
  await watched.click('#video');
  await watched.waitForFunction(() => bumbaPage.replay.ended && bumbaPage.video.last, { timeout: 15000, polling: 100 });
  if (await watched.evaluate(() => document.getElementById('video').getAttribute('aria-pressed')) !== 'false') {
    fail('Save video of a watched link still records after the recording ended');
  }
  const replayed = await savedVideo(watched);
  log(`ok: Save video while a link plays stops when the recording ends: ${replayed.name}, ${replayed.size} bytes`);
  await watched.close();
}

// The recording the page keeps ends at the longest script the game reads, on a whole line, and
// the page says so: 700 000 keys of a link (2.1 MB of script, a small link), watched to their end,
// are more than 16 MiB recorded again, with their polls and times. What is kept plays headless.
async function longRecordingSession(browser, url) {
  const file = path.join(work, 'long.script');
  fs.writeFileSync(file, 'up\n'.repeat(700000));
  const link = execFileSync(args.tool, ['link', '--base', url, '@' + file], { encoding: 'utf8' }).trim();
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.saidLines = [];  // what the line under the picture said, each in turn
    addEventListener('DOMContentLoaded', () => new MutationObserver(() => {
      window.saidLines.push(document.getElementById('message').textContent);
    }).observe(document.getElementById('message'), { childList: true, characterData: true, subtree: true }));
  });
  const opened = Date.now();
  await page.goto(link);
  await page.waitForFunction(() => bumbaPage.replay.playing, { timeout: 120000, polling: 500 });
  log(`the long recording plays ${Date.now() - opened} ms after the page was opened`);
  await page.keyboard.press('PageDown');  // no shots: to the end
  await page.waitForFunction(() => bumbaPage.replay.ended, { timeout: 240000, polling: 500 });
  log(`... and has been watched to its end ${Date.now() - opened} ms after`);
  const kept = await page.evaluate(() => ({ text: bumbaPage.recordingText(), said: window.saidLines }));
  const bound = 16 << 20;
  if (kept.text.length > bound || kept.text.length < bound - 100 || !kept.text.endsWith('\n')) {
    fail(`the page kept ${kept.text.length} characters of the recording, ending ${JSON.stringify(kept.text.slice(-30))}`);
  }
  const full = 'Запись полна (16 МиБ): дальше не пишется';
  if (kept.said.filter((line) => line === full).length !== 1) fail(`the page said ${JSON.stringify(kept.said)}`);
  const saved = path.join(work, 'long-kept.script');
  fs.writeFileSync(saved, kept.text);
  execFileSync(args.tool, ['run', '@' + saved]);
  log(`ok: a recording is kept to ${kept.text.length} characters, said once, and what is kept plays headless`);
  await page.close();
}

// The page keeps the menu's choices and the Settings screen's for the next visit: each session
// starts from a page that kept nothing, as a first visit does. A page left open by a session could
// keep its own again: every one is closed first; then a page that has started its game (and kept
// what it keeps at the start) forgets it all.
async function fresh(browser, url, session) {
  for (const open of await browser.pages()) await open.close();
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  await page.evaluate(() => ['bumbarabanovka-choices', 'bumbarabanovka-sound'].forEach((key) => localStorage.removeItem(key)));
  await page.close();
  await session();
}

const here = path.dirname(new URL(import.meta.url).pathname);
const server = await serve(args.site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await openBrowser();
await runChecks('web page', async () => {
  log(`== in ${await browser.version()}`);
  await fresh(browser, url, () => keyboardSession(browser, url));
  await fresh(browser, url, () => stallSession(browser, url));
  await fresh(browser, url, () => keyboardButtonsSession(browser, url));
  await fresh(browser, url, () => dialogKeysSession(browser, url));
  await fresh(browser, url, () => liveRegionSession(browser, url));
  await fresh(browser, url, () => languageSession(browser, url));
  await fresh(browser, url, () => menuSession(browser, url));
  await fresh(browser, url, () => focusSession(browser, url));
  await fresh(browser, url, () => heldKeySession(browser, url));
  await fresh(browser, url, () => gamepadSession(browser, url));
  await fresh(browser, url, () => failureSession(browser, args.site));
  await fresh(browser, url, () => windowLinkSession(browser, url));
  await fresh(browser, url, () => toneBurstSession(browser, url));
  await fresh(browser, url, () => viewerSession(browser, url));
  await fresh(browser, url, () => damagedSession(browser, url, execFileSync(args.tool, ['link', '--base', url, 'down down up'], { encoding: 'utf8' }).trim()));
  await fresh(browser, url, () => shareSession(browser, url));
  if (args.single) await singleFileSession(browser, args.single);
  if (firefox) {
    const touch = await launchFirefox(args.firefox || '/usr/bin/firefox-esr', FIREFOX_TOUCH);
    try {
      await touchSession(touch, url);
    } finally {
      await touch.close();
    }
  } else {
    const touch = await openBrowser([`--force-device-scale-factor=${PHONE_RATIO}`]);
    try {
      await touchSession(touch, url);
    } finally {
      await touch.close();
    }
  }
  // Installability, network emulation and device scale factors are Chromium's.
  if (!firefox) {
    await offlineSession(browser, args.site);
    await updateSession(browser, args.site);
    for (const ratio of [1.25, 1.5, 2, 3]) await deviceScaleSession(url, ratio);
    await videoSession(browser, url);
    await longRecordingSession(browser, url);
  }
}, async () => {
  await browser.close();
  server.close();
});
