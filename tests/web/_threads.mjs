import { readdirSync, readFileSync } from 'node:fs';
import { findChromium, launch, serve } from '/work/main/tests/web/harness.mjs';
const presenterFile = process.argv[2];
const query = process.argv[3] || '';
const fragment = '#keys=' + (process.env.FRAG || 'M1AoLkhMTuUyVMhJTSvhMoJQxgqlBVwA');
function threads() {
  const out = {};
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    let cmd; try { cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch { continue; }
    if (!cmd.includes('orbilux-chromium')) continue;
    const m = /--type=([a-z-]+)/.exec(cmd); const type = m ? m[1] : 'browser';
    let tasks; try { tasks = readdirSync(`/proc/${pid}/task`); } catch { continue; }
    for (const t of tasks) {
      try {
        const st = readFileSync(`/proc/${pid}/task/${t}/stat`, 'utf8');
        const name = st.slice(st.indexOf('(') + 1, st.lastIndexOf(')'));
        const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
        const k = `${type}:${name}`;
        out[k] = (out[k] || 0) + Number(f[11]) + Number(f[12]);
      } catch {}
    }
  }
  return out;
}
const server = await serve('/work/main/build/web/site');
const { browser, close } = await launch(findChromium());
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 960 });
if (presenterFile) await page.evaluateOnNewDocument(readFileSync(presenterFile, 'utf8'));
page.on('pageerror', (e) => console.log('pageerror', e.message)); page.on('console', (m) => console.log('console:', m.text()));
await page.goto(`${server.url}index.html${query}${fragment}`);
await page.waitForFunction(() => typeof Module !== 'undefined' && Module._orbilux_figure && Module._orbilux_figure(1) > 70, { timeout: 20000 });
const a = threads(); const t0 = Date.now();
const p0 = await page.evaluate(() => [Module._orbilux_figure(0), Module.orbilux.pictures, Module._orbilux_figure(2), Module._orbilux_figure(4), Module._orbilux_figure(1), Module._orbilux_figure(5)]);
await new Promise((r) => setTimeout(r, 10000));
const b = threads(); const el = (Date.now() - t0) / 1000;
const p1 = await page.evaluate(() => [Module._orbilux_figure(0), Module.orbilux.pictures, Module._orbilux_figure(2), Module._orbilux_figure(4), Module._orbilux_figure(1), Module._orbilux_figure(5)]);
const rows = Object.keys(b).map((k) => [k, (b[k] - (a[k] || 0)) / el]).filter((r) => r[1] > 0.05).sort((x, y) => y[1] - x[1]);
let tot = {};
for (const [k, v] of rows) { const ty = k.split(':')[0]; tot[ty] = (tot[ty] || 0) + v; console.log(k.padEnd(40), v.toFixed(2) + '%'); }
console.log('totals', JSON.stringify(Object.fromEntries(Object.entries(tot).map(([k, v]) => [k, v.toFixed(1)]))));
const fr = p1[4] - p0[4];
console.log('presents/s', ((p1[0] - p0[0]) / el).toFixed(1), 'pictures/s', ((p1[1] - p0[1]) / el).toFixed(1), 'busy us/frame', (1000 * (p1[2] - p0[2]) / fr).toFixed(1), 'present us/frame', (1000 * (p1[3] - p0[3]) / fr).toFixed(1), 'change', (1000 * (p1[5] - p0[5]) / fr).toFixed(1));
await close(); server.close();
