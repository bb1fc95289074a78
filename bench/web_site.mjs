// What the site weighs and what Lighthouse makes of it.
//
//   node bench/web_site.mjs [SITE_DIR] [--no-lighthouse]
//
// Prints the gzipped size (level 9) of each file of the site, the site's
// total without its PNG icons (fetched only by browsers that install it),
// with one of the program's two builds (a browser fetches the one it runs)
// and without the captures' program (fetched when a capture is first asked
// for) and the video recorder (video.js, fetched when a video is first
// recorded), the captures', the video recorder's, the single file orbilux.html's and that of its
// captures beside it (capture.single.js); then, served as the README says
// (python3 -m http.server), Lighthouse's four scores (performance,
// accessibility, best practices, SEO) and the cumulative layout shift for a
// phone and for a desktop. Takes about 20 seconds. Needs the npm packages of tests/web (npm ci there) and
// Chromium: CHROME_PATH, or chromium on PATH.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { findChromium, serve } from '../tests/web/harness.mjs';
import { lighthouseScores } from '../tests/web/lighthouse.mjs';
import { kSingleCaptures, kSingleFile, siteWeights } from '../tests/web/site_weights.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const positional = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const siteDir = positional[0] || join(here, '..', 'build', 'web', 'site');

const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

function sizes() {
  const weights = siteWeights(siteDir);
  for (const { name, size, note } of weights.files) {
    console.log(`  ${name.padEnd(24)} ${String(size).padStart(7)} B${note ? `  (${note})` : ''}`);
  }
  const { firstVisit, captures, video, single, singleCaptures } = weights;
  console.log(`site without icons, gzipped (the larger program's): ${firstVisit} B ` +
              `(${kib(firstVisit)})`);
  console.log(`the captures, loaded when one is first asked for, gzipped: ${captures} B ` +
              `(${kib(captures)})`);
  console.log(`the video recorder, loaded when a video is first recorded, gzipped: ${video} B ` +
              `(${kib(video)})`);
  console.log(`${kSingleFile}, gzipped: ${single} B (${kib(single)})`);
  if (singleCaptures !== null) {
    console.log(`its captures beside it, ${kSingleCaptures}, gzipped: ${singleCaptures} B ` +
                `(${kib(singleCaptures)})`);
  }
}

const line = ({ scores, shift }) =>
  `${scores.map((s) => `${s.title} ${s.score}`).join(', ')} (layout shift ${shift.toFixed(3)})`;

sizes();
if (!process.argv.includes('--no-lighthouse')) {
  const chromium = process.env.CHROME_PATH || findChromium();
  if (chromium === null) throw new Error('no Chromium: set CHROME_PATH');
  const server = await serve(siteDir);
  try {
    console.log(`Lighthouse, phone:   ${line(await lighthouseScores(chromium, server.url))}`);
    console.log(`Lighthouse, desktop: ${line(await lighthouseScores(chromium, server.url, true))}`);
  } finally {
    server.close();
  }
}
