// What the web page costs: 10 s of turning flight in headless Chromium, at
// the display's rate (the page's own default), against its floors and the
// native program.
//
//   node bench/web_bench.mjs [SITE_DIR [ORBILUX]] [--presenter=2d|2dsync|2dfull|2dscaled|webgl]
//                            [--seconds=N] [--runs=N] [--query=?refresh=70]
//                            [--cores=PAGE_CPUS/FLOOR_CPUS]
//
// --presenter picks how the picture reaches the canvas: the page's own (2d:
// the changed rectangle on a desynchronized canvas) or one of
// web_*_presenter.js (2dsync: the changed rectangle on an ordinary canvas;
// 2dfull: the whole picture every time; 2dscaled: a backing store as large
// as the canvas shows, drawn scaled from a 640x350 one; webgl: a texture
// sub-upload). Reports the CPU time of Chromium's renderer and GPU
// processes as a share of one core, and of the renderer's busiest threads,
// the presents per second, the page's frame work (the time the program runs
// in its turns, present included) per frame next to the native headless
// program's, and the site's gzipped size. Beside them, in the same run, two
// floors: the replay floor (web_replay.mjs: the presents of a real run of
// the page, recorded first, put again by the page's own HTML and script
// with no program), and web_floor.html (no program, only a 70 Hz timer
// putting 8x8 pixels on the canvas, held to the display's frames); what the
// browser costs any page at that pace. With --cores the page and its replay
// floor run side by side, each browser (all its processes) pinned by
// taskset to its own CPUs ("2,3/4,5"), so that a busy machine weighs on both
// alike; without it they run one after the other. Needs the npm packages of
// tests/web (npm ci there) and chromium on PATH.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { findChromium, launch, serve } from '../tests/web/harness.mjs';
import { coreShare, cpuByType, threadShares } from './chromium_cpu.mjs';
import { recordPresents, replaySite } from './web_replay.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const positional = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const option = (name, fallback) => {
  const found = process.argv.find((a) => a.startsWith(`--${name}=`));
  return found ? found.slice(name.length + 3) : fallback;
};
const siteDir = positional[0] || join(here, '..', 'build', 'web', 'site');
const orbilux = positional[1] || join(here, '..', 'build', 'release', 'orbilux');
const seconds = Number(option('seconds', '10'));
const presenter = option('presenter', '2d');
const runs = Number(option('runs', '1'));
const query = option('query', '');
const cores = option('cores', '');

// A turning flight: two presses left and one up keep the craft turning.
const kTurning = '0 space\n1 left\n2 left\n3 up\n';

function linkOf(script) {
  const work = mkdtempSync(join(tmpdir(), 'orbilux-bench-'));
  const file = join(work, 'turn.keys');
  writeFileSync(file, script);
  const run = spawnSync(orbilux, ['--link', file], { encoding: 'utf8' });
  rmSync(work, { recursive: true, force: true });
  if (run.status !== 0) throw new Error(`orbilux --link failed: ${run.stderr}`);
  return run.stdout.trim();
}


function nativeFrameMicros(frames) {
  const work = mkdtempSync(join(tmpdir(), 'orbilux-bench-'));
  const file = join(work, 'turn.keys');
  writeFileSync(file, kTurning);
  const start = process.hrtime.bigint();
  const run = spawnSync(orbilux, ['--headless', '--uncapped', '--keys', file, '--frames',
                                  String(frames)]);
  const nanos = Number(process.hrtime.bigint() - start);
  rmSync(work, { recursive: true, force: true });
  if (run.status !== 0) throw new Error('the native run failed');
  return nanos / 1000 / frames;
}

// The native frame with and without the page's present, from the Google
// Benchmark beside the program (build/release/bench/web_present_bench).
function nativePresentBench() {
  const binary = join(dirname(orbilux), 'bench', 'web_present_bench');
  const run = spawnSync(binary, ['--benchmark_format=json', '--benchmark_min_time=1'],
                        { encoding: 'utf8' });
  if (run.status !== 0) return null;
  const micros = {};
  for (const b of JSON.parse(run.stdout).benchmarks) micros[b.name] = b.real_time / 1000;
  return { frame: micros.BM_TurningFrame, withPresent: micros.BM_TurningFrameWithCanvasPresent };
}

function siteSize() {
  let total = 0;
  const sizes = {};
  for (const name of ['index.html', 'index.js', 'index.wasm']) {
    sizes[name] = gzipSync(readFileSync(join(siteDir, name)), { level: 9 }).length;
    total += sizes[name];
  }
  return { sizes, total };
}

const figure = (page, which) => page.evaluate((w) => Module._orbilux_figure(w), which);

// Opens `url` in a fresh browser, waits for `ready`, then measures the CPU
// of its processes over `seconds` while `figures` reads the page's own
// counters at both ends. Returns the elapsed seconds, the CPU share of each
// process type, and the two readings.
// Chromium, or Chromium pinned to `cpus` (all its processes: taskset's
// affinity is inherited).
function chromiumOn(chromium, cpus) {
  if (!cpus) return { path: chromium, done: () => {} };
  const dir = mkdtempSync(join(tmpdir(), 'orbilux-pinned-'));
  const path = join(dir, 'chromium');
  writeFileSync(path, `#!/bin/sh\nexec taskset -c ${cpus} '${chromium}' "$@"\n`, { mode: 0o755 });
  return { path, done: () => rmSync(dir, { recursive: true, force: true }) };
}

// Opens `url` in a fresh browser (on `cpus`, if given), waits for `ready`,
// then measures the CPU of its processes over `seconds` while `figures`
// reads the page's own counters at both ends. Returns the elapsed seconds,
// the CPU share of each process type, the renderer's threads and the two
// readings.
async function measureIn(chromium, url, { prepare, ready, figures, cpus }) {
  const pinned = chromiumOn(chromium, cpus);
  const { browser, close } = await launch(pinned.path);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 960 });
    if (prepare) await prepare(page);
    await page.goto(url);
    await page.waitForFunction(ready, { timeout: 20000 });
    const root = browser.process().pid;
    const sample = async () => ({ cpu: cpuByType(root, 'renderer'), ...(await figures(page)),
                                  time: performance.now() });
    const before = await sample();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const after = await sample();
    const elapsed = (after.time - before.time) / 1000;
    const share = (type) => coreShare(before.cpu, after.cpu, type, elapsed);
    const threads = threadShares(before.cpu, after.cpu, elapsed);
    return { elapsed, share, threads, before, after };
  } finally {
    await close();
    pinned.done();
  }
}

// The renderer's busiest threads, as "name share".
const busiest = (threads) => threads.slice(0, 3).map(([n, v]) => `${n} ${v.toFixed(1)}`).join(', ');

// One measured run of the page.
async function measure(chromium, url, cpus) {
  const { elapsed, share, threads, before, after } = await measureIn(chromium, url, {
    cpus,
    prepare: async (page) => {
      if (presenter === '2d') return;
      await page.evaluateOnNewDocument(readFileSync(join(here, `web_${presenter}_presenter.js`),
                                                    'utf8'));
    },
    ready: () => window.Module?.orbilux?.ready &&
                 Module._orbilux_figure(1) > 70,
    figures: async (page) => ({ presents: await figure(page, 0), frames: await figure(page, 1),
                                busy: await figure(page, 2), present: await figure(page, 4),
                                change: await figure(page, 5),
                                pictures: await page.evaluate(() => Module.orbilux.pictures || 0) }),
  });
  const frames = after.frames - before.frames;
  return {
    elapsed,
    renderer: share('renderer'),
    gpu: share('gpu-process'),
    threads: busiest(threads),
    presentsPerSecond: (after.presents - before.presents) / elapsed,
    picturesPerSecond: (after.pictures - before.pictures) / elapsed,
    frameMicros: (1000 * (after.busy - before.busy)) / frames,
    presentMicros: (1000 * (after.present - before.present)) / frames,
    changeMicros: (1000 * (after.change - before.change)) / frames,
  };
}

// The presents of a real run of the page: 2 s of them, once it flies.
async function recording(chromium, url) {
  const { browser, close } = await launch(chromium);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 960 });
    await page.goto(url);
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module._orbilux_figure &&
                                     Module._orbilux_figure(1) > 70, { timeout: 20000 });
    return await recordPresents(page, 120);
  } finally {
    await close();
  }
}

// One measured run of the replay floor, served at `url`.
async function measureReplay(chromium, url, cpus) {
  const { elapsed, share, threads, before, after } = await measureIn(chromium, url, {
    cpus,
    ready: () => window.ticks > 70,
    figures: async (page) => ({ pictures: await page.evaluate(() => window.pictures) }),
  });
  return { renderer: share('renderer'), gpu: share('gpu-process'), threads: busiest(threads),
           picturesPerSecond: (after.pictures - before.pictures) / elapsed };
}

// One measured run of the floor page.
async function measureFloor(chromium) {
  const { elapsed, share, before, after } = await measureIn(
      chromium, `file://${join(here, 'web_floor.html')}`, {
        ready: () => window.ticks > 70,
        figures: async (page) => ({ pictures: await page.evaluate(() => window.pictures) }),
      });
  return { renderer: share('renderer'), gpu: share('gpu-process'),
           picturesPerSecond: (after.pictures - before.pictures) / elapsed };
}

// The page's test mode, on the virtual clock with no waits: the frames back
// to back, present included, in microseconds each. Timed in the page, from
// its navigation to the moment the run marks itself done, for `frames` + 1
// frames less the same for 1 frame: what the loading and starting cost is
// left out, and no poll from outside stands between. (The test mode counts
// no frames of its own, so a wait for its frame figure would never end.)
async function testModeFrameMicros(chromium, url, fragment, frames) {
  const { browser, close } = await launch(chromium);
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      new MutationObserver(() => {
        if (!window.doneAt && document.body && document.body.dataset.done === '1') {
          window.doneAt = performance.now();
        }
      }).observe(document, { attributes: true, subtree: true });
    });
    const doneAt = async (count) => {
      await page.goto('about:blank');  // the same address again would not load anew
      await page.goto(`${url}?test&frames=${count}${fragment}`);
      await page.waitForFunction(() => window.doneAt > 0, { timeout: 120000 });
      return page.evaluate(() => ({ at: window.doneAt, present: Module._orbilux_figure(4),
                                    change: Module._orbilux_figure(5) }));
    };
    await doneAt(1);  // compiled and cached
    const one = await doneAt(1);
    const all = await doneAt(frames + 1);
    const per = (key) => (1000 * (all[key] - one[key])) / frames;
    return { frame: per('at'), present: per('present'), change: per('change') };
  } finally {
    await close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

async function main() {
  const chromium = findChromium();
  if (chromium === null) throw new Error('no chromium on PATH');
  const fragment = linkOf(kTurning);
  const server = await serve(siteDir);
  const pageUrl = `${server.url}index.html${query}${fragment}`;
  const replayDir = replaySite(siteDir, await recording(chromium, pageUrl));
  const replayServer = await serve(replayDir);
  const [pageCpus, floorCpus] = cores ? cores.split('/') : ['', ''];
  const results = [];
  const replays = [];
  const floors = [];
  let warm = null;
  try {
    for (let run = 0; run < runs; ++run) {
      const replayUrl = `${replayServer.url}index.html`;
      if (cores) {
        const [real, replay] = await Promise.all([measure(chromium, pageUrl, pageCpus),
                                                  measureReplay(chromium, replayUrl, floorCpus)]);
        results.push(real);
        replays.push(replay);
      } else {
        results.push(await measure(chromium, pageUrl));
        replays.push(await measureReplay(chromium, replayUrl));
      }
      floors.push(await measureFloor(chromium));
    }
    warm = await testModeFrameMicros(chromium, `${server.url}index.html`, fragment, 7000);
  } finally {
    server.close();
    replayServer.close();
    rmSync(replayDir, { recursive: true, force: true });
  }
  const native = nativeFrameMicros(7000);
  const nativePresent = nativePresentBench();
  const size = siteSize();
  console.log(`presenter: ${presenter}, ${runs} run(s) of ${seconds} s of turning flight ` +
              `${query ? `(${query}) ` : ''}` +
              `${cores ? `side by side with its replay floor, on CPUs ${cores} ` : ''}` +
              '(the median of the runs; each run in brackets)');
  const line = (label, key, unit, digits, of = results) => {
    const values = of.map((r) => r[key]);
    console.log(`${label}: ${median(values).toFixed(digits)}${unit}` +
                (runs > 1 ? ` [${values.map((v) => v.toFixed(digits)).join(', ')}]` : ''));
  };
  line('renderer process CPU', 'renderer', ' % of a core', 1);
  line('GPU process CPU', 'gpu', ' % of a core', 1);
  line('presents per second', 'presentsPerSecond', '', 2);
  line('pictures drawn on the canvas per second', 'picturesPerSecond', '', 2);
  const diff = (key) => results.map((r, i) => ({ d: r[key] - replays[i][key] }));
  line('replay floor (the recorded presents, no program): renderer process CPU', 'renderer',
       ' % of a core', 1, replays);
  line('replay floor: GPU process CPU', 'gpu', ' % of a core', 1, replays);
  line('replay floor: pictures drawn per second', 'picturesPerSecond', '', 2, replays);
  line('renderer above its replay floor', 'd', ' points', 1, diff('renderer'));
  line('GPU process above its replay floor', 'd', ' points', 1, diff('gpu'));
  results.forEach((r, i) => console.log(`run ${i + 1}, the renderer's busiest threads (% of a ` +
                                        `core): page ${r.threads}; replay floor ` +
                                        `${replays[i].threads}`));
  line('floor (web_floor.html, no program): renderer process CPU', 'renderer', ' % of a core', 1,
       floors);
  line('floor: GPU process CPU', 'gpu', ' % of a core', 1, floors);
  line('floor: pictures drawn per second', 'picturesPerSecond', '', 2, floors);
  line('frame work per frame, page (its turns, present included)', 'frameMicros', ' us', 1);
  line('  of which the present (changed rectangle, RGBA, putImageData)', 'presentMicros', ' us',
       1);
  line('    of which finding the changed rectangle and its RGBA', 'changeMicros', ' us', 1);
  console.log(`frame work per frame, page in its test mode (frames back to back, present ` +
              `included): ${warm.frame.toFixed(1)} us, of which the present ` +
              `${warm.present.toFixed(1)} us, finding the change ${warm.change.toFixed(1)} us`);
  console.log(`frame work per frame, native: headless run ${native.toFixed(1)} us (no present)` +
              (nativePresent ? `; web_present_bench ${nativePresent.frame.toFixed(1)} us ` +
               `alone, ${nativePresent.withPresent.toFixed(1)} us with the page's present ` +
               'less putImageData' : ''));
  console.log(`site gzipped: ${(size.total / 1024).toFixed(1)} KiB (` +
              Object.entries(size.sizes).map(([k, v]) => `${k} ${v} B`).join(', ') + ')');
}

await main();
