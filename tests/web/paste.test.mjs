// SPDX-License-Identifier: MIT

// A block of answers pasted in one go, and the page's own files and nothing
// else.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {assertOutputs, openPage, paste, browserForTheseTests, transcript, waitForEnd} from
  './page_harness.mjs';

const chromium = browserForTheseTests();

test('a pasted block of two assessments is handed over line by line', {timeout: 60000},
    async () => {
      const expected = await transcript('pasted_block');
      const {page, finish} = await openPage(chromium.browser);
      await paste(page, expected.input);
      assertOutputs(await waitForEnd(page), expected);
      await finish();
    });

test('the page states its policy and can reach nothing once it has loaded', {timeout: 60000},
    async () => {
      const {page, finish} = await openPage(chromium.browser);
      const policies = await page.$$eval('meta[http-equiv="Content-Security-Policy"]',
          (metas) => metas.map((meta) => meta.content));
      assert.match(policies[0], /default-src 'none'/);
      assert.match(policies[0], /script-src 'self' 'wasm-unsafe-eval';/);
      assert.match(policies[0], /connect-src 'self';/);
      assert.match(policies[1], /connect-src 'none'/, 'tightened after the load');

      // Blocked by the policy before any request is made: the server sees none.
      const reached = await page.evaluate(async () => {
        const refused = (error) => `refused: ${error.name}`;
        return [
          await fetch('index.html').then(() => 'fetched', refused),
          await fetch('http://127.0.0.1:9/').then(() => 'fetched', refused),
        ];
      });
      assert.deepEqual(reached, ['refused: TypeError', 'refused: TypeError']);
      await finish({refusalsProvoked: true});
    });
