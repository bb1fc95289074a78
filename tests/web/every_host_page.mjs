// The page's column of the command lines run on every host
// (tests/cli/every_host.sh): the cases where a page can take them. A link
// flies on the page as --keys LINK does natively, and the keys the page kept
// are the ones the native --record-keys writes; a bad link gives the native
// refusal's reason on the page.
//
//   node every_host_page.mjs SITE_DIR ORBILUX
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { findChromium, kSkip, kWaitMs, launch, openPage, serve } from './harness.mjs';

const [siteDir, orbilux] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), 'orbilux-every-host-'));
const failures = [];
const check = (condition, message) => { if (!condition) failures.push(message); };

function native(args) {
  return spawnSync(orbilux, ['--headless', ...args], { encoding: 'utf8' });
}

// The keys the page kept of its flight so far, as a key script.
const recording = (page) => page.evaluate(() => UTF8ToString(Module._orbilux_recording()));

const chromium = findChromium();
if (!chromium) {
  console.log('SKIP: chromium is not installed');
  process.exit(kSkip);
}
const server = await serve(siteDir);
const { browser, close } = await launch(chromium);
try {
  const script = join(work, 'flight.keys');
  writeFileSync(script, '0 x\n3 f\n8 q\n');
  const fragment = spawnSync(orbilux, ['--link', script], { encoding: 'utf8' }).stdout.trim();

  // link: the page flies it to the farewell and kept the native keys.
  const recorded = join(work, 'k.keys');
  const run = native(['--keys', `https://example.org/${fragment}`, '--record-keys', recorded]);
  check(run.status === 0, `native link run: exit ${run.status}: ${run.stderr}`);
  const problems = [];
  const page = await openPage(browser, problems);
  // At the native run's rate: the page's own follows its display.
  await page.goto(`${server.url}?refresh=70${fragment}`);
  await page.waitForFunction(() => !document.querySelector('#restart')?.hidden,
                             { timeout: kWaitMs }).catch(() => check(false, 'link: no farewell'));
  const kept = await recording(page);
  check(kept === readFileSync(recorded, 'utf8'),
        `link: the page kept\n${kept}\nnot the native\n${readFileSync(recorded, 'utf8')}`);
  check(problems.length === 0, `link: ${problems.join('; ')}`);

  // bad_link: the native refusal's reason, on the page.
  const bad = native(['--keys', 'https://example.org/#keys=!!', '--frames', '1']);
  check(bad.status === 2, `native bad link: exit ${bad.status}`);
  const reason = bad.stderr.trim().replace(/^orbilux: --keys: /, '');
  const other = await openPage(browser, []);
  await other.goto(`${server.url}#keys=!!`);
  await other.waitForFunction(() => document.querySelector('#message')?.textContent, {
    timeout: kWaitMs }).catch(() => {});
  const message = await other.$eval('#message', (m) => m.textContent).catch(() => '');
  check(message.includes('what follows #keys= is not base64url') &&
        reason.includes('what follows #keys= is not base64url'),
        `bad_link: the page says "${message}", natively "${reason}"`);
} finally {
  await close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
for (const failure of failures) console.log(`FAIL: ${failure}`);
if (failures.length > 0) process.exit(1);
console.log('PASS');
