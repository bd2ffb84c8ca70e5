// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Your results on a screen: at a phone's width the chart and the table fit,
// in the light scheme and the dark, the chart's points in time order; axe
// finds nothing to fault in the section open, with its question showing.

import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {readFile} from 'node:fs/promises';
import {test} from 'node:test';

import {browserForTheseTests, kEngine, openPage, saveScreenshot,
  startBrowser} from './page_harness.mjs';
import {twoKept} from './history_harness.mjs';

const browser = browserForTheseTests();
const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    'utf8');

// Where the page, and the section's two boxes, are wider than the screen.
function widths() {
  const root = document.documentElement;
  const chart = document.querySelector('#results-chart svg').getBoundingClientRect();
  const table = document.getElementById('results-table').getBoundingClientRect();
  return {page: root.scrollWidth - root.clientWidth,
    chart: chart.right - window.innerWidth, table: table.right - window.innerWidth,
    chartWidth: chart.width, fontSize: getComputedStyle(document.querySelector(
        '#results-table td')).fontSize};
}

test(`${kEngine}: at a phone's width the chart and the table fit, in light and dark`,
    {timeout: 180000}, async () => {
      for (const scheme of ['light', 'dark']) {
        const started = scheme === 'light' ? browser.browser :
          await startBrowser({colorScheme: scheme});
        try {
          const {tab, finish} = await openPage(started, {viewport: {width: 360, height: 740,
            mobile: true}});
          const {points} = await twoKept(tab);
          // Oldest first along the chart: the first (lower) figure is lower down.
          assert.ok(points[0] > points[1], `the second figure higher: ${points}`);
          await tab.evaluate(() => document.getElementById('results').scrollIntoView());
          const fits = await tab.evaluate(widths);
          assert.equal(fits.page, 0, 'nothing wider than the phone');
          assert.ok(fits.chart <= 0 && fits.table <= 0, JSON.stringify(fits));
          assert.ok(fits.chartWidth > 250, `the chart is not squeezed: ${fits.chartWidth}`);
          assert.equal(fits.fontSize, '16px');
          await tab.evaluate(() => document.querySelector('.results-body').scrollTo(0, 0));
          await saveScreenshot(tab, `web-page-results-phone-${scheme}-${kEngine}`);
          await tab.evaluate(() => document.getElementById('results-shown').scrollIntoView());
          await saveScreenshot(tab, `web-page-results-phone-table-${scheme}-${kEngine}`);
          await finish();
        } finally {
          if (started !== browser.browser) {
            await started.close();
          }
        }
      }
    });

test(`${kEngine}: axe finds no violation in the section with results, light and dark`,
    {timeout: 180000}, async () => {
      for (const scheme of ['light', 'dark']) {
        const started = scheme === 'light' ? browser.browser :
          await startBrowser({colorScheme: scheme});
        try {
          const {tab, finish} = await openPage(started, {viewport: {width: 1000, height: 900}});
          await twoKept(tab, {names: true});
          await tab.click('#results-delete-all');
          await tab.run(axeSource);
          const violations = await tab.evaluate(async () => {
            const results = await window.axe.run(document, {runOnly: {type: 'tag', values: [
              'wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice']}});
            return results.violations.map((violation) =>
              `${violation.id}: ${violation.nodes.map((node) => node.target.join(' '))
                  .join(', ')}`);
          });
          assert.deepEqual(violations, [], scheme);
          await tab.click('#results-no');
          await saveScreenshot(tab, `web-page-results-desktop-${scheme}-${kEngine}`);
          await finish();
        } finally {
          if (started !== browser.browser) {
            await started.close();
          }
        }
      }
    });
