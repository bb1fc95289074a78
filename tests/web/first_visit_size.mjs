// Fails when the site's first visit (site_weights.mjs) passes its most,
// 60 KiB gzipped, and says what each file weighs.
//
//   node tests/web/first_visit_size.mjs SITE_DIR
import { existsSync } from 'node:fs';
import { join } from 'node:path';

import { kFirstVisitLimit, siteWeights } from './site_weights.mjs';

const siteDir = process.argv[2];
if (!siteDir || !existsSync(join(siteDir, 'index.html'))) {
  // The site's build skips where there is no emscripten.
  console.log(`SKIP: ${siteDir} holds no site (index.html)`);
  process.exit(77);
}
const { files, firstVisit } = siteWeights(siteDir);
for (const { name, size, note } of files) {
  console.log(`  ${name.padEnd(24)} ${String(size).padStart(7)} B${note ? `  (${note})` : ''}`);
}
console.log(`first visit, gzipped: ${firstVisit} B of at most ${kFirstVisitLimit} B`);
if (firstVisit > kFirstVisitLimit) {
  console.log(`FAILED: the first visit is ${firstVisit - kFirstVisitLimit} B over its most`);
  process.exit(1);
}
