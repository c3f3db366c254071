// SPDX-License-Identifier: MIT
// The page as the audit tools see it: Lighthouse scores it at least 95 for performance,
// accessibility, best practices and SEO, and axe-core finds no violation on the main menu, on a
// phone's screen with each of its dialogs open and on the page after the game has ended.
//   node audit_test.mjs --site DIR [--chromium PATH]
import { createRequire } from 'node:module';
import lighthouse from 'lighthouse';

import { launchChromium, readArguments, runChecks, serve, sleep } from './page_site.mjs';

const args = readArguments();
const axeSource = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
function log(text) { console.log(text); }
function fail(text) { throw new Error(text); }

const server = await serve(args.site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchChromium(args.chromium || '/usr/bin/chromium');

// Lighthouse's four scores, as it gives them by default (a phone, throttled).
async function lighthouseScores() {
  const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
  const { lhr } = await lighthouse(url, { port: Number(new URL(browser.wsEndpoint()).port), output: 'json',
    logLevel: 'error', onlyCategories: categories });
  const scores = categories.map((name) => [name, Math.round(lhr.categories[name].score * 100)]);
  const low = scores.filter(([, score]) => score < 95);
  if (low.length > 0) {
    const failed = Object.values(lhr.audits).filter((audit) => audit.score !== null && audit.score < 1)
      .map((audit) => `${audit.id} (${audit.score})`);
    fail(`Lighthouse scores ${low.map(([n, s]) => `${n} ${s}`).join(', ')}; short of full marks: ${failed.join(', ')}`);
  }
  log(`ok: Lighthouse scores ${scores.map(([n, s]) => `${n} ${s}`).join(', ')}`);
}

async function axeViolations(page, what) {
  await page.addScriptTag({ path: axeSource });
  const violations = await page.evaluate(async () => (await axe.run()).violations.map((v) =>
    `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  if (violations.length > 0) fail(`axe-core on ${what}: ${violations.join('; ')}`);
  log(`ok: axe-core finds no violation on ${what}`);
}

async function openPage(viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => bumbaPage.firstFrameMs !== null, { timeout: 10000 });
  return page;
}

await runChecks('page audits', async () => {
  await lighthouseScores();
  const menu = await openPage({ width: 1024, height: 768 });
  await axeViolations(menu, 'the main menu');
  // Esc leaves to the credits, any key ends the game: the page offers another.
  await menu.keyboard.press('Escape');
  await sleep(1000);
  await menu.keyboard.press('KeyA');
  await menu.waitForFunction(() => bumbaPage.finished !== null, { timeout: 10000 });
  await axeViolations(menu, 'the page after the game ended');
  await menu.close();
  const phone = await openPage({ width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await axeViolations(phone, 'a 320 x 568 phone');
  await phone.click('#more');
  await axeViolations(phone, 'a 320 x 568 phone with the "more" dialog open');
  await phone.click('#more-box .close');
  await phone.click('#share');
  await phone.waitForFunction(() => bumbaPage.lastLink !== null, { timeout: 5000 });
  await axeViolations(phone, 'a 320 x 568 phone with the recording\'s dialog open');
  await phone.close();
}, async () => {
  await browser.close();
  server.close();
});
