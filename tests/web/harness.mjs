// Serves the web site from 127.0.0.1 with python's http.server and opens it
// in headless Chromium through puppeteer-core.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const kSkip = 77;
// The one limit of every wait for the page: generous, for a busy machine.
export const kWaitMs = 60000;

// Waits until fn(arg) is true in the page; where it is not within kWaitMs,
// fails saying what it waited for.
export async function waitFor(page, what, fn, arg) {
  try {
    return await page.waitForFunction(fn, { timeout: kWaitMs }, arg);
  } catch (error) {
    if (error?.name !== 'TimeoutError') throw error;
    throw new Error(`waited ${kWaitMs / 1000} s for ${what}, in vain`);
  }
}

// The first of the names that is a program on PATH, or null.
export function findOnPath(names) {
  for (const name of names) {
    const found = spawnSync('sh', ['-c', `command -v "${name}"`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  return null;
}

export function findChromium() {
  return findOnPath(['chromium', 'chromium-browser', 'google-chrome']);
}

// python3 -m http.server on a free port of 127.0.0.1. Resolves to
// { url, close }.
export function serve(directory) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                     '--directory', directory],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let seen = '';
    const onData = (chunk) => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (match) {
        server.stdout.off('data', onData);
        server.stdout.resume();
        resolve({ url: `http://127.0.0.1:${match[1]}/`, close: () => server.kill() });
      }
    };
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', onData);
    server.stderr.resume();
    server.on('exit', (code) => reject(new Error(`http.server ended (${code}): ${seen}`)));
  });
}

// Headless Chromium with a fresh profile and the switches `extra`; the
// sandbox is left out only for root, where Chromium refuses to start with it.
export async function launch(executablePath, extra = []) {
  const profile = mkdtempSync(join(tmpdir(), 'orbilux-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, ...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, args,
                                           ignoreDefaultArgs: ['--headless=new'] });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A new page that collects console errors, uncaught exceptions and failed
// requests in `problems`.
export async function openPage(browser, problems) {
  const page = await browser.newPage();
  page.setDefaultTimeout(kWaitMs);
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`exception: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return page;
}

// The files the browser downloads from now on, kept in `directory` under
// names of their own: next() resolves to the next one finished, as
// { name (the page's), path, state ('completed' or 'canceled') }.
export async function collectDownloads(browser, directory) {
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
                     { behavior: 'allowAndName', downloadPath: directory, eventsEnabled: true });
  const names = new Map();
  const finished = [];
  const waiting = [];
  session.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
  session.on('Browser.downloadProgress', (event) => {
    if (event.state !== 'completed' && event.state !== 'canceled') return;
    const item = { name: names.get(event.guid), path: join(directory, event.guid),
                   state: event.state };
    const waiter = waiting.shift();
    if (waiter) waiter(item);
    else finished.push(item);
  });
  return {
    next(timeoutMs = 30000) {
      if (finished.length > 0) return Promise.resolve(finished.shift());
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no download within ${timeoutMs} ms`)),
                                 timeoutMs);
        waiting.push((item) => {
          clearTimeout(timer);
          resolve(item);
        });
      });
    },
    pending: () => finished.length,
  };
}
