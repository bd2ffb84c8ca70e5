// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Pasting, as a person pastes (copied with Ctrl+C, pasted with Ctrl+V): a
// block of lines is handed over line by line, empty lines too, and the rest
// stays in the field; one line only goes into the field. And text is text:
// a name that looks like markup shows as typed.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {assertOutputs, browserForTheseTests, fieldText, hourlyReport, kEngine, openPage, paste,
  shown, transcript, waitForEnd, waitForStdout} from './page_harness.mjs';

const browser = browserForTheseTests();

test(`${kEngine}: a pasted block of two assessments is handed over line by line`,
    async () => {
      const expected = await transcript('pasted_block');
      const {tab, finish} = await openPage(browser.browser);
      await paste(tab, expected.input);
      assertOutputs(await waitForEnd(tab), expected);
      await finish();
    });

test(`${kEngine}: empty lines in a paste are handed over; what follows the last line break ` +
    'stays in the field, joined to what was there', async () => {
  const expected = await transcript('pasted_empty_line');
  const {tab, finish} = await openPage(browser.browser);
  // Typed first, then a paste at the end of it; the paste's last line,
  // cut short, waits in the field.
  const lines = expected.input.split('\n');
  await tab.press(lines[0].slice(0, 3));
  await paste(tab, `${lines[0].slice(3)}\n${lines.slice(1, 4).join('\n')}\r\nn`);
  await waitForStdout(tab, 'You have not entered a valid input.\n\nDo you use a Smartphone? (Y/N)\n');
  assert.equal(await fieldText(tab), 'n', 'the rest is in the field');
  await tab.press('\n', lines.slice(5).join('\n'));
  assertOutputs(await waitForEnd(tab), expected);
  await finish();
});

test(`${kEngine}: one pasted line goes into the field and waits for Enter`,
    async () => {
      const {tab, finish} = await openPage(browser.browser);
      await tab.press('Te');
      await paste(tab, 'ster');
      assert.equal(await fieldText(tab), 'Tester');
      assert.ok(!(await tab.evaluate(() => window.quorvane.stdout.includes('Laptop'))),
          'nothing is handed over yet');
      await tab.press('\n');
      await waitForStdout(tab, 'Laptop? (Y/N)\n');
      await finish();
    });

test(`${kEngine}: what is typed and written enters the page as text, never as markup`,
    async () => {
      const expected = await transcript('markup_name');
      const {tab, finish} = await openPage(browser.browser);
      await tab.press(expected.input);
      assertOutputs(await waitForEnd(tab), expected);
      assert.equal(await tab.evaluate(() => document.querySelectorAll('#transcript i').length), 0);
      const {line} = hourlyReport(expected);
      assert.ok((await shown(tab)).split('\n').includes(line), `shown as text: ${line}`);
      await finish();
    });
