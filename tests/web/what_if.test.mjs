// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What if: after a report, the report's hours to change; each change shows
// at once the figures, the band, the difference and what one hour less of
// each device saves, as the program gives them; a device can be set to
// unused, and a reset goes back to the report's hours. The figures for the
// changed hours are the ones the program prints in a report of them.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {axeViolations} from './accessibility.mjs';
import {waitUntilTrue} from './bounds.mjs';
import {browserForTheseTests, kEngine, kSessionInBand, openPage, waitForStdout}
  from './page_harness.mjs';
import {setHours, toggleUsed, waitForWhatIf} from './what_if_harness.mjs';

const browser = browserForTheseTests();

// The hourly, daily and yearly figures of the last report the program
// printed.
const lastReport = (tab) => tab.evaluate(() => [...window.quorvane.stdout.matchAll(
    /carbon emissions is (\S+) gCO2e/g)].slice(-3).map((match) => match[1]));

test(`${kEngine}: change a device, set one unused, reset; the figures are the program's`,
    {timeout: 120000}, async () => {
      const {tab, finish} = await openPage(browser.browser);
      const below = kSessionInBand.below;
      await tab.press(below.input);
      await waitForStdout(tab, 'again? (Y/N)\n');
      const report = await lastReport(tab);
      assert.equal(await tab.evaluate(() => document.getElementById('what-if').hidden), false);
      await tab.click('#what-if summary');
      const first = await waitForWhatIf(tab, report[0]);
      assert.deepEqual(first.rows.slice(0, 3).map((row) => row.slice(1)),
          report.map((figure, index) => [figure, figure, index === 0 ? '0 (0%)' : '0']),
          'the report\'s own figures');
      assert.deepEqual(first.hours, ['3', '', '', '2'], 'the report\'s hours');

      // The laptop an hour less: the program's figures for 2, 0, 0, 2.
      await setHours(tab, 0, '2');
      const fewer = await waitForWhatIf(tab, '67.2');
      assert.equal(fewer.rows[0][3], '-28 (-29%)');
      assert.match(fewer.savings[0], /^Laptop: 28 gCO2e an hour/, 'the largest saving first');
      await toggleUsed(tab, 3);
      await waitForWhatIf(tab, '56');
      assert.deepEqual(await tab.evaluate(() => [...document.querySelectorAll(
          '#what-if-body input[type="checkbox"]')].map((box) => box.checked)),
      [true, false, false, false], 'Wi-Fi unused');
      await tab.evaluate(() => [...document.querySelectorAll('#what-if-body button')]
          .find((button) => /report's hours/.test(button.textContent)).click());
      await waitForWhatIf(tab, report[0]);

      // The same hours in a dialogue: the program prints what the what-if showed.
      await setHours(tab, 0, '2');
      const whatIf = (await waitForWhatIf(tab, '67.2')).rows.slice(0, 3).map((row) => row[2]);
      await tab.evaluate(() => document.getElementById('reply').focus());
      await tab.press('y\nMo\ny\n2\nn\nn\ny\n2\n');
      await waitUntilTrue('the second report', async () =>
        (await lastReport(tab))[0] !== report[0]);
      assert.deepEqual(await lastReport(tab), whatIf);
      assert.deepEqual(await axeViolations(tab), []);
      await finish();
    });

test(`${kEngine}: hours the question would not take show no figures, and say why`,
    {timeout: 90000}, async () => {
      const {tab, finish} = await openPage(browser.browser);
      await tab.press(kSessionInBand.below.input);
      await waitForStdout(tab, 'again? (Y/N)\n');
      await tab.click('#what-if summary');
      await waitForWhatIf(tab, (await lastReport(tab))[0]);
      for (const value of ['25', '0', '1.5', '']) {
        await setHours(tab, 0, value);
        const seen = await waitForWhatIf(tab, '—');
        assert.match(seen.savings[0], /^Hours are whole numbers from 1 to 24\.$/, value);
      }
      await setHours(tab, 0, '24');
      await waitForWhatIf(tab, '683.2');
      await finish();
    });
