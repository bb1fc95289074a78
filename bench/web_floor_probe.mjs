// What the browser's own share of a page at the demo's pace grows with:
// web_floor.html with each of the given queries (see its head: the size of
// the rectangle put, two far corners, the size shown, smooth scaling, a
// backing store as large as shown), in turns, each run in a fresh headless
// Chromium for 10 s.
//
//   node bench/web_floor_probe.mjs [--runs=N] QUERY...
//   e.g. node bench/web_floor_probe.mjs '' 'put=640,350' 'corners=8' 'shown=640&put=640,350'
//
// Prints for each query the renderer's and the GPU process's CPU as a share
// of one core and the pictures drawn per second, each run in turn.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { findChromium, launch } from '../tests/web/harness.mjs';
import { coreShare, cpuByType } from './chromium_cpu.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const runsOption = process.argv.find((a) => a.startsWith('--runs='));
const runs = runsOption ? Number(runsOption.slice(7)) : 3;
const queries = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const kSeconds = 10;

async function measure(chromium, query) {
  const { browser, close } = await launch(chromium);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 960 });
    await page.goto(`file://${join(here, 'web_floor.html')}?${query}`);
    await page.waitForFunction(() => window.ticks > 70, { timeout: 20000 });
    const root = browser.process().pid;
    const sample = async () => ({ cpu: cpuByType(root), time: performance.now(),
                                  pictures: await page.evaluate(() => window.pictures) });
    const before = await sample();
    await new Promise((resolve) => setTimeout(resolve, kSeconds * 1000));
    const after = await sample();
    const elapsed = (after.time - before.time) / 1000;
    const share = (type) => coreShare(before.cpu, after.cpu, type, elapsed);
    return [share('renderer'), share('gpu-process'), (after.pictures - before.pictures) / elapsed];
  } finally {
    await close();
  }
}

const chromium = findChromium();
if (chromium === null) throw new Error('no chromium on PATH');
const results = queries.map(() => []);
for (let run = 0; run < runs; ++run) {
  for (const [i, query] of queries.entries()) results[i].push(await measure(chromium, query));
}
console.log('query: renderer % / GPU process % / pictures per second, each run');
for (const [i, query] of queries.entries()) {
  console.log(`${query || '(the floor)'}: ` +
              results[i].map((r) => r.map((v) => v.toFixed(1)).join(' / ')).join(',  '));
}
