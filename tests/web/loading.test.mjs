// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The page's policy (its own files only, nothing at all once loaded), and a
// page that cannot load the program saying so instead of "running".

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {browserForTheseTests, kEngine, openPage, servePage, waitUntil} from './page_harness.mjs';

const browser = browserForTheseTests();

test(`${kEngine}: the page states its policy and can reach nothing once it has loaded`,
    async () => {
      const {tab, finish} = await openPage(browser.browser);
      const policies = await tab.evaluate(() =>
        [...document.querySelectorAll('meta[http-equiv="Content-Security-Policy"]')]
            .map((meta) => meta.content));
      assert.match(policies[0], /default-src 'none'/);
      assert.match(policies[0], /script-src 'self' 'wasm-unsafe-eval';/);
      assert.match(policies[0], /style-src 'self';/, 'no inline style either');
      assert.match(policies[0], /connect-src 'self';/);
      assert.match(policies[1], /^connect-src http:\/\/127\.0\.0\.1:\d+\/robots\.txt;/,
          'tightened after the load to the one file auditing tools fetch');

      // Blocked by the policy before any request is made: the server sees none.
      const reached = await tab.evaluate(async () => {
        const refused = (error) => `refused: ${error.name}`;
        return [
          await fetch('index.html').then(() => 'fetched', refused),
          await fetch('quorvane.wasm').then(() => 'fetched', refused),
          await fetch('http://127.0.0.1:9/').then(() => 'fetched', refused),
        ];
      });
      assert.deepEqual(reached, ['refused: TypeError', 'refused: TypeError', 'refused: TypeError']);
      await finish({refusalsProvoked: true});
    });

// A module that compiles but cannot be instantiated: it imports a function
// that the program's glue does not provide.
const kUnlinkable = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
  0x01, 0x04, 0x01, 0x60, 0x00, 0x00,  // type section: one function type () -> ()
  0x02, 0x0b, 0x01, 0x03, 0x65, 0x6e, 0x76, 0x04, 0x6e, 0x6f, 0x6e, 0x65, 0x00, 0x00]);  // env.none

const kBroken = [
  {what: 'a missing quorvane.wasm', replaced: {'quorvane.wasm': null}, reason: /404/},
  {what: 'a quorvane.wasm that is not WebAssembly', replaced: {'quorvane.wasm':
      Buffer.from('<!DOCTYPE html><p>Not found</p>')}, reason: /./},
  {what: 'a program that cannot be instantiated', replaced: {'quorvane.wasm': kUnlinkable},
    reason: /./},
];

for (const {what, replaced, reason} of kBroken) {
  test(`${kEngine}: ${what} is told, not shown as running`, async () => {
    const server = await servePage({replaced});
    const tab = await browser.browser.newTab();
    await tab.goto(server.url);
    await waitUntil(tab, (t) => t.evaluate(() =>
      document.getElementById('status').textContent.startsWith('Quorvane could not be loaded')),
    {what: 'the message'});
    const seen = await tab.evaluate(() => ({
      status: document.getElementById('status').textContent,
      fieldDisabled: document.getElementById('reply').disabled,
      stopDisabled: document.getElementById('stop').disabled,
    }));
    assert.match(seen.status, /^Quorvane could not be loaded \(.+\)\. Reload the page to try again\.$/);
    assert.match(seen.status, reason);
    assert.ok(seen.fieldDisabled && seen.stopDisabled, 'nothing to type into');
    await tab.close();
    await server.close();
  });
}
