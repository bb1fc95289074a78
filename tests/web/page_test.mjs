// The web page in headless Chromium, against the native program.
//
//   node page_test.mjs SITE_DIR ORBILUX CASE
//
// Exits 0 when the case holds, 1 when it does not, 77 when there is no
// Chromium to run it in.
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, utimesSync,
         writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { deflateRawSync, inflateRawSync } from 'node:zlib';
import { PNG } from 'pngjs';
import { KnownDevices } from 'puppeteer-core';

import { collectDownloads, findChromium, kSkip, kWaitMs, launch, openPage, serve, waitFor }
  from './harness.mjs';

const [siteDir, orbilux, caseName] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'orbilux-web-test-'));
const kWidth = 640, kHeight = 350, kStatusRows = 14;

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until the test's own `holds()` (async) is true, looking every 50 ms
// for up to kWaitMs; gives its last value. Where it never held, the caller's
// check says what is wrong.
async function until(holds) {
  const deadline = performance.now() + kWaitMs;
  for (;;) {
    const value = await holds();
    if (value || performance.now() > deadline) return value;
    await sleep(50);
  }
}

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

// The native screenshot (4:3, as recordings hold the picture) of a run of
// `link` to `frames`, as RGBA pixels.
function nativeScreenshot43(link, frames, name) {
  const png = join(work, `${name}.png`);
  const run = spawnSync(orbilux, ['--headless', '--keys', link, '--frames', String(frames),
                                  '--screenshot', png], { encoding: 'utf8' });
  check(run.status === 0, `orbilux --screenshot failed: ${run.stderr}`);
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

// Space starts the flight and the arrow keys turn the craft: the picture
// changes beyond its status rows. `where` begins the message of a failure.
async function checkArrowsTurn(page, where) {
  await page.keyboard.press('Space');
  await waitForFrame(page, 10);
  const still = await canvasPixels(page);
  for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowUp']) await page.keyboard.press(key);
  const turned = async () => differingPixels(still, await canvasPixels(page), kStatusRows) > 200;
  check(await until(turned), `${where}the arrow keys did not turn the craft`);
}

// The title screen as the native program shows it, with the text cursor
// blinking at the prompt: of a few looks over half a second, some show no
// cursor and equal the native screenshot, some show it, and none differ
// elsewhere.
async function checkTitleWithCursor(page, what) {
  const expected = nativeScreenshot(null, 0, 'title');
  const kCursor = { left: 0, right: 8, top: 23 * 14 + 11, bottom: 23 * 14 + 13 };
  // The pixels that differ from the native screenshot, in the cursor's cell
  // and outside it.
  const look = async () => {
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
    return { inCell, outside };
  };
  // The title screen comes once the page has drawn it.
  await until(async () => (await look()).outside === 0);
  let without = 0, withCursor = 0;
  for (let looks = 0; looks < 10; ++looks) {
    const { inCell, outside } = await look();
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
// (Its functions are called once the page says it is ready: before the
// program is instantiated they throw.)
async function waitForTitle(page) {
  await waitFor(page, 'the title screen',
                () => window.Module?.orbilux?.ready && Module._orbilux_figure(0) >= 1);
}

async function waitForFrame(page, frame) {
  await waitFor(page, `frame ${frame}`,
                (f) => window.Module?.orbilux?.ready && Module._orbilux_figure(1) >= f, frame);
}

// The test mode's last picture.
async function testModePicture(page, url, frames, keysFragment) {
  await page.goto(`${url}?test&frames=${frames}${keysFragment}`);
  await waitFor(page, 'the end of the test mode\'s run', () => document.body.dataset.done === '1');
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

// The files of a native headless run of `link` to `frames`: the screenshot
// (4:3, as the page saves it) and the recording.
function nativeCaptures(link, frames, name) {
  const png = join(work, `${name}.png`), gif = join(work, `${name}.gif`);
  const args = ['--headless', '--keys', link, '--frames', String(frames), '--screenshot', png,
                '--record', gif];
  const run = spawnSync(orbilux, args, { encoding: 'utf8' });
  check(run.status === 0, `orbilux ${args.join(' ')} failed: ${run.stderr}`);
  return { png: readFileSync(png), gif: readFileSync(gif) };
}

// The keys a native headless run of the key script `script` read, as
// --record-keys writes them.
function nativeKeys(script, frames) {
  const source = join(work, 'native-flown.keys'), file = join(work, 'native-read.keys');
  writeFileSync(source, script);
  const run = spawnSync(orbilux, ['--headless', '--keys', source, '--frames', String(frames),
                                  '--record-keys', file], { encoding: 'utf8' });
  check(run.status === 0, `orbilux --record-keys failed: ${run.stderr}`);
  return readFileSync(file, 'utf8');
}

function checkSameBytes(actual, expected, what) {
  if (actual.equals(expected)) return;
  let at = 0;
  while (at < actual.length && at < expected.length && actual[at] === expected[at]) ++at;
  throw new Failure(`${what}: ${actual.length} bytes, the native file ${expected.length}; ` +
                    `they differ from byte ${at} on`);
}

const kCaptureName = /^orbilux-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.(png|gif|webm|mp4)$/;

// A download of the page: its name as the native captures are named, with
// the extension `extension`; gives its bytes.
async function downloaded(files, extension, what) {
  const file = await files.next();
  check(file.state === 'completed', `${what}: the download was ${file.state}`);
  const match = kCaptureName.exec(file.name);
  check(match && match[1] === extension, `${what}: the download is named "${file.name}"`);
  return readFileSync(file.path);
}

// "Save picture" after the test mode's run of `link` to `frames`, which
// the page shows, gives the native screenshot.
async function checkSavedPicture(page, browser, link, frames, what) {
  const downloads = join(work, `downloads-${frames}-${Date.now()}`);
  mkdirSync(downloads);
  const files = await collectDownloads(browser, downloads);
  await page.click('#picture');
  checkSameBytes(await downloaded(files, 'png', what), nativeCaptures(link, frames, 'saved').png,
                 `${what}: the saved picture`);
}

// The size of a GIF file's picture and each frame's delay (hundredths).
function gifFrames(bytes) {
  check(bytes.toString('latin1', 0, 6) === 'GIF89a', 'the recording is not a GIF89a file');
  const width = bytes.readUInt16LE(6), height = bytes.readUInt16LE(8);
  const tableSize = (flags) => (flags & 0x80 ? 3 << ((flags & 7) + 1) : 0);
  let at = 13 + tableSize(bytes[10]);
  const skipSubBlocks = () => {
    while (bytes[at] !== 0) at += bytes[at] + 1;
    at += 1;
  };
  const delays = [];
  let delay = 0;
  for (;;) {
    check(at < bytes.length, 'the recording ends without its trailer');
    const kind = bytes[at++];
    if (kind === 0x3B) break;
    if (kind === 0x21) {
      if (bytes[at] === 0xF9) delay = bytes.readUInt16LE(at + 3);
      at += 1;
      skipSubBlocks();
    } else if (kind === 0x2C) {
      at += 9 + tableSize(bytes[at + 8]) + 1;
      skipSubBlocks();
      delays.push(delay);
    } else {
      throw new Failure(`the recording has a block of kind ${kind} at byte ${at - 1}`);
    }
  }
  return { width, height, delays };
}

// The page's video recordings as they are made in this browser: WebM
// (lossless VP9 in its RGB layout, 640x480) and MP4 (H.264, 4:2:0, at twice
// the size).
const kVideoFormats = {
  webm: { codec: 'vp9', profile: 'Profile 1', pixels: 'gbrp', scale: 1, tick: 0.001 },
  mp4: { codec: 'h264', profile: 'High', pixels: 'yuv420p', scale: 2, tick: 1e-6 },
};
// How far a frame of the MP4, which H.264 makes with losses, may be from the
// picture: the mean difference of a colour channel in levels of 255, and the
// share of pixels that are off by more than a quarter of the range (measured
// here: at most 0.27 levels and 0.002%).
const kLossyMeanLevels = 1, kLossyFarShare = 0.001;

// What ffprobe says of a video file's stream and of each of its frames.
function probeVideo(file) {
  const run = spawnSync('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries',
    'stream=codec_name,profile,pix_fmt,width,height,r_frame_rate:frame=pts_time,key_frame',
    '-of', 'json', file], { encoding: 'utf8', maxBuffer: 256 << 20 });
  check(run.status === 0, `ffprobe ${file} failed: ${run.stderr}`);
  const { streams, frames } = JSON.parse(run.stdout);
  return { stream: streams[0], times: frames.map((frame) => Number(frame.pts_time)) };
}

// Frames `numbers` of a video file, decoded by ffmpeg to RGB, each
// width x height x 3 bytes.
function decodedFrames(file, numbers, width, height) {
  const select = numbers.map((n) => `eq(n\\,${n})`).join('+');
  const run = spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-vf', `select=${select}`,
    '-vsync', '0', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'], { maxBuffer: 1 << 30 });
  check(run.status === 0, `ffmpeg could not decode ${file}: ${run.stderr}`);
  const size = width * height * 3;
  check(run.stdout.length === size * numbers.length,
        `${file}: ${run.stdout.length / size} of the frames ${numbers} decoded`);
  return numbers.map((_, i) => run.stdout.subarray(i * size, (i + 1) * size));
}

// The native program's recording of `link` to `frames` as `format`, with
// the options `more`.
function nativeRecording(link, frames, format, more = []) {
  const file = join(work, `native.${format}`);
  const run = spawnSync(orbilux, ['--headless', '--keys', link, '--frames', String(frames),
                                  '--record', file, ...more], { encoding: 'utf8' });
  check(run.status === 0, `orbilux --record ${file} failed: ${run.stderr}`);
  return file;
}

// Each frame of a video file, decoded to RGB, as its time and an MD5 of its
// pixels (ffmpeg's framemd5).
function frameHashes(file) {
  const run = spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-pix_fmt', 'rgb24', '-f', 'framemd5',
                                   '-'], { encoding: 'utf8', maxBuffer: 64 << 20 });
  check(run.status === 0, `ffmpeg could not decode ${file}: ${run.stderr}`);
  return run.stdout.split('\n').filter((line) => /^\d/.test(line)).map((line) => {
    const fields = line.split(',').map((field) => field.trim());
    return `${fields[2]} ${fields[5]}`;
  });
}

// How a decoded frame (`scale` times 640x480, RGB) differs from a picture
// (640x480, RGBA): the mean difference of a channel and the share of pixels
// off by more than 64 levels in a channel.
function frameDifference(frame, picture, scale) {
  const width = 640 * scale;
  let sum = 0, far = 0;
  for (let y = 0; y < 480 * scale; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = (y * width + x) * 3, from = ((y / scale | 0) * 640 + (x / scale | 0)) * 4;
      let most = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(frame[at + c] - picture[from + c]);
        sum += d;
        most = Math.max(most, d);
      }
      if (most > 64) ++far;
    }
  }
  const pixels = width * 480 * scale;
  return { mean: sum / (3 * pixels), farShare: far / pixels, exact: sum === 0 };
}

// A frame of `format` shows the picture: exactly where the codec is
// lossless, else within the tolerance above.
function checkVideoFrame(frame, picture, format, what) {
  const { mean, farShare, exact } = frameDifference(frame, picture, kVideoFormats[format].scale);
  if (format === 'webm') {
    check(exact, `${what}: the lossless frame differs (mean ${mean.toFixed(3)} levels)`);
    return;
  }
  check(mean <= kLossyMeanLevels && farShare <= kLossyFarShare,
        `${what}: the frame is ${mean.toFixed(2)} levels off on average, ` +
        `${(farShare * 100).toFixed(2)}% of its pixels far off`);
}

// A video recording of a run at `hz` retraces a second: its stream as this
// browser makes `format`, and `frames` frames, frame n at n / hz, to the
// container's tick.
function checkVideoTimes(file, format, hz, frames, what) {
  const expected = kVideoFormats[format];
  const { stream, times } = probeVideo(file);
  const scale = expected.scale;
  check(stream.codec_name === expected.codec && stream.profile === expected.profile &&
        stream.pix_fmt === expected.pixels && stream.width === 640 * scale &&
        stream.height === 480 * scale,
        `${what}: ${stream.codec_name} ${stream.profile} ${stream.pix_fmt} ` +
        `${stream.width}x${stream.height}`);
  if (frames !== null) {
    check(times.length === frames, `${what}: ${times.length} frames, not ${frames}`);
  }
  const off = times.findIndex((time, n) => Math.abs(time - n / hz) > expected.tick / 2 + 1e-9);
  check(off < 0, `${what}: frame ${off} is at ${times[off]} s, not ${off}/${hz} s`);
  return times.length;
}

// A key script of one key a frame, as long as fits `limit` bytes.
function longScript(limit) {
  const words = ['left', 'up', 'right', 'down', 'f', 'b', 'c', 'a'];
  const lines = ['0 space\n'];
  let size = lines[0].length;
  for (let frame = 1; ; ++frame) {
    const line = `${frame} ${words[frame % words.length]}\n`;
    if (size + line.length > limit) break;
    lines.push(line);
    size += line.length;
  }
  return { script: lines.join(''), lastFrame: lines.length - 1 };
}

// The lines of a key script that are keys.
const keyLines = (script) => script.split('\n').filter((line) => /^\s*\d/.test(line));

// The page's lines under the picture, each as it was shown.
async function watchMessages(page) {
  await page.evaluateOnNewDocument(() => {
    window.messagesShown = [];
    document.addEventListener('DOMContentLoaded', () => {
      const line = document.getElementById('message');
      if (line === null) return;  // not the page (about:blank)
      new MutationObserver(() => {
        if (line.textContent) window.messagesShown.push(line.textContent);
      }).observe(line, { childList: true, characterData: true, subtree: true });
    });
  });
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

function nativeVersion() {
  const run = spawnSync(orbilux, ['--version'], { encoding: 'utf8' });
  check(run.status === 0, `orbilux --version failed: ${run.stderr}`);
  return run.stdout.split('\n')[0].split(' ')[1];
}

// The service worker's caches once it controls the page and is activated:
// each cache's name and the addresses it holds.
async function cachedFiles(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const container = navigator.serviceWorker;
    if (!container.controller) {
      await new Promise((resolve) => {
        container.addEventListener('controllerchange', resolve, { once: true });
      });
    }
    // A worker takes over as soon as it is activating; it is done with the
    // caches once activated.
    while (container.controller.state !== 'activated') {
      await new Promise((resolve) => {
        container.controller.addEventListener('statechange', resolve, { once: true });
      });
    }
    const result = {};
    for (const name of await caches.keys()) {
      result[name] = (await (await caches.open(name)).keys()).map((request) => request.url);
    }
    return result;
  });
}

// An icon of the site: `size` pixels square, opaque, the craft drawn; with
// `safeZone`, every lit pixel within the centre circle (80% of the side)
// that a launcher's mask of any shape keeps.
function checkIcon(file, size, safeZone) {
  const png = PNG.sync.read(readFileSync(file));
  check(png.width === size && png.height === size,
        `${file} is ${png.width}x${png.height}, not ${size}x${size}`);
  let lit = 0, outside = 0, clear = 0;
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const i = (y * size + x) * 4;
      if (png.data[i + 3] !== 255) ++clear;
      if (png.data[i] === 0 && png.data[i + 1] === 0 && png.data[i + 2] === 0) continue;
      ++lit;
      if (Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) > 0.4 * size) ++outside;
    }
  }
  check(clear === 0, `${file}: ${clear} pixels are not opaque`);
  check(lit >= size, `${file}: ${lit} lit pixels, too few for the craft`);
  if (safeZone) check(outside === 0, `${file}: ${outside} lit pixels outside the safe circle`);
}

const near = (a, b, within = 1) => Math.abs(a - b) <= within;
const centreX = (box) => (box.left + box.right) / 2;
const centreY = (box) => (box.top + box.bottom) / 2;
const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
                          a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
const size = (box) => `${box.width.toFixed(1)}x${box.height.toFixed(1)}`;

// The boxes of the key panel's buttons (by key code), of the bar's buttons,
// the picture and its place, against what `layout` asks.
function checkLayout({ keys, bar, screen, stage }, layout) {
  const what = layout.name;
  check(near(screen.width * 3, screen.height * 4, 2), `${what}: the picture is ${size(screen)}`);
  check(near(screen.width, stage.width) || near(screen.height, stage.height),
        `${what}: the picture (${size(screen)}) does not fill its place (${size(stage)})`);
  const shown = Object.values(keys).filter((box) => box.width > 0);
  const barTop = Math.min(...bar.map((box) => box.top));
  if (layout.keys === 'none') {
    check(shown.length === 0, `${what}: ${shown.length} touch keys shown`);
    check(near(stage.width, layout.width) && stage.bottom <= barTop + 0.5,
          `${what}: the picture's place is ${size(stage)}, above the bar at ${barTop}`);
    return;
  }
  check(shown.length === Object.keys(keys).length,
        `${what}: only ${shown.length} of ${Object.keys(keys).length} touch keys shown`);
  const boxes = [...shown, ...bar];
  for (const box of boxes) {
    check(box.left >= 0 && box.top >= 0 && box.right <= layout.width &&
          box.bottom <= layout.height, `${what}: "${box.text}" is outside the screen`);
  }
  for (const box of shown) {
    check(box.width >= 48 && box.height >= 48, `${what}: "${box.text}" is ${size(box)}`);
  }
  for (const [i, a] of [...boxes, screen].entries()) {
    for (const b of boxes.slice(i + 1)) {
      check(!overlap(a, b), `${what}: "${a.text}" and "${b.text}" overlap`);
    }
  }

  const [up, left, down, right] =
    ['ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight'].map((code) => keys[code]);
  check(near(centreX(up), centreX(down)) && up.bottom <= down.top && up.bottom <= left.top,
        `${what}: Up is not above Down`);
  check(near(centreY(left), centreY(down)) && near(centreY(right), centreY(down)) &&
        left.right <= down.left && down.right <= right.left,
        `${what}: Left, Down and Right are not a row in that order`);
  const [n8, n4, n5, n6, n2, minus, plus] =
    ['Numpad8', 'Numpad4', 'Numpad5', 'Numpad6', 'Numpad2', 'NumpadSubtract', 'NumpadAdd']
        .map((code) => keys[code]);
  check(near(centreX(n8), centreX(n5)) && near(centreX(n2), centreX(n5)) &&
        n8.bottom <= n5.top && n5.bottom <= n2.top, `${what}: 8, 5, 2 are not a column`);
  check(near(centreY(n4), centreY(n5)) && near(centreY(n6), centreY(n5)) &&
        n4.right <= n5.left && n5.right <= n6.left, `${what}: 4, 5, 6 are not a row`);
  check(near(centreX(minus), centreX(n6)) && near(centreY(minus), centreY(n8)) &&
        near(centreX(plus), centreX(n6)) && near(centreY(plus), centreY(n2)),
        `${what}: - and + are not the keypad's right column`);
  const words = { KeyF: 'Ffaster', KeyB: 'Bslower', KeyS: 'Sstop', KeyC: 'Csteady',
                  KeyV: 'Vreset', KeyA: 'Aauto', KeyQ: 'Qquit' };
  for (const [code, text] of Object.entries(words)) {
    check(keys[code].text.replace(/\s/g, '') === text, `${what}: ${code} says "${keys[code].text}"`);
  }

  const keysTop = Math.min(...shown.map((box) => box.top));
  if (layout.keys === 'below') {
    check(near(screen.width, layout.width) && stage.bottom <= keysTop + 0.5 &&
          keysTop - stage.bottom <= 24,
          `${what}: the picture (${size(screen)}) does not take the space above the keys`);
    return;
  }
  const leftSide = shown.filter((box) => box.right <= screen.left + 0.5);
  const rightSide = shown.filter((box) => box.left >= screen.right - 0.5);
  check(leftSide.length > 0 && rightSide.length > 0 &&
        leftSide.length + rightSide.length === shown.length,
        `${what}: the keys are not beside the picture`);
  check(near(stage.height, layout.height) &&
        stage.left - Math.max(...leftSide.map((box) => box.right)) <= 16 &&
        Math.min(...rightSide.map((box) => box.left)) - stage.right <= 16,
        `${what}: the picture's place (${size(stage)}) is not the space beside the keys`);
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

  // The program comes with WebAssembly's SIMD where the browser runs it, and
  // without where it does not: either flies the native flight's frame.
  async without_simd({ page, url, browser }) {
    const wasmFetched = (target) => {
      const names = [];
      target.on('request', (request) => {
        const name = new URL(request.url()).pathname.split('/').pop();
        if (name.endsWith('.wasm')) names.push(name);
      });
      return names;
    };
    const expected = nativeScreenshot(kFlight, 300, 'flight');
    const withSimd = wasmFetched(page);
    checkSamePicture(await testModePicture(page, url, 300, nativeLink(kFlight)), expected,
                     'frame 300 of the flight, with SIMD');
    check(JSON.stringify(withSimd) === '["index.simd.wasm"]',
          `a browser with SIMD fetched ${JSON.stringify(withSimd)}`);
    const plain = await browser.newPage();
    // A browser without SIMD refuses a module that uses it.
    await plain.evaluateOnNewDocument(() => {
      const validate = WebAssembly.validate;
      WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(0xfd) &&
                                        validate.call(WebAssembly, bytes);
    });
    const withoutSimd = wasmFetched(plain);
    checkSamePicture(await testModePicture(plain, url, 300, nativeLink(kFlight)), expected,
                     'frame 300 of the flight, without SIMD');
    check(JSON.stringify(withoutSimd) === '["index.wasm"]',
          `a browser without SIMD fetched ${JSON.stringify(withoutSimd)}`);
  },

  // A parameter of the address is checked as its option on the command line:
  // refused with the same message, and the test mode keeps to its default.
  async refused_parameters({ page, url }) {
    await page.goto(`${url}?test&frames=1e20`);
    await page.waitForFunction(() => document.body.dataset.done === '1', { timeout: kWaitMs });
    const message = await page.$eval('#message', (m) => m.textContent);
    check(message === 'frames: "1e20" is not a whole number from 0 to 1000000000; using 0.',
          `?test&frames=1e20 said "${message}"`);
    checkSamePicture(await canvasPixels(page), nativeScreenshot(null, 0, 'start'),
                     'the test mode after ?frames=1e20');
  },

  // In the test mode the page's picture and recording of a linked flight are
  // the native --screenshot and --record files, byte for byte: a turning
  // flight, a long one with every command, the farewell's text screen.
  async captures({ page, url, browser }) {
    const downloads = join(work, 'downloads');
    mkdirSync(downloads);
    const files = await collectDownloads(browser, downloads);
    const flights = [
      { name: 'turning', script: kFlight, frames: 300 },
      { name: 'long', script: longFlight(), frames: 3000 },
      { name: 'farewell', script: '0 space\n4 up\n9 q\n', frames: 100 },
    ];
    for (const { name, script, frames } of flights) {
      const link = nativeLink(script);
      const expected = nativeCaptures(link, frames, name);
      await page.goto(`${url}?test&frames=${frames}&record${link}`);
      await page.waitForFunction(() => document.body.dataset.done === '1', { timeout: kWaitMs });
      checkSameBytes(await downloaded(files, 'gif', name), expected.gif, `${name}: the recording`);
      await page.click('#picture');
      checkSameBytes(await downloaded(files, 'png', name), expected.png, `${name}: the picture`);
    }
    check(files.pending() === 0, 'the page saved more files than asked for');
  },

  // Record and Stop make a recording of the live flight at the real pace:
  // the time from Record to Stop, in frames of at least 4 hundredths.
  async recording({ page, url, browser }) {
    const downloads = join(work, 'downloads');
    mkdirSync(downloads);
    const files = await collectDownloads(browser, downloads);
    const button = () => page.$eval('#record', (b) => `${b.textContent} ${b.ariaPressed}`);
    await page.goto(url);
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await waitForFrame(page, 10);
    check(await button() === 'Record false', `before recording the button is "${await button()}"`);
    // The first capture loads the captures' program: the recording starts
    // once it is there.
    await page.click('#record');
    await page.waitForFunction(() => document.getElementById('record').textContent === 'Stop',
                               { timeout: kWaitMs });
    const started = performance.now();
    check(await button() === 'Stop true', `while recording the button is "${await button()}"`);
    const sign = () => page.$eval('#recording', (r) => (r.hidden ? null : r.textContent));
    // The sign's time is the time recorded, in whole seconds.
    const checkSign = async (what) => {
      const said = await sign();
      const seconds = (performance.now() - started) / 1000;
      const match = /^(\d+):(\d\d)$/.exec(said || '');
      check(match && Math.abs(Number(match[1]) * 60 + Number(match[2]) - seconds) <= 1,
            `${what} (${seconds.toFixed(2)} s) the recording's sign says "${said}"`);
    };
    await checkSign('as the recording starts');
    for (const key of ['ArrowLeft', 'ArrowUp', 'f']) {
      await page.keyboard.press(key);
      await sleep(100);
    }
    await sleep(2500);
    await checkSign('into the recording');
    await page.click('#record');
    const seconds = (performance.now() - started) / 1000;
    const gif = gifFrames(await downloaded(files, 'gif', 'the live recording'));
    check(await button() === 'Record false', `after recording the button is "${await button()}"`);
    check(await sign() === null, `after recording its sign says "${await sign()}"`);
    // The notice of the saved file goes by itself.
    const said = await page.$eval('#message', (m) => m.textContent);
    check(/^Saved orbilux-.*\.gif\.$/.test(said), `after recording the page said "${said}"`);
    await page.waitForFunction(() => document.getElementById('message').textContent === '',
                               { timeout: kWaitMs })
        .catch(() => { throw new Failure(`the notice "${said}" was still shown after 15 s`); });
    check(gif.width === 640 && gif.height === 480, `the recording is ${gif.width}x${gif.height}`);
    const total = gif.delays.reduce((sum, d) => sum + d, 0) / 100;
    check(Math.abs(total - seconds) <= 0.25,
          `the recording lasts ${total} s, Record to Stop took ${seconds.toFixed(2)} s`);
    check(Math.min(...gif.delays) >= 4, `a frame of ${Math.min(...gif.delays)} hundredths`);
    check(gif.delays.length >= seconds * 15,
          `${gif.delays.length} frames in ${seconds.toFixed(2)} s of turning flight`);
  },

  // In the test mode the page's video recordings of a linked flight are the
  // native recordings of the same link (at 70 Hz, at the EGA's 59.7, of a
  // flight that quits, and at 60 frames a second as --video-rate 60 makes
  // them, from 70 Hz, which leaves every seventh retrace out, and from 59.7,
  // which shows some twice): as many frames at the same times, frame n at
  // n / rate; the WebM's frames decode to the native WebM's pixel for pixel
  // (both lossless), the MP4's are within the tolerance of its codec of them;
  // the first frame is the first picture and the last what the run ended
  // with, as the native screenshots show them.
  async video({ page, url, browser, siteDir }) {
    const downloads = join(work, 'downloads');
    mkdirSync(downloads);
    const files = await collectDownloads(browser, downloads);
    const link = nativeLink(kFlight);
    await page.goto(url);
    for (const format of Object.keys(kVideoFormats)) {
      const supported = await page.evaluate(async (f) => {
        if (typeof OrbiluxVideo === 'undefined') {
          await new Promise((resolve, reject) => {
            const script = Object.assign(document.createElement('script'), { src: 'video.js' });
            script.onload = resolve;
            script.onerror = reject;
            document.head.appendChild(script);
          });
        }
        return OrbiluxVideo.supported(f, 70);
      }, format).catch(() => false);
      check(supported, `this Chromium has no encoder for ${format}`);
    }
    const runs = [
      { name: 'VGA', link, hz: 70, frames: 300, query: '', options: [],
        sampled: [0, 1, 75, 150, 225, 299] },
      { name: 'EGA', link, hz: 59.7, frames: 120, query: '&refresh=59.7',
        options: ['--refresh', '59.7'], sampled: [] },
      // It ends before frame 100: as many frames as the native recording.
      { name: 'quitting', link: nativeLink('0 space\n4 up\n9 q\n'), hz: 70, frames: 100,
        ends: 'sooner', query: '', options: [], sampled: [] },
      // 300 retraces of 70 are 257 frames of 60, frame 6 showing retrace 7
      // and the last (256) retrace 298, the picture of frame 299.
      { name: '60 frames a second', link, hz: 60, frames: 300, count: 257, last: 299,
        query: '&video-rate=60', options: ['--video-rate', '60'],
        sampled: [0, 5, 6, 7, 128, 256] },
      { name: 'EGA at 60 frames a second', link, hz: 60, frames: 120, count: 121,
        query: '&refresh=59.7&video-rate=60',
        options: ['--refresh', '59.7', '--video-rate', '60'], sampled: [] },
    ];
    for (const { name, link, hz, frames, count, last, ends, query, options, sampled } of runs) {
      const decoded = {};
      for (const format of Object.keys(kVideoFormats)) {
        const what = `the ${name} ${format} recording`;
        await page.goto(`${url}?test${query}&frames=${frames}&record=${format}${link}`);
        const file = join(work, `page.${format}`);
        writeFileSync(file, await downloaded(files, format, what));
        checkVideoTimes(file, format, hz, ends ? null : count ?? frames, what);
        const native = nativeRecording(link, frames, format, options);
        const pageTimes = probeVideo(file).times, nativeTimes = probeVideo(native).times;
        const tick = kVideoFormats[format].tick;
        check(pageTimes.length === nativeTimes.length &&
              pageTimes.every((time, n) => Math.abs(time - nativeTimes[n]) <= tick / 2 + 1e-9),
              `${what}: ${pageTimes.length} frames at ${pageTimes.slice(0, 4)}..., the native ` +
              `one's ${nativeTimes.length} at ${nativeTimes.slice(0, 4)}...`);
        if (format === 'webm') {
          const [ours, theirs] = [frameHashes(file), frameHashes(native)];
          const differ = ours.findIndex((hash, n) => hash !== theirs[n]);
          check(differ < 0 && ours.length === theirs.length,
                `${what}: frame ${differ} decodes to other pixels than the native WebM's`);
        }
        if (sampled.length === 0) continue;
        const scale = kVideoFormats[format].scale;
        decoded[format] = decodedFrames(file, sampled, 640 * scale, 480 * scale);
        checkVideoFrame(decoded[format][0], nativeScreenshot43(link, 0, 'first'), format,
                        `the first frame of ${what}`);
        checkVideoFrame(decoded[format].at(-1), nativeScreenshot43(link, last ?? frames, 'last'),
                        format, `the last frame of ${what}`);
        if (format === 'webm') decoded.native = decodedFrames(native, sampled, 640, 480);
      }
      for (const [i, n] of sampled.entries()) {
        const exact = decoded.native[i];
        const picture = Buffer.alloc(640 * 480 * 4);
        for (let p = 0; p < 640 * 480; ++p) exact.copy(picture, p * 4, p * 3, p * 3 + 3);
        checkVideoFrame(decoded.mp4[i], picture, 'mp4',
                        `frame ${n} of the ${name} MP4 against the native WebM's`);
      }
    }
    // The single file opened from disk records the same with video.js
    // beside it.
    const singleFile = pathToFileURL(join(siteDir, 'orbilux.html')).href;
    await page.goto(`${singleFile}?test&frames=100&record=webm${link}`);
    const single = join(work, 'single.webm');
    writeFileSync(single, await downloaded(files, 'webm', 'the single file\'s recording'));
    checkVideoTimes(single, 'webm', 70, 100, 'the single file\'s recording');
    checkVideoFrame(decodedFrames(single, [99], 640, 480)[0],
                    nativeScreenshot43(link, 100, 'at100'), 'webm',
                    'the last frame of the single file\'s recording');
  },

  // A browser without video encoders (here Chromium on a page served over
  // plain HTTP from a name other than 127.0.0.1 or localhost, where it has no
  // WebCodecs) offers no "Record as", and a video asked for is recorded as a
  // GIF, which the page says: the native GIF, byte for byte.
  async video_fallback({ page, url, browser }) {
    await watchMessages(page);
    const downloads = join(work, 'downloads');
    mkdirSync(downloads);
    const files = await collectDownloads(browser, downloads);
    const plain = url.replace('127.0.0.1', kPlainHost);
    const link = nativeLink(kFlight);
    await page.goto(`${plain}?test&frames=300&record=mp4${link}`);
    check(await page.evaluate(() => typeof VideoEncoder === 'undefined'),
          'the page served over plain HTTP has video encoders');
    check(await page.$eval('#format', (select) => getComputedStyle(select).display === 'none'),
          '"Record as" is shown without video encoders');
    checkSameBytes(await downloaded(files, 'gif', 'the recording without encoders'),
                   nativeCaptures(link, 300, 'fallback').gif, 'the recording without encoders');
    const said = await page.evaluate(() => window.messagesShown);
    check(said.includes('The recording is a GIF: this browser has no video encoders.'),
          `without encoders the page said ${JSON.stringify(said)}`);
  },

  // Record and Stop make a video of the live flight where "Record as" asks
  // for one: a frame for every retrace from Record to Stop at the page's
  // retrace rate, timed by the frame's number, not the wall clock; "at 60
  // frames a second" at 60 of a run at 70 Hz; and where the link asks for a
  // rate (?video-rate=30) at that one, which the choice then names and
  // starts at.
  async live_video({ page, url, browser }) {
    const downloads = join(work, 'downloads');
    mkdirSync(downloads);
    const files = await collectDownloads(browser, downloads);
    const choice = () => page.$eval('#format', (select) =>
      `${select.value}: ${select.selectedOptions[0].textContent}`);
    const runs = [
      { query: '', choose: 'mp4', rate: null },
      { query: '?refresh=70', choose: 'mp4-rate', rate: 60 },
      { query: '?refresh=70&video-rate=30', shown: 'mp4-rate: MP4 at 30 fps',
        rate: 30 },
    ];
    for (const { query, choose, shown, rate } of runs) {
      const what = `the live video of ${url}${query}`;
      await page.goto(`${url}${query}`);
      await waitForTitle(page);
      check(await page.$eval('#format', (select) => getComputedStyle(select).display !== 'none'),
            '"Record as" is not shown');
      if (choose) await page.select('#format', choose);
      if (shown) check(await choice() === shown, `${url}${query}: "Record as" is ${await choice()}`);
      await page.keyboard.press('Space');
      await waitForFrame(page, 10);
      await page.click('#record');
      await waitFor(page, 'the recording to start',
                    () => document.getElementById('record').textContent === 'Stop');
      const started = performance.now();
      for (const key of ['ArrowLeft', 'ArrowUp', 'f']) {
        await page.keyboard.press(key);
        await sleep(100);
      }
      await sleep(2000);
      await page.click('#record');
      const seconds = (performance.now() - started) / 1000;
      const file = join(work, 'live.mp4');
      writeFileSync(file, await downloaded(files, 'mp4', what));
      const hz = rate ?? await page.evaluate(() => Module.orbilux.displayHz);
      check(hz > 0, 'the page measured no display rate');
      const frames = checkVideoTimes(file, 'mp4', hz, null, what);
      check(Math.abs(frames / hz - seconds) <= 0.25,
            `${what} lasts ${(frames / hz).toFixed(2)} s, Record to Stop took ` +
            `${seconds.toFixed(2)} s`);
    }
    // The choice is kept for the next visit: the one chosen, not the link's.
    await page.goto(url);
    await waitForTitle(page);
    check(await choice() === 'mp4-rate: MP4 at 60 fps',
          `the page kept "Record as" as ${await choice()}`);
  },

  // Where the browser shares files (Chromium with its Web Share feature, see
  // kBrowserArguments), a capture's file is offered to the share sheet or to
  // be saved, as the browser's own canShare decides: Save downloads it, Share
  // hands the file to the share sheet, and a sheet dismissed leaves it
  // offered. Headless on Linux the sheet cannot open, so navigator.share is
  // answered here as the sheet would answer, keeping the file it was given.
  // Where the browser shares no files (the other cases) the file is
  // downloaded at once.
  async share_file({ page, url, browser }) {
    const downloads = join(work, 'downloads');
    mkdirSync(downloads);
    const files = await collectDownloads(browser, downloads);
    await page.evaluateOnNewDocument(() => {
      window.shared = [];
      window.shareAnswer = 'done';
      navigator.share = (data) => {
        window.shared.push(...data.files);
        return window.shareAnswer === 'done' ? Promise.resolve()
          : Promise.reject(new DOMException('Share canceled', 'AbortError'));
      };
    });
    const link = nativeLink(kFlight);
    const expected = nativeCaptures(link, 300, 'shared');
    await page.goto(`${url}?test&frames=300&record${link}`);
    await page.waitForFunction(() => document.body.dataset.done === '1', { timeout: kWaitMs });
    const offer = () => page.$eval('#offer', (box) => (box.hidden ? null : box.textContent));
    await waitFor(page, 'the recording offered', () => !document.getElementById('offer').hidden);
    check(kCaptureName.test((await offer()).replace(/Share.*$/, '')),
          `the recording is offered as "${await offer()}"`);
    check(files.pending() === 0, 'the offered recording was downloaded before Save');
    await page.click('#save');
    checkSameBytes(await downloaded(files, 'gif', 'the saved recording'), expected.gif,
                   'the recording saved from the offer');
    check(await offer() === null, 'the offer stays after Save');

    // The picture, to the share sheet: dismissed once, then shared.
    await page.click('#picture');
    await waitFor(page, 'the picture offered', () => !document.getElementById('offer').hidden);
    await page.evaluate(() => { window.shareAnswer = 'dismissed'; });
    await page.click('#send');
    await waitFor(page, 'the picture offered again after the dismissed sheet',
                  () => window.shared.length === 1 && !document.getElementById('offer').hidden);
    await page.evaluate(() => { window.shareAnswer = 'done'; });
    await page.click('#send');
    await waitFor(page, 'the notice that the picture was shared',
                  () => /^Shared orbilux-.*\.png\.$/.test(
                    document.getElementById('message').textContent));
    const sharedFile = await page.evaluate(async () => {
      const file = window.shared.at(-1);
      const bytes = new Uint8Array(await file.arrayBuffer());
      let binary = '';
      for (const byte of bytes) binary += String.fromCharCode(byte);
      return { name: file.name, type: file.type, count: window.shared.length, data: btoa(binary) };
    });
    check(sharedFile.count === 2 && sharedFile.type === 'image/png' &&
          kCaptureName.test(sharedFile.name),
          `shared ${JSON.stringify({ ...sharedFile, data: 0 })}`);
    checkSameBytes(Buffer.from(sharedFile.data, 'base64'), expected.png, 'the shared picture');
    check(await offer() === null && files.pending() === 0,
          'the shared picture is still offered or was downloaded too');
  },

  // A link of nearly 1 MiB of keys flies as natively; the page keeps as
  // many of its keys as a link holds, says so when it stops keeping them,
  // and shares those. A longer link is refused with a message, and a program
  // that stops says so.
  async long_link({ page, url }) {
    await watchMessages(page);
    const { script, lastFrame } = longScript(1000000);
    const link = nativeLink(script);
    const frames = lastFrame + 10;
    await page.goto(`${url}?test&frames=${frames}${link}`);
    await page.waitForFunction(() => document.body.dataset.done === '1', { timeout: kWaitMs });
    // Natively from the script itself: the link is longer than a command
    // line's argument may be.
    checkSamePicture(await canvasPixels(page), nativeScreenshot(script, frames, 'long-link'),
                     `frame ${frames} of the long link's flight`);
    console.log(`memory after ${lastFrame} linked keys: ` +
                `${await page.evaluate(() => HEAP8.length) / 2 ** 20} MiB`);
    const shown = await page.evaluate(() => window.messagesShown);
    const notice = shown.map((text) => /no longer kept: a link holds at most (\d+)/.exec(text))
        .find((match) => match);
    check(notice, `no notice that the keys are no longer kept; the page said: ${shown}`);
    const kept = Number(notice[1]);
    await page.click('#share');
    await page.waitForFunction(() => Module.orbilux.lastLink, { timeout: kWaitMs });
    const shared = await page.evaluate(() => Module.orbilux.lastLink);
    const data = shared.slice(shared.indexOf('#keys=') + 6).replace(/-/g, '+').replace(/_/g, '/');
    const sharedScript = inflateRawSync(Buffer.from(data, 'base64')).toString('utf8');
    const native = keyLines(nativeKeys(script, frames));
    check(native.length > kept, `the flight read ${native.length} keys, no more than ${kept}`);
    check(JSON.stringify(keyLines(sharedScript)) === JSON.stringify(native.slice(0, kept)),
          `the shared link does not hold the first ${kept} keys the flight read`);
    check(Buffer.byteLength(sharedScript) <= 1 << 20,
          `the shared link unpacks to ${Buffer.byteLength(sharedScript)} bytes, more than 1 MiB`);

    const over = longScript((1 << 20) + 100).script;
    const overLink = '#keys=' + deflateRawSync(Buffer.from(over)).toString('base64')
        .replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    await page.goto('about:blank');
    await page.goto(`${url}?test${overLink}`);
    await page.waitForFunction(() => document.body.dataset.done === '1', { timeout: kWaitMs });
    const refusal = await page.$eval('#message', (m) => m.textContent);
    check(refusal.includes('unpacks to more than 1 MiB'), `a longer link said "${refusal}"`);
    checkSamePicture(await canvasPixels(page), nativeScreenshot(null, 0, 'after-refusal'),
                     'the title screen after a refused link');

    await page.evaluate(() => {
      try {
        abort('OOM');
      } catch (stopped) {
        // The program stops by throwing.
      }
    });
    const stopped = await page.$eval('#message', (m) => m.textContent);
    check(/stopped: it ran out of memory.*Reload/.test(stopped), `a stopped program said "${stopped}"`);
  },

  // Every link flies on the page as --keys flies it natively, whatever bytes
  // its script holds, or is refused for the same reason, in the page's own
  // sentence: links --link writes, and links made by hand.
  async link_table({ page, url }) {
    const base64url = (bytes) => bytes.toString('base64').replace(/\+/g, '-')
        .replace(/\//g, '_').replace(/=+$/, '');
    const packed = (script) => deflateRawSync(Buffer.from(script, 'latin1'));
    const byHand = (bytes) => `#keys=${base64url(bytes)}`;
    const viaLink = (script) => {
      const file = join(work, 'table.keys');
      writeFileSync(file, Buffer.from(script, 'latin1'));
      const run = spawnSync(orbilux, ['--link', file], { encoding: 'utf8' });
      check(run.status === 0, `orbilux --link refused ${JSON.stringify(script)}: ${run.stderr}`);
      return run.stdout.trim();
    };
    const flight = '0 space\n5 left\n9 up\n14 f\n';
    const cases = [
      { name: 'a Latin-1 comment', link: viaLink(`# vol \xe0 voile, \xa9 1994\n${flight}`) },
      { name: 'a UTF-8 comment after a byte order mark',
        link: viaLink(`\xef\xbb\xbf# \xe2\x9c\x88 ${flight}`) },
      { name: 'a NUL in a comment', link: viaLink(`# one\x00two\n${flight}30 right\n`) },
      { name: 'lines ending in CR LF', link: viaLink(flight.replace(/\n/g, '\r\n')) },
      { name: 'no keys at all', link: viaLink('') },
      { name: 'a NUL after a key', link: byHand(packed(`${flight}20 left\x00\n`)) },
      { name: 'a key of a byte outside ASCII', link: byHand(packed(`${flight}20 \xff\n`)) },
      { name: 'data cut short', link: byHand(packed(flight).subarray(0, 8)) },
      { name: 'data after its end', link: byHand(Buffer.concat([packed(flight), Buffer.from('xy')])) },
      { name: 'padding bits set', link: `${byHand(packed(flight)).slice(0, -1)}_` },
      { name: 'no base64url', link: '#keys=AwA$' },
      { name: 'no DEFLATE', link: byHand(Buffer.from([0xff, 0xfe, 0xfd, 0xfc])) },
    ];
    const frames = 60;
    const title = nativeScreenshot(null, frames, 'table-title');
    for (const { name, link } of cases) {
      const png = join(work, 'table.png');
      const run = spawnSync(orbilux, ['--headless', '--square-pixels', '--screenshot', png,
                                      '--keys', link, '--frames', String(frames)],
                            { encoding: 'utf8' });
      check(run.status === 0 || run.status === 2,
            `${name}: orbilux --keys ended with ${run.status}: ${run.stderr}`);
      await page.goto('about:blank');
      await page.goto(`${url}?test&frames=${frames}${link}`);
      await page.waitForFunction(() => document.body.dataset.done === '1', { timeout: kWaitMs });
      const said = await page.$eval('#message', (m) => m.textContent);
      if (run.status === 0) {
        check(said === '', `${name}: flies natively, and the page said "${said}"`);
        checkSamePicture(await canvasPixels(page), PNG.sync.read(readFileSync(png)).data,
                         `${name}: frame ${frames}`);
        continue;
      }
      const why = run.stderr.trim().replace(/^orbilux: (--keys: )?/, '');
      check(said === `This link's flight cannot be flown: ${why}`,
            `${name}: refused natively with "${why}", on the page with "${said}"`);
      checkSamePicture(await canvasPixels(page), title, `${name}: the title after the refusal`);
    }
  },

  // A link pasted into the tab that shows the page flies, though only the
  // address's fragment changes; each link flown is an entry of the tab's
  // history, and going back from the first returns to the title screen.
  async pasted_link({ page, url }) {
    const first = '0 space\n5 left\n9 up\n', second = '0 space\n4 f\n8 right\n12 a\n';
    // The keys of `script` are those the demo has read, after the title the
    // replay shows for a while.
    const flies = async (script, what) => {
      const keys = JSON.stringify(scriptKeys(script));
      try {
        await page.waitForFunction((k) => window.Module?.orbilux?.ready &&
          JSON.stringify(UTF8ToString(Module._orbilux_recording())
            .split('\n').filter((line) => /^\s*\d/.test(line))
            .map((line) => line.trim().split(/\s+/)[1])) === k, { timeout: kWaitMs }, keys);
      } catch (error) {
        throw new Failure(`${what}: the page did not fly ${keys} within ${kWaitMs / 1000} s; ` +
                          'it read ' +
                          `${JSON.stringify(scriptKeys(await recording(page)))}`);
      }
    };
    const paste = (link) => page.evaluate((l) => { location.hash = l; }, link);
    await page.goto(url);
    await waitForTitle(page);
    await paste(nativeLink(first));
    await flies(first, 'the first link pasted');
    await paste(nativeLink(second));
    await flies(second, 'the second link pasted');
    await page.goBack();
    await flies(first, 'back to the first link');
    await page.goBack();
    await waitForTitle(page);
    check(await page.evaluate(() => location.hash) === '', 'back from the first link is not the page');
    await sleep(300);
    check(await recording(page) === '', 'back from the first link, the demo read keys');
    await checkTitleWithCursor(page, 'the title screen back from the links');
  },

  // ?look=crt where the browser draws without a GPU (headless Chromium): the
  // program draws the look into the canvas, 2 rows a line, the very pixels
  // of the native program's screenshot with the look, and Shift+F11 gives
  // the soft monitor, then the sharp 640x350 picture.
  async crt_look_drawn({ page, url }) {
    const link = nativeLink(kFlight);
    for (const monitor of ['crisp', 'soft']) {
      await page.goto(`${url}?test&frames=300&look=crt&monitor=${monitor}${link}`);
      await waitFor(page, 'the end of the test mode\'s run', () => document.body.dataset.done === '1');
      const look = await page.evaluate(() => Module.orbilux.look);
      check(look.path === 'program' && look.rows === 2, `the look on the page: ${JSON.stringify(look)}`);
      const url2 = await page.evaluate(() => document.querySelector('canvas').toDataURL('image/png'));
      const shown = PNG.sync.read(Buffer.from(url2.slice(url2.indexOf(',') + 1), 'base64'));
      const png = join(work, `crt-${monitor}.png`);
      const run = spawnSync(orbilux, ['--headless', '--keys', link, '--frames', '300', '--look', 'crt',
                                      '--monitor', monitor, '--screenshot', png], { encoding: 'utf8' });
      check(run.status === 0, `orbilux --look crt failed: ${run.stderr}`);
      // The native screenshot is 1280x960, the look's 933x700 in its middle.
      const native = PNG.sync.read(readFileSync(png));
      check(shown.width === 933 && shown.height === 700 && native.width === 1280 &&
            native.height === 960,
            `the canvas is ${shown.width}x${shown.height}, the native look ${native.width}x${native.height}`);
      let differing = 0;
      for (let y = 0; y < shown.height; ++y) {
        for (let x = 0; x < shown.width; ++x) {
          const i = (y * shown.width + x) * 4, j = ((y + 130) * native.width + x + 173) * 4;
          if (native.data[j] !== shown.data[i] || native.data[j + 1] !== shown.data[i + 1] ||
              native.data[j + 2] !== shown.data[i + 2]) ++differing;
        }
      }
      check(differing === 0, `${monitor}: ${differing} pixels differ from the native look`);
    }
    await page.keyboard.down('Shift');
    await page.keyboard.press('F11');
    await page.keyboard.press('F11');
    await page.keyboard.up('Shift');
    const back = await page.evaluate(() => ({ look: Module.orbilux.look,
      width: document.querySelector('canvas').width, height: document.querySelector('canvas').height }));
    check(!back.look.crt && back.width === kWidth && back.height === kHeight,
          `Shift+F11 twice from the soft monitor gave ${JSON.stringify(back)}`);
  },

  // ?look=crt where the browser composits on a GPU (asked for here): the
  // picture snapped to 2 rows a line (700 device pixels) and multiplied by
  // the overlay of the module's rows, the crisp monitor's white at 2 rows a
  // line as the native program's (255, then 223); Shift+F11 gives the soft
  // monitor, then the sharp picture; a place under 700 rows is too small and
  // says so.
  async crt_look({ page, url }) {
    await page.evaluateOnNewDocument(() => { window.orbiluxLookPath = 'overlay'; });
    const state = () => page.evaluate(async () => {
      const screen = document.getElementById('screen'), beams = document.getElementById('beams');
      const s = screen.getBoundingClientRect(), b = beams.getBoundingClientRect();
      const rows = [];
      if (!beams.hidden && beams.src.startsWith('data:')) {
        const image = new Image();
        image.src = beams.src;
        await image.decode();
        const reader = document.createElement('canvas');
        reader.width = 1;
        reader.height = 4;
        const context = reader.getContext('2d');
        context.drawImage(image, 0, 0);
        const data = context.getImageData(0, 0, 1, 4).data;
        for (let y = 0; y < 4; ++y) rows.push(data[y * 4]);
      }
      const look = Module.orbilux.look;
      return { crt: look.crt, soft: look.soft, rows: look.rows, shades: look.shades.join(' '),
               hidden: beams.hidden, overlayRows: rows.join(' '),
               height: s.height * devicePixelRatio, width: s.width * devicePixelRatio,
               sameBox: s.left === b.left && s.top === b.top && s.width === b.width &&
                        s.height === b.height,
               message: document.getElementById('message').textContent };
    });
    await page.goto(`${url}?look=crt`);
    await waitForTitle(page);
    let now = await until(async () => { const s = await state(); return s.rows > 0 && s; }) ||
              await state();
    check(now.rows === 2 && now.shades === '255 223' && now.overlayRows === '255 223 255 223',
          `the look gave ${now.rows} rows a line, shades ${now.shades}, overlay ${now.overlayRows}`);
    check(now.height === 700 && Math.round(now.width) === 933 && now.sameBox && !now.hidden,
          `the picture is ${now.width}x${now.height} device pixels, the overlay on it: ${now.sameBox}`);
    // What the browser shows: the picture's rows alternate, the gaps darker
    // by the shade of the second row.
    // (The overlay's picture is decoded in the browser's own time.)
    const box = await (await page.$('#screen')).boundingBox();
    const rowLight = async () => {
      const shot = PNG.sync.read(await page.screenshot({ type: 'png' }));
      const light = [0, 0];
      for (let y = Math.ceil(box.y); y < Math.floor(box.y + box.height); ++y) {
        let sum = 0;
        for (let x = Math.ceil(box.x); x < Math.floor(box.x + box.width); ++x) {
          const i = (y * shot.width + x) * 4;
          sum += shot.data[i] + shot.data[i + 1] + shot.data[i + 2];
        }
        light[(y - Math.ceil(box.y)) % 2] += sum;
      }
      return light[0] > light[1] ? light : [light[1], light[0]];
    };
    const beamsShown = ([first, second]) => first > 0 && Math.abs(second / first - 223 / 255) < 0.03;
    const light = await until(async () => { const l = await rowLight(); return beamsShown(l) && l; }) ||
                  await rowLight();
    check(beamsShown(light), `the rows shown are ${light}: not lit 255 then 223`);

    await page.keyboard.down('Shift');
    await page.keyboard.press('F11');
    now = await state();
    check(now.crt && now.soft && now.rows === 2, `Shift+F11 gave ${JSON.stringify(now)}`);
    await page.keyboard.press('F11');
    await page.keyboard.up('Shift');
    now = await state();
    check(!now.crt && now.hidden && now.rows === 0, `Shift+F11 again gave ${JSON.stringify(now)}`);

    await page.setViewport({ width: 800, height: 600 });
    await page.goto(`${url}?look=crt`);
    await waitForTitle(page);
    now = await until(async () => { const s = await state(); return s.message !== '' && s; }) ||
          await state();
    check(now.rows === 0 && now.hidden && /too small for the CRT look/.test(now.message),
          `an 800x600 page with the look: ${JSON.stringify(now)}`);
  },

  // On a touch screen the title says under the picture that a tap starts,
  // until the demo starts; a computer's screen shows no such line. Zoom lets
  // the 80 columns fill the width in landscape.
  async phone_title({ page, url }) {
    const hint = () => page.evaluate(() => {
      const line = document.getElementById('hint'), screen = document.getElementById('screen');
      const r = line.getBoundingClientRect(), s = screen.getBoundingClientRect();
      return { shown: r.height > 0 && getComputedStyle(line).display !== 'none',
               text: line.textContent, top: r.top, bottom: r.bottom, screenBottom: s.bottom };
    });
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(url);
    await waitForTitle(page);
    check(!(await hint()).shown, 'a computer\'s screen shows the line for touch screens');

    await page.emulate(KnownDevices['iPhone 13']);
    await page.goto(url);
    await waitForTitle(page);
    const line = await hint();
    check(line.shown && /tap/i.test(line.text), `the phone's title shows "${line.text}"`);
    check(line.top >= line.screenBottom, 'the line covers the picture in portrait');
    const box = await (await page.$('#screen')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await waitForFrame(page, 2);
    check(!(await hint()).shown, 'the line stays once the demo has started');

    await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true,
                             isLandscape: true });
    await page.goto(url);
    await waitForTitle(page);
    const width = () => page.$eval('#screen', (s) => s.getBoundingClientRect().width);
    check(await width() < 700, `the picture is ${await width()} wide before the zoom`);
    await page.tap('#zoom');
    await page.waitForFunction(() => document.getElementById('screen')
      .getBoundingClientRect().width >= window.innerWidth - 1, { timeout: kWaitMs });
    check(await page.$eval('#zoom', (z) => z.ariaPressed) === 'true', 'Zoom is not pressed');
    check((await hint()).shown, 'the line is not shown once zoomed');
  },

  // The single file opened from disk shares a link to the site's page
  // where the build names the site; where it names none, the link opens only
  // the file, and the page says so.
  async single_file_share({ page, siteDir, browser }) {
    const share = async (file) => {
      await page.goto(pathToFileURL(file).href);
      await waitForTitle(page);
      await page.keyboard.press('Space');
      await waitForFrame(page, 3);
      await page.keyboard.press('ArrowLeft');
      await sleep(100);
      await page.click('#share');
      await page.waitForFunction(() => Module.orbilux.lastLink &&
                                       document.getElementById('message').textContent,
                                 { timeout: kWaitMs });
      return page.evaluate(() => ({ link: Module.orbilux.lastLink,
        said: document.getElementById('message').textContent,
        keys: UTF8ToString(Module._orbilux_recording()) }));
    };
    const built = readFileSync(join(siteDir, 'orbilux.html'), 'latin1');
    const meta = /<meta name="?orbilux-site"? content="([^"]*)">/.exec(built);
    check(meta, 'the single file does not say whether there is a site');
    check(meta[1] === '', `the test's build names the site ${meta[1]}`);
    const single = join(siteDir, 'orbilux.html');
    const alone = await share(single);
    check(alone.link.startsWith(`${pathToFileURL(single).href}#keys=`),
          `without a site the single file shared ${alone.link}`);
    check(alone.said.includes('only this file, on this computer'),
          `without a site the page said "${alone.said}"`);

    const site = 'https://orbilux.example/play';
    const sited = join(work, 'sited');
    mkdirSync(sited);
    writeFileSync(join(sited, 'orbilux.html'),
                  built.replace(meta[0], `<meta name="orbilux-site" content="${site}">`), 'latin1');
    await browser.defaultBrowserContext().overridePermissions(
      'file://', ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const shared = await share(join(sited, 'orbilux.html'));
    check(shared.link.startsWith(`${site}/#keys=`), `with a site the single file shared ${shared.link}`);
    check(shared.said.includes(site) && !shared.said.includes('only'),
          `with a site the page said "${shared.said}"`);
    const script = inflateRawSync(Buffer.from(shared.link.slice(shared.link.indexOf('#keys=') + 6)
      .replace(/-/g, '+').replace(/_/g, '/'), 'base64')).toString('latin1');
    check(script === shared.keys, 'the shared link does not hold the flight');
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
    const turned = async () => differingPixels(still2, await canvasPixels(page), kStatusRows) > 200;
    check(await until(turned), 'the arrow keys did not turn the craft');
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
    await page.waitForSelector('#restart:not([hidden])', { timeout: kWaitMs });
    checkSamePicture(await canvasPixels(page), nativeScreenshot('0 space\n1 q\n', null, 'bye'),
                     'the farewell');
    await page.click('#restart button');
    await page.waitForSelector('#restart', { hidden: true, timeout: kWaitMs });
    await sleep(300);
    await checkTitleWithCursor(page, 'the title screen after starting again');
    // A key starts again too, but not the quit key still held.
    await page.keyboard.press('Space');
    await sleep(200);
    await page.keyboard.down('q');
    await page.waitForSelector('#restart:not([hidden])', { timeout: kWaitMs });
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.down('q');  // the keyboard's repeat
      await sleep(30);
    }
    await page.keyboard.up('q');
    await sleep(200);
    check(await page.$eval('#restart', (box) => !box.hidden), 'the held quit key started again');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#restart', { hidden: true, timeout: kWaitMs });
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
    await page.waitForFunction(() => Module.orbilux.lastLink, { timeout: kWaitMs });
    const link = await page.evaluate(() => Module.orbilux.lastLink);
    check(link.startsWith(url) && link.includes('#keys='), `the shared link is ${link}`);
    const script = await recording(page);
    const keys = scriptKeys(script);
    console.log(`keys typed by the pad: ${keys.join(' ')}`);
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
    // A tap on the picture answers the title screen; later ones type nothing.
    const tapPicture = async () => {
      const box = await (await page.$('#screen')).boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await sleep(60);
    };
    await tapPicture();
    await waitForFrame(page, 2);
    await tapPicture();
    const panelKeys = [
      ['ArrowUp', 'up'], ['ArrowDown', 'down'], ['ArrowLeft', 'left'],
      ['ArrowRight', 'right'], ['KeyF', 'f'], ['KeyB', 'b'], ['KeyS', 's'], ['KeyC', 'c'],
      ['KeyV', 'v'], ['KeyA', 'a'], ['Numpad8', '8'], ['Numpad2', '2'], ['Numpad4', '4'],
      ['Numpad6', '6'], ['Numpad5', '5'], ['NumpadSubtract', '-'], ['NumpadAdd', '+'],
    ];
    for (const [code] of panelKeys) await tap(code);
    await sleep(200);
    const typed = scriptKeys(await recording(page));
    const expected = ['space', ...panelKeys.map(([, word]) => word)];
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
    await page.waitForSelector('#restart:not([hidden])', { timeout: kWaitMs });
  },

  // A gamepad in the standard layout flies as the keyboard does: Start
  // answers the title screen, the D-pad types arrows (repeating while held)
  // and the flight it typed is the native one of the same keys; Start pauses
  // the demo, says so beside the picture and not on it, and Start again goes
  // on; Guide quits and Start starts again. The pad is read once a frame,
  // and not at all while the page is hidden.
  async gamepad({ page, url }) {
    await page.evaluateOnNewDocument(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false,
                                                          value: 0 }));
      window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard',
                         timestamp: 0, buttons, axes: [0, 0, 0, 0] };
      window.padReads = 0;
      Object.defineProperty(Navigator.prototype, 'getGamepads', {
        configurable: true,
        value: () => {
          ++window.padReads;
          return [window.testPad, null, null, null];
        },
      });
      // As a browser does once the pad is first used.
      window.addEventListener('load', () => window.dispatchEvent(new Event('gamepadconnected')));
    });
    const kStart = 9, kRight = 15, kGuide = 16;
    const hold = (button, held) => page.evaluate((b, h) => {
      window.testPad.buttons[b].pressed = h;
      window.testPad.buttons[b].value = h ? 1 : 0;
    }, button, held);
    const press = async (button) => {
      await hold(button, true);
      await sleep(150);
      await hold(button, false);
      await sleep(150);
    };
    const reads = () => page.evaluate(() => window.padReads);
    const pausedNote = () => page.$eval('#paused', (note) => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      return { shown: !note.hidden && note.offsetHeight > 0, text: note.textContent,
               box: box(note), screen: box(document.getElementById('screen')) };
    });

    await page.goto(url);
    await waitForTitle(page);
    await press(kStart);
    await waitForFrame(page, 10);
    check(JSON.stringify(scriptKeys(await recording(page))) === '["space"]',
          `Start at the title typed ${scriptKeys(await recording(page))}`);

    // Read once a frame.
    const [reads0, frames0] = [await reads(), await figure(page, kFrames)];
    await sleep(1000);
    const perFrame = (await reads() - reads0) / (await figure(page, kFrames) - frames0);
    console.log(`pad reads per frame: ${perFrame.toFixed(2)}`);
    check(perFrame >= 0.9 && perFrame <= 1.2, `the pad was read ${perFrame.toFixed(2)} times a frame`);

    await hold(kRight, true);
    await sleep(1200);
    await hold(kRight, false);
    await sleep(300);
    const script = await recording(page);
    const keys = scriptKeys(script);
    console.log(`keys typed by the pad: ${keys.join(' ')}`);
    check(keys.length >= 6 && keys[0] === 'space' && keys.slice(1).every((k) => k === 'right'),
          `holding the D-pad right for 1.2 s typed ${keys}`);

    // Start pauses: the picture is the PC's and stands still, the note is
    // beside it, the pad types nothing meanwhile.
    await press(kStart);
    const note = await pausedNote();
    check(note.shown && note.text === 'Paused', `paused, the page says "${note.text}"`);
    check(!overlap(note.box, note.screen), 'the pause is said on the picture');
    const pausedFrames = await figure(page, kFrames);
    const still = await canvasPixels(page);
    await press(kRight);
    await sleep(400);
    check(await figure(page, kFrames) - pausedFrames <= 1, 'the demo ran on while paused');
    check(differingPixels(still, await canvasPixels(page)) === 0, 'the picture changed while paused');
    check(await recording(page) === script, 'the pad typed while paused');
    await press(kStart);
    check(!(await pausedNote()).shown, 'the page says paused after Start again');
    const goneOn = await figure(page, kFrames);
    await sleep(300);
    check(await figure(page, kFrames) - goneOn >= 10, 'the demo did not go on after Start again');

    // Hidden, the page reads no pad.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await sleep(200);
    const readsHidden = await reads();
    await sleep(600);
    check(await reads() === readsHidden, `the pad was read ${await reads() - readsHidden} times hidden`);
    await setHidden(false);
    await sleep(200);

    await press(kGuide);
    await page.waitForSelector('#restart:not([hidden])', { timeout: kWaitMs });
    await press(kStart);
    await page.waitForSelector('#restart', { hidden: true, timeout: kWaitMs });

    const lastFrame = Math.max(...script.split('\n').filter((l) => /^\s*\d/.test(l))
        .map((l) => Number(l.trim().split(/\s+/)[0])));
    const frames = lastFrame + 40;
    checkSamePicture(await testModePicture(page, url, frames, nativeLink(script)),
                     nativeScreenshot(script, frames, 'pad'), 'the flight the pad typed');
  },

  // ?refresh=70 keeps the VGA card's rate, paced from the clock: 70
  // presents a second whatever the display's rate.
  async pace({ page, url }) {
    await page.goto(`${url}?refresh=70`);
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

  // By default the retrace follows the display (60 Hz stays 60, 144 gives
  // 72): the program presents in the display's frames, one picture a frame,
  // so that every picture presented is drawn and in a frame of its own.
  async follows_display({ page, url }) {
    await page.goto(url);
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowLeft');  // the craft turns: every picture differs
    await waitForFrame(page, 10);
    // At each of the display's frames for three seconds: its time, the
    // pictures presented and those drawn on the canvas so far.
    const seen = await page.evaluate(() => new Promise((resolve) => {
      const samples = [];
      const step = (time) => {
        samples.push([time, Module._orbilux_figure(0), Module.orbilux.pictures]);
        if (time - samples[0][0] < 3000) requestAnimationFrame(step);
        else resolve(samples);
      };
      requestAnimationFrame(step);
    }));
    const first = seen[0], last = seen[seen.length - 1];
    const seconds = (last[0] - first[0]) / 1000;
    const displayHz = (seen.length - 1) / seconds;
    check(Math.abs(displayHz - 60) <= 3,
          `the display runs at ${displayHz.toFixed(2)} Hz, not the 60 Hz this case is for`);
    const presents = last[1] - first[1], drawn = last[2] - first[2];
    console.log(`${(presents / seconds).toFixed(2)} presents and ${(drawn / seconds).toFixed(2)} ` +
                `pictures drawn a second on a ${displayHz.toFixed(2)} Hz display`);
    check(Math.abs(presents / seconds - displayHz) <= 3,
          `${(presents / seconds).toFixed(2)} presents a second on a ` +
          `${displayHz.toFixed(2)} Hz display`);
    check(presents === drawn, `${presents} pictures presented but ${drawn} drawn`);
    const crowded = seen.slice(1).filter((sample, i) => sample[1] - seen[i][1] > 1);
    check(crowded.length === 0,
          `${crowded.length} of the display's frames had more than one picture presented`);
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
  // Each layout puts the keys where a keyboard has them, at least 48 CSS
  // pixels square and clear of each other, and the picture at 4:3 as large
  // as the space above (portrait) or beside (landscape) the keys allows;
  // nothing moves once the page has loaded.
  async layouts({ page, url }) {
    // Every shift counts: nothing is typed or tapped before the look, and
    // the emulated touch screen marks shifts as if after an input.
    await page.evaluateOnNewDocument(() => {
      window.layoutShift = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.layoutShift += entry.value;
      }).observe({ type: 'layout-shift', buffered: true });
    });
    const layouts = [
      { name: 'portrait', width: 390, height: 844, touch: true, keys: 'below' },
      { name: 'landscape', width: 844, height: 390, touch: true, keys: 'beside' },
      { name: 'desktop', width: 1280, height: 800, touch: false, keys: 'none' },
      { name: 'desktop-touch-keys', width: 1280, height: 800, touch: false, keys: 'beside',
        toggle: true },
    ];
    const shots = process.env.ORBILUX_LAYOUT_SHOTS;  // a folder for screenshots to look at
    for (const layout of layouts) {
      const what = layout.name;
      await page.setViewport({ width: layout.width, height: layout.height, isMobile: layout.touch,
                               hasTouch: layout.touch });
      await page.goto(url);
      await waitForTitle(page);
      await sleep(300);
      const shift = await page.evaluate(() => window.layoutShift);
      check(shift === 0, `${what}: the layout shifted by ${shift} while loading`);
      if (layout.toggle) {
        await page.click('#keys');
        await sleep(100);
      }
      if (shots) await page.screenshot({ path: join(shots, `${what}.png`) });
      const boxes = await page.evaluate(() => {
        const box = (element) => {
          const r = element.getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                   width: r.width, height: r.height, text: element.textContent };
        };
        const keys = {};
        for (const button of document.querySelectorAll('#panel button[data-code]')) {
          keys[button.dataset.code] = box(button);
        }
        return { keys, stage: box(document.getElementById('stage')),
                 screen: box(document.getElementById('screen')),
                 // The bar's buttons, and Zoom where it shows (touch screens,
                 // landscape), which must not cover them.
                 bar: [...document.querySelectorAll('#bar button, #zoom')]
                     .filter((button) => button.offsetWidth > 0).map(box) };
      });
      checkLayout(boxes, layout);
    }
  },

  // While the program loads its functions cannot be called yet: a tap on
  // the picture, Share and Save picture meanwhile raise nothing on the
  // page, the tap types no key, and the title screen comes once the
  // program is there. The program's file is held back until they are done.
  async while_loading({ page, url, problems }) {
    let release = null, asked = null;
    const held = new Promise((resolve) => { release = resolve; });
    const wasmAsked = new Promise((resolve) => { asked = resolve; });
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      // The program is index.wasm, or index.simd.wasm where the browser has SIMD.
      if (/\/index(\.simd)?\.wasm$/.test(new URL(request.url()).pathname)) {
        asked();
        held.then(() => request.continue());
      } else {
        request.continue();
      }
    });
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    let timer = 0;
    await Promise.race([wasmAsked, new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Failure(
        `waited ${kWaitMs / 1000} s for the page to ask for its program (index.wasm or index.simd.wasm), in vain`)), kWaitMs);
    })]);
    clearTimeout(timer);
    check(!(await page.evaluate(() => Module.orbilux.ready)), 'ready before its program came');
    await page.click('#screen');
    await page.click('#share');
    await waitFor(page, 'the notice that there is nothing to share',
                  () => document.getElementById('message').textContent
                    .includes('Nothing to share'));
    await page.click('#picture');
    // The button's call follows in the same turn as the captures' program
    // comes.
    await waitFor(page, 'the captures\' program', () => Module.orbilux.captures !== null);
    check(problems.length === 0, 'the page raised a problem while its program loaded');
    release();
    await waitForTitle(page);
    check(await recording(page) === '', `the tap while loading typed "${await recording(page)}"`);
  },

  // The notice that the link is on the clipboard is not shown as an error;
  // an error is.
  async messages({ page, url, browser }) {
    const messageStyle = () => page.$eval('#message', (line) => ({
      text: line.textContent, color: getComputedStyle(line).color,
      shown: getComputedStyle(line).display !== 'none' }));
    await page.goto(`${url}#keys=*`);
    await waitForTitle(page);
    const error = await messageStyle();
    check(error.shown && error.text.includes('base64url'), `the bad link showed "${error.text}"`);
    check(error.color === 'rgb(255, 85, 85)', `an error is in ${error.color}, not red`);

    await browser.defaultBrowserContext().overridePermissions(
      new URL(url).origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.goto('about:blank');
    await page.goto(url);
    await waitForTitle(page);
    await page.keyboard.press('Space');
    await waitForFrame(page, 3);
    await page.click('#share');
    await page.waitForFunction(
      () => document.getElementById('message').textContent.includes('clipboard'),
      { timeout: kWaitMs });
    const notice = await messageStyle();
    check(notice.shown, 'the clipboard notice is not shown');
    check(notice.color !== error.color, `the clipboard notice is in the error's ${notice.color}`);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    check(copied === await page.evaluate(() => Module.orbilux.lastLink),
          `the clipboard holds ${copied}`);
  },

  // The manifest is valid and the page installable, with the icons and
  // tags browsers look for.
  async installable({ page, url, siteDir }) {
    await page.goto(url);
    await waitForTitle(page);
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
          `not installable: ${JSON.stringify(installabilityErrors)}`);
    const { errors, data } = await session.send('Page.getAppManifest');
    check(errors.length === 0, `the manifest has errors: ${JSON.stringify(errors)}`);
    const manifest = JSON.parse(data);
    const expected = { name: 'Orbilux', display: 'standalone', theme_color: '#000000',
                       background_color: '#000000' };
    for (const [field, value] of Object.entries(expected)) {
      check(manifest[field] === value, `the manifest's ${field} is ${manifest[field]}`);
    }
    check(manifest.short_name && manifest.short_name.length <= 12,
          `the short name is "${manifest.short_name}"`);
    check(!['portrait', 'portrait-primary', 'portrait-secondary'].includes(manifest.orientation),
          `the manifest keeps the page ${manifest.orientation}`);
    const pngs = manifest.icons.filter((icon) => icon.type === 'image/png');
    for (const [size, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
      const icon = pngs.find((i) => i.sizes === `${size}x${size}` && (i.purpose || 'any') === purpose);
      check(icon, `no ${size} pixel ${purpose} icon in the manifest`);
      checkIcon(join(siteDir, icon.src), size, purpose === 'maskable');
    }
    const head = await page.evaluate(() => ({
      touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('href'),
      theme: document.querySelector('meta[name="theme-color"]')?.content,
      description: document.querySelector('meta[name="description"]')?.content,
    }));
    check(head.theme === '#000000', `the theme colour is ${head.theme}`);
    check(head.description && head.description.length >= 50,
          `the description is "${head.description}"`);
    check(head.touchIcon, 'no apple-touch-icon');
    checkIcon(join(siteDir, head.touchIcon), 180, true);
  },

  // After the first visit the site works offline: the page loads from the
  // service worker with no network and no server, flies, and replays a link
  // as the native program does. The cache holds the site's files and
  // nothing else, under the program's version.
  async offline({ page, url, server, browser }) {
    await page.goto(url);
    await waitForTitle(page);
    const other = url.replace('127.0.0.1', 'localhost');  // another origin, the same server
    await page.evaluate(async (otherOrigin) => {
      await fetch(`${otherOrigin}icon.svg`, { mode: 'no-cors' });
      await fetch('icon.svg?not-a-site-file');
    }, other);
    const stored = await cachedFiles(page);
    const names = Object.keys(stored);
    check(names.length === 1 && names[0].startsWith(`orbilux-${nativeVersion()}-`),
          `the caches are ${names}`);
    const kept = stored[names[0]].sort();
    const site = ['index.html', 'index.js', 'index.wasm', 'index.simd.wasm', 'capture.js',
                  'capture.wasm', 'video.js', 'icon.svg',
                  'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
                  'apple-touch-icon.png'];
    const expected = site.map((name) => url + name).sort();
    check(JSON.stringify(kept) === JSON.stringify(expected), `the cache holds ${kept}`);

    await page.setOfflineMode(true);
    server.close();
    const answers = [];
    page.on('response', (response) => answers.push([response.url(), response.fromServiceWorker()]));
    await page.reload();
    await waitForTitle(page);
    const fromNetwork = answers.filter(([, fromWorker]) => !fromWorker).map(([address]) => address);
    check(answers.length >= 3 && fromNetwork.length === 0,
          `offline, not from the service worker: ${fromNetwork}`);
    await checkTitleWithCursor(page, 'the title screen offline');
    await checkArrowsTurn(page, 'offline, ');
    checkSamePicture(await testModePicture(page, url, 300, nativeLink(kFlight)),
                     nativeScreenshot(kFlight, 300, 'offline'), 'offline, the link\'s flight');
    await checkSavedPicture(page, browser, nativeLink(kFlight), 300, 'offline');
  },

  // A new release's service worker takes over with a cache of its own and
  // drops the old one.
  async new_release({ page, siteDir }) {
    const copy = join(work, 'site');
    cpSync(siteDir, copy, { recursive: true });
    const own = await serve(copy);
    try {
      await page.goto(own.url);
      await waitForTitle(page);
      const [before] = Object.keys(await cachedFiles(page));
      const worker = join(copy, 'service_worker.js');
      const version = nativeVersion();
      const text = readFileSync(worker, 'utf8');
      check(text.includes(`${version}-`), `the service worker does not name version ${version}`);
      writeFileSync(worker, text.replace(`${version}-`, 'next-'));
      writeFileSync(join(copy, 'index.html'), `${readFileSync(join(copy, 'index.html'))}<!--next-->`);
      // The release comes later than the first visit: a server that answers
      // "not modified" by the second (as http.server does) would otherwise
      // hand the browser its old copy when both fall in one second.
      const later = new Date(Date.now() + 10000);
      for (const name of ['service_worker.js', 'index.html']) utimesSync(join(copy, name), later, later);
      const took = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const changed = new Promise((resolve) => {
          navigator.serviceWorker.addEventListener('controllerchange', () => resolve('changed'),
                                                   { once: true });
        });
        let updated = 'updated';
        try { await registration.update(); } catch (error) { updated = `update: ${error}`; }
        const state = (w) => w ? `${w.state} ${w.scriptURL}` : 'none';
        const late = new Promise((resolve) => setTimeout(() => resolve(
          `no takeover (${updated}; installing ${state(registration.installing)}, waiting ` +
          `${state(registration.waiting)}, active ${state(registration.active)})`), 20000));
        return Promise.race([changed, late]);
      });
      check(took === 'changed', took);
      const names = Object.keys(await cachedFiles(page));
      check(names.length === 1 && names[0] !== before && names[0].startsWith('orbilux-next-'),
            `after the new release the caches are ${names} (before: ${before})`);
      const kept = await page.evaluate(async (name) =>
        (await (await caches.open(name)).match('index.html')).text(), names[0]);
      check(kept.includes('<!--next-->'), 'the new cache holds the old page');
    } finally {
      own.close();
    }
  },

  // Opened from disk, index.html says what to do instead of staying black
  // (a server bound to this machine alone), hides the bar's buttons, which
  // would have no demo to act on, and does not ask for index.wasm; orbilux.html, the single file, flies
  // from disk and replays a link as the native program does, saves pictures
  // with the captures beside it, and without them says where they are.
  async from_disk({ page, siteDir, browser, problems }) {
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    await page.goto(pathToFileURL(join(siteDir, 'index.html')).href);
    await page.waitForSelector('#disk:not([hidden])', { timeout: kWaitMs });
    const note = await page.$eval('#disk', (box) => ({ text: box.textContent,
                                                      link: box.querySelector('a').href }));
    check(note.text.includes('orbilux.html') && note.text.includes(siteDir) &&
          note.text.includes('python3 -m http.server --bind 127.0.0.1 '),
          `the note says "${note.text}"`);
    check(await page.$eval('#bar', (bar) => bar.hidden && getComputedStyle(bar).display === 'none'),
          'the bar\'s buttons show on the page opened from disk');
    check(note.link === pathToFileURL(join(siteDir, 'orbilux.html')).href &&
          existsSync(join(siteDir, 'orbilux.html')), `the note points to ${note.link}`);
    check(!requested.some((address) => /index(\.simd)?\.wasm$/.test(address)),
          'the program (index.wasm or index.simd.wasm) was asked for from disk');

    const single = pathToFileURL(join(siteDir, 'orbilux.html')).href;
    requested.length = 0;
    await page.goto(single);
    await waitForTitle(page);
    check(await page.$('#disk') === null && await page.$('link[rel="manifest"]') === null,
          'the single file has the site\'s note or manifest');
    await checkTitleWithCursor(page, 'the single file\'s title screen');
    await checkArrowsTurn(page, 'in the single file ');
    await page.click('#share');
    await page.waitForFunction(() => Module.orbilux.lastLink, { timeout: kWaitMs });
    const link = await page.evaluate(() => Module.orbilux.lastLink);
    check(link.startsWith(`${single}#keys=`), `the single file shared ${link}`);
    checkSamePicture(await testModePicture(page, single, 300, nativeLink(kFlight)),
                     nativeScreenshot(kFlight, 300, 'single'), 'the single file\'s link flight');
    await checkSavedPicture(page, browser, nativeLink(kFlight), 300, 'the single file');
    const elsewhere = requested.filter((address) => !/^(file|data):/.test(address));
    check(elsewhere.length === 0, `the single file asked for ${elsewhere}`);

    // Alone, without its captures beside it, it flies and says where they are
    // (its one failed request, for them, is no problem).
    const seen = problems.length;
    const alone = join(work, 'alone');
    mkdirSync(alone);
    cpSync(join(siteDir, 'orbilux.html'), join(alone, 'orbilux.html'));
    await page.goto(pathToFileURL(join(alone, 'orbilux.html')).href);
    await waitForTitle(page);
    await page.click('#picture');
    await page.waitForFunction(() => document.querySelector('#message').textContent !== '',
                               { timeout: kWaitMs });
    const missing = await page.$eval('#message', (m) => m.textContent);
    check(missing.includes('capture.single.js'), `the single file alone said "${missing}"`);
    await checkTitleWithCursor(page, 'the title screen of the single file alone');
    problems.push(...problems.splice(seen).filter(
      (problem) => !/capture\.single\.js$|ERR_FILE_NOT_FOUND/.test(problem)));
  },

};

// Chromium's own switches a case needs: headless on Linux it has the Web
// Share API (navigator.share, navigator.canShare) only with its feature
// switched on.
const kPlainHost = 'orbilux.test';
const kBrowserArguments = {
  share_file: ['--enable-features=WebShare'],
  // A name of the page's server that is no secure context: plain HTTP.
  video_fallback: [`--host-resolver-rules=MAP ${kPlainHost} 127.0.0.1`],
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
  const { browser, close } = await launch(chromium, kBrowserArguments[caseName]);
  const problems = [];
  try {
    const page = await openPage(browser, problems);
    await page.setViewport({ width: 1024, height: 768 });
    await test({ page, url: server.url, server, siteDir, browser, problems });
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
