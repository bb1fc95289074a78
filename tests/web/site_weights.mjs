// What the site weighs, gzipped (level 9): each file, and what a visit
// fetches. The first visit fetches the site without its PNG icons (fetched
// only by browsers that install it), with one of the program's two builds
// (a browser fetches the one it runs: the larger counts), without the
// captures' program (fetched when a capture is first asked for), the video
// recorder (video.js, fetched when a video is first recorded) and the single
// file with its captures.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

// The first visit's most: 60 KiB gzipped.
export const kFirstVisitLimit = 60 * 1024;

export const kSingleFile = 'orbilux.html';
export const kSingleCaptures = 'capture.single.js';
const kPlainProgram = 'index.wasm', kSimdProgram = 'index.simd.wasm';
const kVideo = 'video.js';

export function siteWeights(siteDir) {
  const gzipped = (name) => gzipSync(readFileSync(join(siteDir, name)), { level: 9 }).length;
  const programs = [kPlainProgram, kSimdProgram].filter((name) => existsSync(join(siteDir, name)));
  const files = [];
  let firstVisit = Math.max(...programs.map(gzipped)), captures = 0, video = 0;
  for (const name of readdirSync(siteDir).sort()) {
    if (name === kSingleFile || name === kSingleCaptures) continue;
    const size = gzipped(name);
    const icon = name.endsWith('.png');
    const capture = name.startsWith('capture.');
    if (capture) captures += size;
    else if (name === kVideo) video += size;
    else if (!icon && !programs.includes(name)) firstVisit += size;
    const note = icon ? 'icon' : capture ? 'captures'
        : name === kVideo ? 'video recorder, with the captures'
        : name === kSimdProgram ? 'with SIMD, instead of index.wasm' : '';
    files.push({ name, size, note });
  }
  const single = existsSync(join(siteDir, kSingleFile)) ? gzipped(kSingleFile) : null;
  const singleCaptures = existsSync(join(siteDir, kSingleCaptures)) ? gzipped(kSingleCaptures) : null;
  return { files, firstVisit, captures, video, single, singleCaptures };
}
