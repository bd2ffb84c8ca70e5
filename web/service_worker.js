// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The page's service worker (served as sw.js): it keeps the files a visit
// loads (the page, its style sheet, its scripts, those that load as a part
// of the page is opened among them, and the program) so that after one
// visit the page works with no network, and it keeps nothing else. Every other request passes it by untouched.
//
// How a new version replaces the kept one:
// - While there is a network, each of the four files is fetched from it as
//   usual (the browser's own cache rules apply) and the copy kept is brought
//   up to date; only when the fetch fails is the kept copy served. So the
//   first visit after a new version is published already shows it.
// - The build writes into this file its version (a hash of the four files)
//   and each file's integrity hash. The browser compares sw.js byte for byte
//   on every visit; a new version's sw.js installs at once, keeps its own
//   files under its own name (taken from the browser's cache when it holds
//   exactly these bytes, which it does after the visit that brought them,
//   and from the network otherwise), and then drops the old versions of the
//   same copy of the page, and no other copy's.
'use strict';

const kBuild = {version: 'unbuilt', offline: []};  // @build
const kScope = new URL(self.registration.scope);
// The kept files of each version are under a name of this copy of the
// page's own (its scope), so that two copies on one host keep each other's.
const kCachePrefix = `quorvane ${kScope.href} `;
const kCacheName = kCachePrefix + kBuild.version;
const kOffline = kBuild.offline.map(({url, integrity}) =>
  ({url: new URL(url, kScope).href, integrity}));
const kPage = new URL('./', kScope).href;

// A file with exactly the build's bytes: the browser's cache first, since
// the visit that registered this worker has just loaded it, then the
// network. The header tells the host (and the page's tests) that the
// request is the worker's, keeping the page, not the page's own.
async function fetchExactly({url, integrity}) {
  const headers = {'X-Quorvane-Offline': kBuild.version};
  try {
    return await fetch(url, {cache: 'force-cache', integrity, headers});
  } catch {
    return fetch(url, {cache: 'reload', integrity, headers});
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCacheName);
    await Promise.all(kOffline.map(async (file) => {
      const response = await fetchExactly(file);
      if (!response.ok) {
        throw new Error(`${file.url}: ${response.status}`);
      }
      await cache.put(file.url, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== kCacheName) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

// The kept file a request is for, if any: the page by its folder's address
// or as index.html, with or without a query.
function keptUrl(request) {
  if (request.method !== 'GET') {
    return null;
  }
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  if (url.href === `${kPage}index.html`) {
    return kPage;
  }
  return kOffline.some((file) => file.url === url.href) ? url.href : null;
}

self.addEventListener('fetch', (event) => {
  const url = keptUrl(event.request);
  if (url === null) {
    return;
  }
  event.respondWith((async () => {
    try {
      const response = await fetch(event.request);
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(caches.open(kCacheName).then((cache) => cache.put(url, copy)));
      }
      return response;
    } catch (error) {
      const kept = await caches.match(url, {cacheName: kCacheName});
      if (kept) {
        return kept;
      }
      throw error;
    }
  })());
});
