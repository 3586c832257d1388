// The service worker of the page: it keeps this build's files in a cache
// named after their content, so the game starts and plays offline, and a
// new build (another name) replaces them. The name and the file list are
// filled in when the build is finished (tools/web/finish.cmake).
const CACHE = 'pullshot-@PULLSHOT_WEB_HASH@';
const FILES = [@PULLSHOT_WEB_FILES@];

self.addEventListener('install', (event) => {
  // Revalidated, never taken stale from the HTTP cache: the page has just
  // fetched the same files, so a server that answers conditional requests
  // (ETag, Last-Modified) sends them only once.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('pullshot-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  // Any address of the page itself (./, index.html, with a query) is the page.
  const key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, {ignoreSearch: true}))
    .then((hit) => hit || fetch(request)));
});
