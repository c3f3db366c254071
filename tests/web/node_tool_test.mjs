// SPDX-License-Identifier: MIT
// The headless tool built for node replays every regression battle exactly as the native tool
// does (state report and tone log byte for byte, final picture pixel for pixel: the node build
// stores its PNG files uncompressed), and reads `draw --at` coordinates the same way.
//   node node_tool_test.mjs --node-tool TOOL.js --tool NATIVE-TOOL --battles DIR --expected DIR --work DIR
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { readPng } from './png.mjs';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, word, i, all) => {
  if (word.startsWith('--')) pairs.push([word.slice(2), all[i + 1]]);
  return pairs;
}, []));
fs.rmSync(args.work, { recursive: true, force: true });
fs.mkdirSync(args.work, { recursive: true });
const nodeTool = (toolArgs) => spawnSync(process.execPath, ['--no-experimental-fetch', args['node-tool'], ...toolArgs],
  { encoding: 'latin1' });
const samePixels = (a, b) => { const x = readPng(fs.readFileSync(a)), y = readPng(fs.readFileSync(b));
  return x.width === y.width && x.height === y.height && x.rgb.equals(y.rgb); };
let failed = false;
const fail = (text) => { console.error('FAIL: ' + text); failed = true; };

for (const script of fs.readdirSync(args.battles).filter((f) => f.endsWith('.script')).sort()) {
  const name = path.basename(script, '.script');
  const out = path.join(args.work, name);
  fs.mkdirSync(out);
  const run = nodeTool(['run', '--shots', out, '--tones', path.join(out, 'tones'), '--state', path.join(out, 'state.json'),
    '@' + path.join(args.battles, script)]);
  if (run.status !== 0) { fail(`${name}: the node tool exits ${run.status}: ${run.stderr}`); continue; }
  const expected = (ext) => fs.readFileSync(path.join(args.expected, name + ext));
  if (!fs.readFileSync(path.join(out, 'state.json')).equals(expected('.json'))) fail(`${name}: another state report`);
  if (!fs.readFileSync(path.join(out, 'tones')).equals(expected('.tones'))) fail(`${name}: another tone log`);
  if (!samePixels(path.join(out, 'final.png'), path.join(args.expected, name + '.png'))) fail(`${name}: another picture`);
  if (!failed) console.log(`ok: ${name} replays under node exactly`);
}

// Reals given on the command line, drawn where the native tool draws them; an exit status for each.
for (const at of ['10.5,20.25', '1e2,3.5e1', '-0.5,199.49', '1,', '+1,2', 'nan,5']) {
  const native = path.join(args.work, 'native.png'), node = path.join(args.work, 'node.png');
  const mine = spawnSync(args.tool, ['draw', '--at', at, '--out', native, 'C4 R20 D10 L20 U10'], { encoding: 'latin1' });
  const theirs = nodeTool(['draw', '--at', at, '--out', node, 'C4 R20 D10 L20 U10']);
  if (mine.status !== theirs.status) { fail(`draw --at ${at}: exit ${theirs.status}, native ${mine.status}`); continue; }
  if (mine.status === 0 && !samePixels(native, node)) fail(`draw --at ${at}: another picture`);
  fs.rmSync(native, { force: true });
  fs.rmSync(node, { force: true });
}
if (!failed) console.log('ok: draw --at reads its reals as the native tool does');
process.exit(failed ? 1 : 0);
