// SPDX-License-Identifier: MIT

// What a visit loads weighs at most 30 KiB as a host serves it, compressed
// by `gzip -9n`: every file of the page's folder but the icons, which a
// browser fetches only to install the page. (Node's own zlib, Chromium's,
// compresses the WebAssembly 1.5% worse than the zlib that gzip and most
// servers use.) Run by ctest as page.weight (web/CMakeLists.txt), with the
// page's folder named in the environment.

import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {readdir} from 'node:fs/promises';
import path from 'node:path';
import {test} from 'node:test';
import {promisify} from 'node:util';

import {kCallSeconds, within} from './bounds.mjs';

const kMostGzipped = 30 * 1024;
const kInstallOnly = /^icon-\d+\.png$/;

const pageDir = process.env.QUORVANE_PAGE_DIR;
assert.ok(pageDir, 'QUORVANE_PAGE_DIR must name the page\'s folder');

test(`what a visit loads weighs at most ${kMostGzipped} bytes gzipped`, async () => {
  const names = (await readdir(pageDir)).filter((name) => !kInstallOnly.test(name)).sort();
  assert.ok(names.includes('index.html') && names.includes('quorvane.wasm'),
      `${pageDir} holds ${names.join(', ')}: not the page`);
  const gzipped = async (name) => (await within(kCallSeconds, `gzip to compress ${name}`,
      (signal) => promisify(execFile)('gzip', ['-9nc', path.join(pageDir, name)],
          {encoding: 'buffer', maxBuffer: 1 << 24, signal}))).stdout;
  const weights = await Promise.all(names.map(async (name) => [name, (await gzipped(name)).length]));
  const total = weights.reduce((sum, [, weight]) => sum + weight, 0);
  assert.ok(total <= kMostGzipped, `the page weighs ${total} bytes gzipped (` +
      `${weights.map(([name, weight]) => `${name} ${weight}`).join(', ')}), over ${kMostGzipped}`);
});
