// Checks a release site (scripts/release builds it) served as any static
// host serves it: every page's links, pictures, scripts and style sheets,
// and the icons of the web app's manifest, resolve inside the site (a link
// to the site's own address counts as inside, a data: address is the page's
// own); a link to a part of a page
// finds its id; every flight link replays in the page (its test mode reaches
// the frame asked for); each download's size and SHA-256 on download.html,
// and in download/SHA256SUMS, are those of the file served. With
// --lighthouse, Lighthouse's scores of the page at the root and of
// download.html for a phone, accessibility, best practices and SEO each 100.
//
//   node tests/release/check_site.mjs SITE_DIR [--homepage URL] [--lighthouse]
//
// Exits 77 where there is no Chromium.
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';

import { findChromium, kSkip, launch, openPage, serve } from '../web/harness.mjs';

const args = process.argv.slice(2);
const siteDir = args[0];
const homepageAt = args.indexOf('--homepage');
const homepage = homepageAt >= 0 ? args[homepageAt + 1].replace(/\/*$/, '/') : '';
const withLighthouse = args.includes('--lighthouse');
const kFlightFrames = 70;
const kWaitMs = 60000;

const chromium = process.env.CHROME_PATH || findChromium();
if (!chromium) {
  console.log('SKIP: no Chromium (CHROME_PATH, or chromium on PATH)');
  process.exit(kSkip);
}
if (!siteDir || !existsSync(`${siteDir}/index.html`) || !existsSync(`${siteDir}/download.html`)) {
  console.error(`check_site: ${siteDir} is no release site (index.html, download.html)`);
  process.exit(2);
}

const failures = [];
const fail = (what) => { failures.push(what); console.log(`FAILED: ${what}`); };

const server = await serve(siteDir);
const { browser, close } = await launch(chromium);
try {
  const root = new URL(server.url);
  // An address of the site: the server's, or the site's own address mapped to it.
  const inSite = (address) => {
    const text = homepage && address.startsWith(homepage)
      ? new URL(address.slice(homepage.length), root).href : address;
    const url = new URL(text);
    return url.origin === root.origin ? url : null;
  };

  const fetched = new Map();  // address without fragment -> Response status
  const statusOf = async (url) => {
    const key = url.href.replace(/#.*/, '');
    if (!fetched.has(key)) fetched.set(key, (await fetch(key)).status);
    return fetched.get(key);
  };

  const pages = ['index.html', 'download.html'].map((name) => new URL(name, root).href);
  const seenPages = new Set();
  const flightLinks = new Set();
  let links = 0;
  while (pages.length > 0) {
    const address = pages.shift();
    if (seenPages.has(address)) continue;
    seenPages.add(address);
    const problems = [];
    const page = await openPage(browser, problems);
    await page.goto(address, { waitUntil: 'load', timeout: kWaitMs });
    const found = await page.evaluate(() => {
      const of = (selector, attribute) => [...document.querySelectorAll(selector)]
          .map((element) => ({ kind: element.tagName.toLowerCase(), raw: element.getAttribute(attribute),
                               href: element[attribute === 'src' ? 'src' : 'href'] }));
      return {
        refs: [...of('a[href]', 'href'), ...of('link[href]', 'href'), ...of('img[src]', 'src'),
               ...of('script[src]', 'src'), ...of('source[src]', 'src')],
        ids: [...document.querySelectorAll('[id]')].map((element) => element.id),
        manifest: document.querySelector('link[rel="manifest"]')?.href ?? null,
      };
    });
    if (found.manifest) {
      const manifest = await (await fetch(found.manifest)).json();
      for (const icon of manifest.icons ?? []) {
        found.refs.push({ kind: 'manifest icon', raw: icon.src,
                          href: new URL(icon.src, found.manifest).href });
      }
    }
    for (const ref of found.refs) {
      links += 1;
      if (ref.href.startsWith('data:')) continue;  // held by the page itself
      const url = inSite(ref.href);
      if (url === null) {
        fail(`${address}: the ${ref.kind} "${ref.raw}" leaves the site`);
        continue;
      }
      if (url.hash.startsWith('#keys=')) {
        flightLinks.add(url.href);
      } else if (url.hash && url.href.replace(/#.*/, '') === address.replace(/#.*/, '')) {
        if (!found.ids.includes(decodeURIComponent(url.hash.slice(1)))) {
          fail(`${address}: the link "${ref.raw}" finds no id`);
        }
        continue;
      }
      const status = await statusOf(url);
      if (status !== 200) fail(`${address}: "${ref.raw}" answers ${status}`);
      if (status === 200 && ref.kind === 'a' && /\.html$|\/$/.test(url.pathname)) {
        pages.push(url.href.replace(/#.*/, ''));
      }
    }
    for (const problem of problems) fail(`${address}: ${problem}`);
    await page.close();
  }
  console.log(`${links} links of ${seenPages.size} pages: ${[...seenPages].map((p) => new URL(p).pathname).join(' ')}`);

  // Each flight link replays: the page's test mode flies it to a frame.
  if (flightLinks.size === 0) fail('download.html has no flight links');
  for (const link of flightLinks) {
    const url = new URL(link);
    url.search = `?test&frames=${kFlightFrames}`;
    const problems = [];
    const page = await openPage(browser, problems);
    await page.goto(url.href, { timeout: kWaitMs });
    try {
      await page.waitForFunction(() => document.body.dataset.done === '1', { timeout: kWaitMs });
      console.log(`ok: ${link.slice(0, 60)}... flies to frame ${kFlightFrames}`);
    } catch {
      fail(`the flight link ${link.slice(0, 60)}... did not fly to frame ${kFlightFrames} within ${kWaitMs / 1000} s`);
    }
    for (const problem of problems) fail(`${link.slice(0, 60)}...: ${problem}`);
    await page.close();
  }

  // The downloads' sizes and checksums, on the page and in SHA256SUMS.
  const page = await browser.newPage();
  await page.goto(new URL('download.html', root).href);
  const rows = await page.$$eval('tbody tr', (trs) => trs.map((tr) => ({
    href: tr.querySelector('a').href, bytes: Number(tr.querySelector('[data-bytes]').dataset.bytes),
    sha256: tr.querySelector('.sha256').textContent.trim() })));
  await page.close();
  const sums = new Map((await (await fetch(new URL('download/SHA256SUMS', root))).text())
    .trim().split('\n').map((line) => line.split(/ +/)).map(([sum, name]) => [name, sum]));
  for (const kind of ['.deb', '-win64.zip', 'orbilux.html', '.tar.gz']) {
    if (!rows.some((row) => row.href.endsWith(kind))) fail(`download.html offers no ${kind}`);
  }
  for (const row of rows) {
    const bytes = Buffer.from(await (await fetch(row.href)).arrayBuffer());
    const sha256 = createHash('sha256').update(bytes).digest('hex');
    const name = decodeURIComponent(new URL(row.href).pathname.replace(/.*\//, ''));
    if (bytes.length !== row.bytes) fail(`${name}: ${bytes.length} bytes, the page says ${row.bytes}`);
    if (sha256 !== row.sha256) fail(`${name}: SHA-256 ${sha256}, the page says ${row.sha256}`);
    if (sums.get(name) !== sha256) fail(`${name}: SHA256SUMS says ${sums.get(name)}, not ${sha256}`);
    console.log(`ok: ${name} ${bytes.length} bytes, SHA-256 ${sha256}`);
  }
  if (sums.size !== rows.length) fail(`SHA256SUMS has ${sums.size} files, the page ${rows.length}`);
} finally {
  await close();
}

if (withLighthouse) {
  const { lighthouseScores } = await import('../web/lighthouse.mjs');
  for (const name of ['', 'download.html']) {
    const { scores } = await lighthouseScores(chromium, new URL(name, server.url).href);
    console.log(`Lighthouse, phone, /${name}: ${scores.map((s) => `${s.title} ${s.score}`).join(', ')}`);
    for (const { title, score } of scores) {
      if (title !== 'Performance' && score !== 100) fail(`Lighthouse: /${name} ${title} ${score}`);
    }
  }
}
server.close();
if (failures.length > 0) {
  console.log(`check_site: ${failures.length} failed`);
  process.exit(1);
}
console.log('check_site: every link resolves inside the site, every checksum is right');
