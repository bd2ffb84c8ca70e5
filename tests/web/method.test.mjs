// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The account of how the figures are worked out: closed at first, opened
// with a click or with the keyboard, it shows the program's devices and
// factors, the hours of a day and a year, and the bands' edges (as the
// build found them in the program, program_constants.json), the same edges
// the scale is drawn with; axe finds nothing to fault with it open, in the
// light scheme and the dark.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {axeViolations} from './accessibility.mjs';
import {testMilliseconds} from './bounds.mjs';
import {browserForTheseTests, inEachColourScheme, kEngine, kProgramConstants, kRepeatQuestion,
  kSessionInBand, openPage, waitForStdout} from './page_harness.mjs';

const browser = browserForTheseTests();
const constants = kProgramConstants;

function method() {
  const details = document.getElementById('method');
  const rows = [...details.querySelectorAll('tbody tr')].map((row) =>
    [...row.cells].map((cell) => cell.textContent));
  return {open: details.open, rows, height: details.getBoundingClientRect().height,
    text: details.querySelector('.method-body').textContent.replace(/\s+/g, ' ')};
}

test(`${kEngine}: the account of the figures opens and gives the program's numbers`,
    {timeout: testMilliseconds()}, async () => {
      const {tab, finish} = await openPage(browser.browser, {viewport: {width: 360, height: 740,
        mobile: true}});
      const closed = await tab.evaluate(method);
      assert.equal(closed.open, false);
      await tab.click('#method summary');
      const shown = await tab.evaluate(method);
      assert.equal(shown.open, true);
      assert.ok(shown.height > closed.height + 100, `opened: ${closed.height} to ${shown.height} px`);
      assert.deepEqual(shown.rows, constants.devices.map(({name, factor}) => [name, factor]));
      const {hoursPerDay, hoursPerYear, example} = constants;
      const [aroundFrom, aboveFrom] = constants.bands.slice(1).map(({from}) => from);
      for (const phrase of [`daily = hourly × ${hoursPerDay};`, `yearly = hourly × ${hoursPerYear} `,
        `below it under ${aroundFrom}; around it from ${aroundFrom} up to ${aboveFrom}; above it ` +
        `from ${aboveFrom}.`, `give ${example.hourly} gCO2e an hour`, `is ${example.daily} a day`,
        'in single precision', '…79999']) {
        assert.ok(shown.text.includes(phrase), `says "${phrase}": ${shown.text}`);
      }
      assert.equal(await tab.evaluate(() => document.documentElement.scrollWidth -
          document.documentElement.clientWidth), 0, 'nothing wider than the phone');
      // Closed again from the keyboard: the summary is a control of its own.
      await tab.evaluate(() => document.querySelector('#method summary').focus());
      await tab.press('\n');
      assert.equal((await tab.evaluate(method)).open, false);
      await finish();
    });

// Three starts: a tab in each scheme, and the dark scheme's browser.
test(`${kEngine}: axe finds no violation with the account open`,
    {timeout: testMilliseconds({starts: 3})}, async () => {
      await inEachColourScheme(browser, async ({scheme, open}) => {
        const {tab, finish} = await open({viewport: {width: 1000, height: 760}});
        await tab.press(kSessionInBand.around.input);
        await waitForStdout(tab, kRepeatQuestion);
        await tab.click('#method summary');
        assert.deepEqual(await axeViolations(tab), [], scheme);
        await finish();
      });
    });
