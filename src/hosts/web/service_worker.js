// Keeps the site for use offline. On the first visit it stores the site's
// files in a cache named for the program's version and the files' digest;
// a new release is a new worker, and once it has stored its own files it
// takes over and drops the caches of the releases before it. It answers only
// GET requests for the files of its own origin, from the cache where it can;
// everything else goes to the network as if there were no worker.
'use strict';

const kPrefix = 'orbilux-';
const kScope = self.registration.scope;
// One site's caches are told from another's on the same origin by its scope.
const kCache = `${kPrefix}@ORBILUX_CACHE_VERSION@ ${kScope}`;
const kFiles = [@ORBILUX_SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // Past the HTTP cache, so that the files are the ones this worker names.
    await cache.addAll(kFiles.map((name) => new Request(name, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kPrefix) && name.endsWith(` ${kScope}`) && name !== kCache) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

// The page is one document whatever its query (?test, ?refresh=...).
function isPage(url) {
  const scope = new URL(kScope).pathname;
  return url.pathname === scope || url.pathname === `${scope}index.html`;
}

async function answer(request, url) {
  const cache = await caches.open(kCache);
  const kept = request.mode === 'navigate' && isPage(url)
    ? await cache.match('index.html')
    : await cache.match(request);
  return kept || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(answer(request, url));
});
