// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What a first visit loads weighs at most 32 KiB as a host serves it,
// compressed by `gzip -9n`: the page, its style sheet, its first script and
// the scripts that imports (not the parts imported as they are opened), the
// program, the service worker, the manifest and the manifest's smaller icon,
// which Chromium fetches on a plain visit. (Node's own zlib, Chromium's,
// compresses the WebAssembly 1.5% worse than the zlib that gzip and most
// servers use.) Run by ctest as page.weight (web/CMakeLists.txt), with the
// page's folder named in the environment.

import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {readFile} from 'node:fs/promises';
import path from 'node:path';
import {test} from 'node:test';
import {promisify} from 'node:util';

import {kCallSeconds, within} from './bounds.mjs';

const kMostGzipped = 32 * 1024;
const kAlwaysLoaded = ['index.html', 'page.css', 'quorvane.wasm', 'sw.js',
  'manifest.webmanifest', 'icon-192.png'];

const pageDir = process.env.QUORVANE_PAGE_DIR;
assert.ok(pageDir, 'QUORVANE_PAGE_DIR must name the page\'s folder');

// page.js and what it imports, as it is written (`import ... from"./x.js"`),
// and what they import in turn; a dynamic import() is not followed.
async function firstScripts(name = 'page.js', found = new Set()) {
  found.add(name);
  const text = await readFile(path.join(pageDir, name), 'utf8');
  for (const [, imported] of text.matchAll(/\bfrom\s*"\.\/([\w-]+\.js)"/g)) {
    if (!found.has(imported)) {
      await firstScripts(imported, found);
    }
  }
  return found;
}

test(`what a first visit loads weighs at most ${kMostGzipped} bytes gzipped`, async (t) => {
  const names = [...kAlwaysLoaded, ...await firstScripts()].sort();
  const gzipped = async (name) => (await within(kCallSeconds, `gzip to compress ${name}`,
      (signal) => promisify(execFile)('gzip', ['-9nc', path.join(pageDir, name)],
          {encoding: 'buffer', maxBuffer: 1 << 24, signal}))).stdout;
  const weights = await Promise.all(names.map(async (name) => [name, (await gzipped(name)).length]));
  const total = weights.reduce((sum, [, weight]) => sum + weight, 0);
  t.diagnostic(`${total} bytes gzipped: ${weights.map(([name, weight]) => `${name} ${weight}`)
      .join(', ')}`);
  assert.ok(total <= kMostGzipped, `the page weighs ${total} bytes gzipped (` +
      `${weights.map(([name, weight]) => `${name} ${weight}`).join(', ')}), over ${kMostGzipped}`);
});
