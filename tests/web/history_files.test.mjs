// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Your results to another device and back: exported as CSV and JSON, the
// JSON imported into a fresh browser brings the same results, once; a file
// that is broken, another program's, altered or too large is refused,
// saying why, with what was kept unchanged.

import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import {test} from 'node:test';

import {catchDownloads} from './keeping_harness.mjs';
import {browserForTheseTests, kEngine, openPage, startBrowser} from './page_harness.mjs';
import {exported, hoursOf, importFile, kDevices, kFirst, kSecond, openSection, printedFigures,
  seen, stored, twoKept, waitForRows, waitForStatus} from './history_harness.mjs';

const browser = browserForTheseTests();
const kLargestImport = 1024 * 1024;

test(`${kEngine}: exported as CSV and JSON, imported into a fresh profile, once`,
    {timeout: 180000}, async () => {
      const {tab, finish} = await openPage(browser.browser);
      const downloads = await catchDownloads(tab);
      let json;
      let rows;
      try {
        ({rows} = await twoKept(tab, {names: true}));
        json = await exported(tab, downloads, 'json');
        const csv = (await exported(tab, downloads, 'csv')).split('\r\n');
        const figures = (await printedFigures(tab)).reverse();
        assert.equal(csv[0], ['date and time', ...kDevices.map((device) => `${device} hours`),
          'hourly gCO2e', 'daily gCO2e', 'yearly gCO2e', 'band', 'name'].map((field) =>
          `"${field}"`).join(','));
        assert.match(csv[1], new RegExp(`^"[0-9T:.Z-]+",${kSecond.hours.map((hours) =>
          `"${hours}"`).join(',')},${figures[0].map((figure) => `"${figure}"`).join(',')},` +
          `"${kSecond.band}","Al"$`));
        assert.equal(csv.length, 4, 'a header, two results and the last line\'s end');
      } finally {
        await downloads.close();
      }
      assert.deepEqual(rows.map((row) => row[6]), ['Al', 'Mo'], 'the names, as asked');
      const data = JSON.parse(json);
      assert.deepEqual(data.results.map(({hours}) => hours), [hoursOf(kSecond), hoursOf(kFirst)]);
      await finish();

      const fresh = await startBrowser();
      try {
        const other = await openPage(fresh);
        await openSection(other.tab);
        await other.tab.click('#keep-results');
        await waitForStatus(other.tab, /^Your results are kept on this device from now on/);
        await other.tab.click('#keep-names');
        await waitForStatus(other.tab, /^Your name is kept with your next results\.$/);
        await importFile(other.tab, 'moved.json', json);
        assert.match((await waitForRows(other.tab, 2)).status,
            /^moved\.json: 2 results added, 0 kept already\.$/);
        assert.deepEqual((await seen(other.tab)).rows, rows, 'the same results');
        const before = await stored(other.tab);
        await importFile(other.tab, 'again.json', json);
        await waitForStatus(other.tab, /^again\.json: 0 results added, 2 kept already\.$/);
        assert.equal(await stored(other.tab), before, 'nothing twice');
        await other.finish();
      } finally {
        await fresh.close();
      }
    });

test(`${kEngine}: a broken, foreign, altered or too large file is refused, and what was kept ` +
    'stays as it was', {timeout: 150000}, async () => {
  const {tab, finish} = await openPage(browser.browser);
  const downloads = await catchDownloads(tab);
  let json;
  try {
    await twoKept(tab);
    json = await exported(tab, downloads, 'json');
  } finally {
    await downloads.close();
  }
  // One more result, kept only in the file: a refused file adds none of it.
  const data = JSON.parse(json);
  const extra = {...data.results[0], at: new Date(Date.parse(data.results[0].at) + 1000)
      .toISOString()};
  const altered = (change) => JSON.stringify({...data, results: [...data.results,
    {...extra, ...change}]});
  const kRefused = [
    {what: 'broken', text: json.slice(0, json.length / 2), why: /it is not JSON, or not whole/},
    {what: 'another program\'s',
      text: await readFile(new URL('../../package.json', import.meta.url), 'utf8'),
    why: /it is not an export of Quorvane's results/},
    {what: 'an altered figure', text: altered({hourly: String(Number(extra.hourly) + 1)}),
      why: /has figures that are not the ones Quorvane gives for its hours/},
    {what: 'altered hours', text: altered({hours: {...extra.hours, [kDevices[0]]:
        extra.hours[kDevices[0]] + 1}}), why: /has figures that are not the ones Quorvane gives/},
    {what: 'hours the program does not take', text: altered({hours: {...extra.hours,
      [kDevices[0]]: 25}}), why: /has hours Quorvane never takes/},
    {what: 'a result without its band', text: altered({band: undefined}),
      why: /its result 3 is not a whole result/},
    {what: 'too large', text: json + ' '.repeat(kLargestImport), why: new RegExp(`at ${
      Buffer.byteLength(json) + kLargestImport} bytes it is larger than an export can be`)},
  ];
  const before = {kept: await stored(tab), rows: (await seen(tab)).rows};
  for (const {what, text, why} of kRefused) {
    await importFile(tab, `${what}.json`, text);
    const said = await waitForStatus(tab, /was not imported/);
    assert.match(said.status, new RegExp(`^${what}\\.json was not imported: `), what);
    assert.match(said.status, why, what);
    assert.match(said.status, /\. The results kept are as they were\.$/, what);
    assert.equal(await stored(tab), before.kept, `${what}: what was kept is unchanged`);
    assert.deepEqual((await seen(tab)).rows, before.rows, what);
    await tab.evaluate(() => {
      document.getElementById('results-status').textContent = '';
    });
  }
  // The same file, unaltered, is taken: the refusals were the changes'.
  await importFile(tab, 'whole.json', altered({}));
  await waitForStatus(tab, /^whole\.json: 1 result added, 2 kept already\.$/);
  await finish();
});
