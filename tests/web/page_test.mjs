// The web page in headless Chromium, against the native program.
//
//   node page_test.mjs SITE_DIR ORBILUX CASE
//
// Exits 0 when the case holds, 1 when it does not, 77 when there is no
// Chromium to run it in.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PNG } from 'pngjs';
import { KnownDevices } from 'puppeteer-core';

import { findChromium, kSkip, launch, openPage, serve } from './harness.mjs';

const [siteDir, orbilux, caseName] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'orbilux-web-test-'));
const kWidth = 640, kHeight = 350, kStatusRows = 14;

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The native headless run of a key script (a file's text or a link) to
// `frames`; gives the screenshot's RGBA pixels, at the page's own 640x350
// as the canvas holds them.
function nativeScreenshot(keys, frames, name) {
  const png = join(work, `${name}.png`);
  const args = ['--headless', '--square-pixels', '--screenshot', png];
  if (keys !== null) {
    let source = keys;
    if (!keys.includes('#keys=')) {
      source = join(work, `${name}.keys`);
      writeFileSync(source, keys);
    }
    args.push('--keys', source);
  }
  if (frames !== null) args.push('--frames', String(frames));
  const run = spawnSync(orbilux, args, { encoding: 'utf8' });
  check(run.status === 0, `orbilux ${args.join(' ')} failed: ${run.stderr}`);
  return PNG.sync.read(readFileSync(png)).data;
}

function nativeLink(script) {
  const file = join(work, 'flight.keys');
  writeFileSync(file, script);
  const run = spawnSync(orbilux, ['--link', file], { encoding: 'utf8' });
  check(run.status === 0, `orbilux --link failed: ${run.stderr}`);
  return run.stdout.trim();
}

// The canvas's pixels, read as the page gives them out (toDataURL).
async function canvasPixels(page) {
  const url = await page.evaluate(() => document.querySelector('canvas').toDataURL('image/png'));
  const png = PNG.sync.read(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  check(png.width === kWidth && png.height === kHeight,
        `the canvas is ${png.width}x${png.height}, not the picture's ${kWidth}x${kHeight}`);
  return png.data;
}

// How many pixels differ, from row `firstRow` down.
function differingPixels(a, b, firstRow = 0) {
  let count = 0;
  for (let i = firstRow * kWidth * 4; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] || a[i + 3] !== b[i + 3]) {
      ++count;
    }
  }
  return count;
}

function checkSamePicture(actual, expected, what) {
  const count = differingPixels(actual, expected);
  check(count === 0, `${what}: ${count} pixels differ from the native screenshot`);
}

// Pixels neither black nor grey: a frame with them shows that colours are
// not swapped.
function colouredPixels(rgba) {
  let count = 0;
  for (let i = 0; i < rgba.length; i += 4) {
    if (rgba[i] !== rgba[i + 1] || rgba[i + 1] !== rgba[i + 2]) ++count;
  }
  return count;
}

// The title screen as the native program shows it, with the text cursor
// blinking at the prompt: of a few looks over half a second, some show no
// cursor and equal the native screenshot, some show it, and none differ
// elsewhere.
async function checkTitleWithCursor(page, what) {
  const expected = nativeScreenshot(null, 0, 'title');
  const kCursor = { left: 0, right: 8, top: 23 * 14 + 11, bottom: 23 * 14 + 13 };
  let without = 0, withCursor = 0;
  for (let look = 0; look < 10; ++look) {
    const actual = await canvasPixels(page);
    let inCell = 0, outside = 0;
    for (let i = 0; i < actual.length; i += 4) {
      if (actual[i] === expected[i] && actual[i + 1] === expected[i + 1] &&
          actual[i + 2] === expected[i + 2]) {
        continue;
      }
      const x = (i / 4) % kWidth, y = Math.floor(i / 4 / kWidth);
      const cell = x >= kCursor.left && x < kCursor.right && y >= kCursor.top && y < kCursor.bottom;
      if (cell) ++inCell;
      else ++outside;
    }
    check(outside === 0, `${what}: ${outside} pixels differ from the native screenshot`);
    if (inCell === 0) ++without;
    if (inCell === 16) ++withCursor;
    await sleep(50);
  }
  check(without > 0 && withCursor > 0,
        `${what}: the cursor did not blink (${withCursor} looks with it, ${without} without)`);
}

const figure = (page, which) => page.evaluate((w) => Module._orbilux_figure(w), which);
const kPresents = 0, kFrames = 1, kMissed = 3;

// The title screen is shown: the program waits at its prompt, taking keys.
async function waitForTitle(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module._orbilux_figure &&
                                   Module._orbilux_figure(0) >= 1, { timeout: 20000 });
}

async function waitForFrame(page, frame) {
  await page.waitForFunction((f) => typeof Module !== 'undefined' && Module._orbilux_figure &&
                                    Module._orbilux_figure(1) >= f, { timeout: 20000 }, frame);
}

// The test mode's last picture.
async function testModePicture(page, url, frames, keysFragment) {
  await page.goto(`${url}?test&frames=${frames}${keysFragment}`);
  await page.waitForFunction(() => document.body.dataset.done === '1', { timeout: 60000 });
  return canvasPixels(page);
}

async function recording(page) {
  return page.evaluate(() => UTF8ToString(Module._orbilux_recording()));
}

// The keys of a recorded script, without their frames and comments.
function scriptKeys(script) {
  return script.split('\n').filter((line) => /^\s*\d/.test(line))
      .map((line) => line.trim().split(/\s+/)[1]);
}

const kFlight = '0 space\n1 left\n3 up\n5 f\n5 f\n9 a\n120 right\n121 right\n200 +\n';

// A long flight with every command, the view following the craft: the
// state after it shows in the picture.
function longFlight() {
  const keys = ['left', 'up', 'f', 'right', '8', 'down', '+', 'b', '4', 'c', '-', '6', 'f',
                '2', 'right', '5', 's', 'up', 'v', 'f'];
  let script = '0 space\n1 a\n';
  for (let i = 0; i < 200; ++i) script += `${2 + i * 97} ${keys[(i * 7) % keys.length]}\n`;
  return script;
}

const cases = {
  // The page loads cleanly and shows the title screen as the native program does.
  async loads({ page, url }) {
    await page.goto(url);
    await waitForTitle(page);
    check(await page.title() === 'Orbilux v.1b', `the title is "${await page.title()}"`);
    check(await page.evaluate(() => document.querySelectorAll('canvas').length) === 1,
          'the page has not exactly one canvas');
    check(await page.evaluate(() => document.activeElement === document.querySelector('canvas')),
          'the canvas has not the focus after loading');
    await checkTitleWithCursor(page, 'the title screen');
  },

  // A coloured frame of a flight, in the test mode, is the native one.
  async flight_frame({ page, url }) {
    const expected = nativeScreenshot(kFlight, 300, 'flight');
    check(colouredPixels(expected) > 100, 'the reference frame shows too few colours to tell');
    checkSamePicture(await testModePicture(page, url, 300, nativeLink(kFlight)), expected,
                     'frame 300 of the flight');
    const long = longFlight();
    checkSamePicture(await testModePicture(page, url, 20000, nativeLink(long)),
                     nativeScreenshot(long, 20000, 'long'), 'frame 20000 of a long flight');
  },

  // A parameter of the address is checked as its option on the command line:
  // refused with the same message, and the test mode keeps to its default.
  async refused_parameters({ page, url }) {
    await page.goto(`${url}?test&frames=1e20`);
    await page.waitForFunction(() => document.body.dataset.done === '1', { timeout: 60000 });
    const message = await page.$eval('#message', (m) => m.textContent);
    check(message === 'frames: "1e20" is not a whole number from 0 to 1000000000; using 0.',
          `?test&frames=1e20 said "${message}"`);
    checkSamePicture(await canvasPixels(page), nativeScreenshot(null, 0, 'start'),
                     'the test mode after ?frames=1e20');
  },

  // Typed keys steer the craft; the keys the demo takes scroll nothing.
  async steer({ page, url }) {
    await page.goto(url);
    await page.evaluate(() => {
      window.prevented = {};
      window.addEventListener('keydown', (e) => { window.prevented[e.code] = e.defaultPrevented; });
    });
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await waitForFrame(page, 10);
    const still1 = await canvasPixels(page);
    await sleep(300);
    const still2 = await canvasPixels(page);
    check(differingPixels(still1, still2, kStatusRows) === 0,
          'the craft moves before any key was pressed');
    for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowUp']) await page.keyboard.press(key);
    await sleep(500);
    const turned = await canvasPixels(page);
    check(differingPixels(still2, turned, kStatusRows) > 200, 'the arrow keys did not turn the craft');
    await page.keyboard.press('Numpad8');
    await page.keyboard.press('F12');
    const prevented = await page.evaluate(() => window.prevented);
    for (const code of ['Space', 'ArrowLeft', 'ArrowUp', 'Numpad8']) {
      check(prevented[code] === true, `${code} was left to the browser`);
    }
    check(prevented.F12 === false, 'F12 was taken from the browser');
    check(await page.evaluate(() => window.scrollY) === 0, 'the page scrolled');
  },

  // Q shows the farewell; the page offers to start again, and does.
  async farewell({ page, url }) {
    await page.goto(url);
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await waitForFrame(page, 5);
    await page.keyboard.press('q');
    await page.waitForSelector('#restart:not([hidden])', { timeout: 5000 });
    checkSamePicture(await canvasPixels(page), nativeScreenshot('0 space\n1 q\n', null, 'bye'),
                     'the farewell');
    await page.click('#restart button');
    await page.waitForSelector('#restart', { hidden: true, timeout: 5000 });
    await sleep(300);
    await checkTitleWithCursor(page, 'the title screen after starting again');
    // A key starts again too, but not the quit key still held.
    await page.keyboard.press('Space');
    await sleep(200);
    await page.keyboard.down('q');
    await page.waitForSelector('#restart:not([hidden])', { timeout: 5000 });
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.down('q');  // the keyboard's repeat
      await sleep(30);
    }
    await page.keyboard.up('q');
    await sleep(200);
    check(await page.$eval('#restart', (box) => !box.hidden), 'the held quit key started again');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#restart', { hidden: true, timeout: 5000 });
  },

  // A flight flown in the page and shared replays natively as in the page;
  // a native link replays in the page.
  async shared_link({ page, url }) {
    await page.goto(url);
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await waitForFrame(page, 3);
    for (const key of ['ArrowLeft', 'f', 'ArrowUp', 'a', 'NumpadAdd']) {
      await page.keyboard.press(key);
      await sleep(120);
    }
    await page.click('#share');
    await page.waitForFunction(() => Module.orbilux.lastLink, { timeout: 5000 });
    const link = await page.evaluate(() => Module.orbilux.lastLink);
    check(link.startsWith(url) && link.includes('#keys='), `the shared link is ${link}`);
    const script = await recording(page);
    const keys = scriptKeys(script);
    check(JSON.stringify(keys) === JSON.stringify(['space', 'left', 'f', 'up', 'a', '+']),
          `the recording holds ${keys}`);
    const lastFrame = Math.max(...script.split('\n').filter((l) => /^\s*\d/.test(l))
        .map((l) => Number(l.trim().split(/\s+/)[0])));
    const frames = lastFrame + 40;
    const fragment = link.slice(link.indexOf('#'));
    checkSamePicture(await testModePicture(page, url, frames, fragment),
                     nativeScreenshot(link, frames, 'shared'), 'the shared flight');
    checkSamePicture(await testModePicture(page, url, 300, nativeLink(kFlight)),
                     nativeScreenshot(kFlight, 300, 'native'), 'the native flight in the page');
  },

  // On a phone the key panel is there, and each key types what its key on a
  // keyboard types; held, it repeats.
  async touch_panel({ page, url }) {
    await page.emulate(KnownDevices['Pixel 5']);
    await page.goto(url);
    await waitForTitle(page);
    check(await page.$eval('#panel', (p) => !p.hidden && p.offsetHeight > 0),
          'the key panel is not shown on a phone');
    const tap = async (code) => {
      const box = await (await page.$(`#panel button[data-code="${code}"]`)).boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await sleep(60);
    };
    const panelKeys = [
      ['Enter', 'enter'], ['ArrowUp', 'up'], ['ArrowDown', 'down'], ['ArrowLeft', 'left'],
      ['ArrowRight', 'right'], ['KeyF', 'f'], ['KeyB', 'b'], ['KeyS', 's'], ['KeyC', 'c'],
      ['KeyV', 'v'], ['KeyA', 'a'], ['Numpad8', '8'], ['Numpad2', '2'], ['Numpad4', '4'],
      ['Numpad6', '6'], ['Numpad5', '5'], ['NumpadSubtract', '-'], ['NumpadAdd', '+'],
    ];
    for (const [code] of panelKeys) await tap(code);
    await sleep(200);
    const typed = scriptKeys(await recording(page));
    const expected = panelKeys.map(([, word]) => word);
    check(JSON.stringify(typed) === JSON.stringify(expected),
          `the panel typed ${typed}, not ${expected}`);

    const box = await (await page.$('#panel button[data-code="ArrowLeft"]')).boundingBox();
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(1200);
    await page.touchscreen.touchEnd();
    await sleep(200);
    const repeats = scriptKeys(await recording(page)).length - expected.length;
    check(repeats >= 4 && repeats <= 12, `holding Left typed it ${repeats} times in 1.2 s`);

    await tap('KeyQ');
    await page.waitForSelector('#restart:not([hidden])', { timeout: 5000 });
  },

  // The retrace is paced at 70 Hz from the clock: 70 presents a second.
  async pace({ page, url }) {
    await page.goto(url);
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowLeft');
    await waitForFrame(page, 10);
    const start = [await figure(page, kPresents), performance.now()];
    await sleep(10000);
    const end = [await figure(page, kPresents), performance.now()];
    const rate = (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
    console.log(`presents per second: ${rate.toFixed(2)}`);
    check(Math.abs(rate - 70) <= 3, `${rate.toFixed(2)} presents per second, not 70 +/- 3`);
  },

  // ?refresh= asks for another rate, or the display's; a bad one is said so
  // and the default kept.
  async refresh_rates({ page, url }) {
    const rateOf = async (query) => {
      await page.goto(`${url}${query}`);
      await waitForTitle(page);
      await page.keyboard.press('Space');
      await waitForFrame(page, 10);
      const start = [await figure(page, kPresents), performance.now()];
      await sleep(3000);
      const end = [await figure(page, kPresents), performance.now()];
      return (end[0] - start[0]) / ((end[1] - start[1]) / 1000);
    };
    const ega = await rateOf('?refresh=59.7');
    check(Math.abs(ega - 59.7) <= 3, `?refresh=59.7 gave ${ega.toFixed(2)} presents a second`);
    const displayHz = await page.evaluate(() => new Promise((resolve) => {
      const times = [];
      const step = (t) => {
        times.push(t);
        if (times.length < 31) requestAnimationFrame(step);
        else resolve(30000 / (times[30] - times[0]));
      };
      requestAnimationFrame(step);
    }));
    const display = await rateOf('?refresh=display');
    check(Math.abs(display - displayHz) <= 3,
          `?refresh=display gave ${display.toFixed(2)} presents a second on a ` +
          `${displayHz.toFixed(1)} Hz display`);
    const fallback = await rateOf('?refresh=fast');
    check(Math.abs(fallback - 70) <= 3, `?refresh=fast gave ${fallback.toFixed(2)}, not 70`);
    check((await page.$eval('#message', (m) => m.textContent)).includes('refresh'),
          'a bad ?refresh= was not pointed out');
  },

  // While the page is hidden the demo stands still, and it goes on without
  // a burst of missed retraces when shown again.
  async hidden({ page, url }) {
    await page.goto(url);
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await waitForFrame(page, 20);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await sleep(200);
    const framesHidden = await figure(page, kFrames);
    const missedBefore = await figure(page, kMissed);
    await sleep(1500);
    check(await figure(page, kFrames) - framesHidden <= 1, 'the demo ran on while hidden');
    await setHidden(false);
    const framesShown = await figure(page, kFrames);
    await sleep(500);
    const ran = await figure(page, kFrames) - framesShown;
    check(ran >= 25 && ran <= 45, `${ran} frames in the half second after showing again`);
    const missed = await figure(page, kMissed) - missedBefore;
    check(missed <= 5, `${missed} retraces counted missed after the page showed again`);
  },
};

async function main() {
  const chromium = findChromium();
  if (chromium === null) {
    console.log('SKIP: no chromium on PATH');
    return kSkip;
  }
  const test = cases[caseName];
  if (!test) {
    console.error(`no case "${caseName}"; cases: ${Object.keys(cases).join(' ')}`);
    return 1;
  }
  const server = await serve(siteDir);
  const { browser, close } = await launch(chromium);
  const problems = [];
  try {
    const page = await openPage(browser, problems);
    await page.setViewport({ width: 1024, height: 768 });
    await test({ page, url: server.url });
    check(problems.length === 0, 'the page reported problems');
    return 0;
  } catch (error) {
    console.error(`FAIL: ${error instanceof Failure ? error.message : error.stack}`);
    if (problems.length > 0) console.error(`The page reported:\n${problems.join('\n')}`);
    return 1;
  } finally {
    await close();
    server.close();
    rmSync(work, { recursive: true, force: true });
  }
}

process.exitCode = await main();
