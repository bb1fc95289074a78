// What a recording costs the web page: the live page flies bench/turning.keys
// (from its link) in headless Chromium at the display's rate, not recording,
// then recording a GIF, an MP4 and a WebM ("Record as"); for each, over
// SECONDS of recording, the CPU share of one core that Chromium's processes
// took in all and its renderer alone (from /proc), the retraces the program
// missed, and its own work a frame (the time it runs in its turns, the
// recording's pictures handed on included).
//
//   node bench/web_record_cost.mjs [SITE_DIR [ORBILUX]] [--seconds=N] [--runs=N]
//
// Prints the median of the runs and the runs in brackets. Needs the npm
// packages of tests/web (npm ci there) and chromium on PATH.
import { spawnSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { findChromium, launch, serve } from '../tests/web/harness.mjs';
import { coreShare, cpuByType } from './chromium_cpu.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const positional = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const siteDir = positional[0] || join(here, '..', 'build', 'web', 'site');
const orbilux = positional[1] || join(here, '..', 'build', 'release', 'orbilux');
const flag = (name, fallback) => {
  const given = process.argv.find((a) => a.startsWith(`--${name}=`));
  return given ? Number(given.slice(name.length + 3)) : fallback;
};
const seconds = flag('seconds', 5), runs = flag('runs', 3);
const kModes = ['none', 'gif', 'mp4', 'webm'];

function flightLink() {
  const run = spawnSync(orbilux, ['--link', join(here, 'turning.keys')], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`orbilux --link failed: ${run.stderr}`);
  return run.stdout.trim();
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const figure = (page, which) => page.evaluate((w) => Module._orbilux_figure(w), which);

// One run of `mode`: the figures over `seconds` of recording (or of flight).
async function measure(chromium, url, mode) {
  const { browser, close } = await launch(chromium);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 960 });
    await page.goto(url);
    await page.waitForFunction(() => window.Module?.orbilux?.ready && Module._orbilux_figure(1) >= 30,
                               { timeout: 60000 });
    if (mode !== 'none') {
      await page.select('#format', mode);
      await page.click('#record');
      await page.waitForFunction(() => document.getElementById('record').textContent === 'Stop',
                                 { timeout: 60000 });
    }
    const root = browser.process().pid;
    const sample = async () => ({ cpu: cpuByType(root), frames: await figure(page, 1),
                                  missed: await figure(page, 3), busy: await figure(page, 2),
                                  time: performance.now() });
    const before = await sample();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const after = await sample();
    if (mode !== 'none') await page.click('#record');
    const elapsed = (after.time - before.time) / 1000;
    const all = Object.keys(after.cpu).reduce(
      (sum, type) => sum + coreShare(before.cpu, after.cpu, type, elapsed), 0);
    const frames = after.frames - before.frames;
    return { all, renderer: coreShare(before.cpu, after.cpu, 'renderer', elapsed),
             missed: after.missed - before.missed, frameMs: (after.busy - before.busy) / frames };
  } finally {
    await close();
  }
}

const chromium = findChromium();
if (chromium === null) throw new Error('no chromium on PATH');
const server = await serve(siteDir);
try {
  const url = `${server.url}${flightLink()}`;
  console.log(`${seconds} s of turning flight, ${runs} runs each: median [runs]`);
  for (const mode of kModes) {
    const results = [];
    for (let run = 0; run < runs; ++run) results.push(await measure(chromium, url, mode));
    const line = (key, digits) => `${median(results.map((r) => r[key])).toFixed(digits)} ` +
      `[${results.map((r) => r[key].toFixed(digits)).join(', ')}]`;
    console.log(`${mode === 'none' ? 'not recording' : mode.padEnd(13)}  Chromium ` +
                `${line('all', 1)}, renderer ${line('renderer', 1)} points of a core; ` +
                `missed retraces ${line('missed', 0)}; the program's work ${line('frameMs', 2)} ms a frame`);
  }
} finally {
  server.close();
}
