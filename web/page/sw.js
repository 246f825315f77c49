// The page's service worker, where the page is served over https or from
// this machine (install.js): it keeps every file of the page's folder from
// the first visit on, and answers from them, so that the page works
// offline as it does from disk. assemble_page.py fills in the files, and
// names their cache for what they hold: a page changed on its host is
// taken whole at the next visit, and the old files are let go.
"use strict";

const kFiles = "@FILES@";
const kCache = "tst2txt-@DIGEST@";

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((name) => new Request(name, {cache: "reload"})));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("tst2txt-") && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The folder itself is its index.html.
self.addEventListener("fetch", (event) => {
  const {request} = event;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(request, {ignoreSearch: true}) ||
      (request.url.split(/[?#]/)[0] === self.registration.scope &&
       await cache.match("index.html"));
    return kept || fetch(request);
  })());
});
