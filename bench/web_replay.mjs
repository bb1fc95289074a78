// The page's replay floor: the presents of a real run recorded, then put
// again by the page's own HTML and script with no program
// (web_replay_floor.js), so that a run of the page can be compared with
// what putting the very same pictures costs the browser.
import { cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const kPageScript = join(here, '..', 'src', 'hosts', 'web', 'page.js');

// Records the next `count` presents of the running page `page`: when each
// came, its rectangle and its RGBA rows. Returns { presents, pixels }.
export async function recordPresents(page, count) {
  const recorded = await page.evaluate((wanted) => new Promise((resolve) => {
    const shown = Module.orbilux;
    const put = shown.putPicture;
    const presents = [], chunks = [];
    let bytes = 0;
    shown.putPicture = function (rgba, x, y, width, height) {
      const rows = new Uint8Array(width * height * 4);
      for (let row = 0; row < height; ++row) {
        const from = rgba + ((y + row) * 640 + x) * 4;
        rows.set(Module.HEAPU8.subarray(from, from + width * 4), row * width * 4);
      }
      presents.push({ at: performance.now(), x, y, width, height, offset: bytes });
      chunks.push(rows);
      bytes += rows.length;
      if (presents.length === wanted) {
        shown.putPicture = put;
        let text = '';
        for (const chunk of chunks) {
          for (let i = 0; i < chunk.length; i += 0x8000) {
            text += String.fromCharCode.apply(null, chunk.subarray(i, i + 0x8000));
          }
        }
        resolve({ presents, pixels: btoa(text) });
      }
      put.call(this, rgba, x, y, width, height);
    };
  }), count);
  return { presents: recorded.presents, pixels: Buffer.from(recorded.pixels, 'base64') };
}

// A folder to serve: the site as built, its program replaced by the replay
// of `recording` in front of the page's own script.
export function replaySite(siteDir, recording) {
  const dir = mkdtempSync(join(tmpdir(), 'orbilux-replay-'));
  cpSync(siteDir, dir, { recursive: true });
  writeFileSync(join(dir, 'index.js'),
                readFileSync(join(here, 'web_replay_floor.js'), 'utf8') + '\n' +
                readFileSync(kPageScript, 'utf8'));
  writeFileSync(join(dir, 'presents.json'), JSON.stringify(recording.presents));
  writeFileSync(join(dir, 'presents.bin'), recording.pixels);
  return dir;
}
