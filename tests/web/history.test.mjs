// SPDX-License-Identifier: MIT

// Your results, kept on the person's own device: nothing is kept until they
// choose; what is kept is the report's texts as the program printed them,
// the hours it was given and the time, across reloads and offline; one
// result or all of them can be deleted, and taking the choice back asks
// whether to; an export as JSON, imported into a fresh profile, brings the
// same results, and a file that is broken, another program's, altered or
// too large is refused with what was kept unchanged; where the browser
// keeps nothing the page says so once and runs as before; at a phone's
// width the chart and the table fit; all of it works from the keyboard, and
// axe finds nothing to fault.

import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {readFile} from 'node:fs/promises';
import {test} from 'node:test';

import {waitFor} from './bounds.mjs';
import {catchDownloads} from './keeping_harness.mjs';
import {assertOutputs, browserForTheseTests, kEngine, kNameQuestion, kPageFiles, kServiceWorker,
  openPage, saveScreenshot, servePage, startBrowser, transcript, waitForEnd,
  waitForStdout} from './page_harness.mjs';

const browser = browserForTheseTests();
const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    'utf8');
const constants = JSON.parse(await readFile(process.env.QUORVANE_PROGRAM_CONSTANTS, 'utf8'));
const kDevices = constants.devices.map(({name}) => name);
const kStorageKey = 'quorvane-results';
const kLargestImport = 1024 * 1024;

// Two reports, in two bands, and the hours each was given, in the order of
// the devices.
const kFirst = {input: 'Mo\ny\n3\nn\nn\ny\n2\n', hours: [3, 0, 0, 2], band: 'below'};
const kSecond = {input: 'y\nAl\ny\n10\ny\n5\nn\nn\n', hours: [10, 5, 0, 0], band: 'around'};
const hoursOf = ({hours}) => Object.fromEntries(kDevices.map((device, i) => [device, hours[i]]));

// What the section shows: its table's rows, as text, newest first, and the
// chart's points.
function section() {
  const rows = [...document.querySelectorAll('#results-table tbody tr')].map((row) =>
    [...row.cells].map((cell) => cell.textContent));
  const status = document.getElementById('results-status').textContent;
  const points = [...document.querySelectorAll('#results-chart circle')].map((point) =>
    Number(point.getAttribute('cy')));
  return {rows, status, points, keep: document.getElementById('keep-results').checked,
    keepDisabled: document.getElementById('keep-results').disabled};
}

const seen = (tab) => tab.evaluate(section);
const stored = (tab) => tab.evaluate((key) => localStorage.getItem(key), kStorageKey);

async function waitForRows(tab, count) {
  let last = null;
  await waitFor(`${count} results in the table`, async () => {
    last = await seen(tab);
    return last.rows.length === count;
  }, {seen: () => last});
  return last;
}

async function waitForStatus(tab, pattern) {
  let last = null;
  await waitFor(`the section to say ${pattern}`, async () => {
    last = await seen(tab);
    return pattern.test(last.status);
  }, {seen: () => last});
  return last;
}

async function openSection(tab) {
  if (!(await tab.evaluate(() => document.getElementById('results').open))) {
    await tab.click('#results summary');
  }
}

// Figures the program printed, in order: [hourly, daily, yearly].
const printedFigures = (tab) => tab.evaluate(() => [...window.quorvane.stdout.matchAll(
    /hourly carbon emissions is (\S+) gCO2e\.\nYour daily carbon emissions is (\S+) gCO2e\.\nYour yearly carbon emissions is (\S+) gCO2e\./g,
)].map((match) => match.slice(1)));

// Runs both sessions, the second after the first has reported, typed into
// the field (the section's controls may have the keyboard).
async function twoReports(tab) {
  await tab.evaluate(() => document.getElementById('reply').focus());
  await tab.press(kFirst.input);
  await waitForStdout(tab, 'again? (Y/N)\n');
  await tab.press(kSecond.input);
  await waitFor('two reports', () => tab.evaluate(() =>
    document.querySelectorAll('#transcript figure').length === 2));
}

// A page with keeping turned on and two results kept.
async function twoKept(tab, {names = false} = {}) {
  await openSection(tab);
  await tab.click('#keep-results');
  if (names) {
    await tab.click('#keep-names');
  }
  await twoReports(tab);
  return waitForRows(tab, 2);
}

// The rows checked against what the program printed, newest first.
async function assertRowsArePrinted(tab, rows) {
  const figures = (await printedFigures(tab)).reverse();
  assert.equal(rows.length, figures.length);
  rows.forEach((row, index) => {
    assert.deepEqual(row.slice(2, 5), figures[index], 'the figures as printed');
    assert.equal(row.at(-1), 'Delete');
  });
  assert.deepEqual(rows.map((row) => row[5]), [kSecond.band, kFirst.band]);
  assert.deepEqual(rows.map((row) => row[1]), ['Laptop 10, Smartphone 5', 'Laptop 3, Wifi 2']);
}

// Only the page's own files (and its worker) were asked for, however often.
function assertOnlyPageFiles(server) {
  assert.deepEqual(server.requests.filter((url) => ![...kPageFiles, kServiceWorker].includes(url)),
      []);
}

test(`${kEngine}: nothing is kept until the person chooses; then two results are kept, ` +
    'found after a reload and offline', {timeout: 150000}, async () => {
  const server = await servePage();
  const tab = await browser.browser.newTab();
  try {
    await tab.goto(server.url);
    await waitForStdout(tab, kNameQuestion);
    await tab.press(kFirst.input);
    await waitForStdout(tab, 'again? (Y/N)\n');
    assert.equal(await tab.evaluate(() => localStorage.length), 0, 'nothing kept unasked');
    assert.deepEqual((await seen(tab)).rows, []);
    await tab.press('n\n');
    await waitForEnd(tab);

    // Turned on, this visit's report is kept too, and the next ones.
    await tab.goto(server.url);
    await waitForStdout(tab, kNameQuestion);
    const {rows} = await twoKept(tab);
    await assertRowsArePrinted(tab, rows);
    const kept = JSON.parse(await stored(tab));
    assert.deepEqual(kept.results.map(({hours}) => hours), [hoursOf(kFirst), hoursOf(kSecond)]);
    assert.ok(kept.results.every(({at, name}) => name === undefined && Date.parse(at) > 0),
        'the time, and no name unless asked');

    await tab.goto(server.url);
    await waitForStdout(tab, kNameQuestion);
    const reloaded = await waitForRows(tab, 2);
    assert.deepEqual(reloaded.rows, rows, 'after a reload');
    assert.equal(reloaded.keep, true, 'the choice is remembered');
    assert.equal(reloaded.points.length, 2);

    await waitFor('the service worker to control the page',
        () => tab.evaluate(() => Boolean(navigator.serviceWorker?.controller)));
    await server.close();
    if (kEngine === 'chromium') {
      await tab.page.setOfflineMode(true);
    }
    await tab.goto(server.url);
    await waitForStdout(tab, kNameQuestion);
    assert.deepEqual((await waitForRows(tab, 2)).rows, rows, 'offline');
    assertOnlyPageFiles(server);
  } finally {
    await tab.close();
    await server.close();
  }
});

test(`${kEngine}: the hours are the ones the program took, after replies it refused`,
    {timeout: 90000}, async () => {
      const refused = await transcript('invalid_replies');
      const {tab, finish} = await openPage(browser.browser);
      await tab.press(refused.input);
      assertOutputs(await waitForEnd(tab), refused);
      // Turned on after the report: this visit's report is kept.
      await openSection(tab);
      await tab.click('#keep-results');
      await waitForRows(tab, 1);
      assert.deepEqual(JSON.parse(await stored(tab)).results[0].hours, hoursOf(kFirst));
      await finish();
    });

test(`${kEngine}: one result deleted, then all; taking the choice back asks whether to delete`,
    {timeout: 120000}, async () => {
      const {tab, finish} = await openPage(browser.browser);
      const {rows} = await twoKept(tab);
      await tab.click('#results-table tbody tr:first-child button');
      assert.deepEqual((await waitForRows(tab, 1)).rows, rows.slice(1), 'the newest went');
      assert.equal(JSON.parse(await stored(tab)).results.length, 1);

      await tab.click('#results-delete-all');
      assert.match(await tab.evaluate(() => document.getElementById('results-asked').textContent),
          /^Delete the result kept on this device\?$/);
      await tab.click('#results-yes');
      await waitForRows(tab, 0);
      assert.deepEqual(JSON.parse(await stored(tab)).results, []);
      assert.equal(await tab.evaluate(() => document.getElementById('results-shown').hidden), true);

      // Untick with a result kept: asked; Leave keeps it, Delete deletes all.
      await tab.evaluate(() => document.getElementById('reply').focus());
      await tab.press('y\n', kFirst.input);
      await waitForRows(tab, 1);
      for (const [answer, left] of [['#results-no', 1], ['#results-yes', 0]]) {
        await tab.click('#keep-results');
        assert.equal(await tab.evaluate(() => document.getElementById('results-question').hidden),
            false, 'asked whether to delete');
        await tab.click(answer);
        await waitForRows(tab, left);
        assert.equal((await seen(tab)).keep, false);
        if (left === 1) {
          assert.equal(JSON.parse(await stored(tab)).keep, false);
          await tab.click('#keep-results');
        }
      }
      assert.equal(await stored(tab), null, 'nothing at all is left on the device');
      await finish();
    });

// Imports the file as a person picking it would: the page's file field
// given it, and told of the change.
function importFile(tab, name, text) {
  return tab.evaluate((fileName, content) => {
    const field = document.getElementById('results-file');
    const files = new DataTransfer();
    files.items.add(new File([content], fileName, {type: 'application/json'}));
    field.files = files.files;
    field.dispatchEvent(new Event('change'));
  }, name, text);
}

async function exported(tab, downloads, format) {
  await tab.click(`#results-${format}`);
  const file = await downloads.next();
  assert.match(file.name, new RegExp(`^quorvane-results-\\d{4}-\\d\\d-\\d\\d\\.${format}$`));
  return file.bytes.toString('utf8');
}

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
        await other.tab.click('#keep-names');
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
    {what: 'another program\'s', text: await readFile(new URL('../../package.json', import.meta.url), 'utf8'),
    why: /it is not an export of Quorvane's results/},
    {what: 'an altered figure', text: altered({hourly: String(Number(extra.hourly) + 1)}),
      why: /has figures that are not the ones Quorvane gives for its hours/},
    {what: 'altered hours', text: altered({hours: {...extra.hours, [kDevices[0]]:
        extra.hours[kDevices[0]] + 1}}), why: /has figures that are not the ones Quorvane gives/},
    {what: 'hours the program does not take', text: altered({hours: {...extra.hours,
      [kDevices[0]]: 25}}), why: /has figures that are not the ones Quorvane gives/},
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

// Fills the page's local storage until it takes no more.
function fillStorage() {
  let piece = 'x'.repeat(1 << 20);
  for (let index = 0; piece.length > 0; ++index) {
    try {
      localStorage.setItem(`filler-${index}`, piece);
    } catch {
      piece = piece.slice(0, piece.length >> 1);
    }
  }
}

const kStorageOff = /^This browser keeps nothing for this page \(a private window, or storage turned off\), so your results cannot be kept here\. Everything else works as usual\.$/;
const kStorageFull = /^This browser's storage for this page is full, so your results cannot be kept here\. Everything else works as usual\.$/;

// How often the section's status was changed, from now on.
const countSayings = (tab) => tab.evaluate(() => {
  window.sayings = 0;
  new MutationObserver((changes) => {
    window.sayings += changes.length;
  }).observe(document.getElementById('results-status'), {childList: true, subtree: true,
    characterData: true});
});

test(`${kEngine}: with the storage full, the page says so once and runs as before`,
    {timeout: 120000}, async () => {
      const typed = await transcript('typed_session');
      const {tab, finish} = await openPage(browser.browser);
      await tab.evaluate(fillStorage);
      await countSayings(tab);
      await openSection(tab);
      await tab.click('#keep-results');
      const said = await waitForStatus(tab, kStorageFull);
      assert.deepEqual([said.keep, said.keepDisabled], [false, true]);
      await tab.evaluate(() => document.getElementById('reply').focus());
      await tab.press(typed.input);
      assertOutputs(await waitForEnd(tab), typed);
      assert.equal(await tab.evaluate(() => window.sayings), 1, 'said once');
      assert.equal(await stored(tab), null);
      await finish();
    });

test(`${kEngine}: with the storage turned off, the page says so once and runs as before`,
    {skip: kEngine === 'webkit' && 'WebKit\'s driver cannot run a script before the page\'s',
      timeout: 90000}, async () => {
      const typed = await transcript('typed_session');
      const {tab, finish} = await openPage(browser.browser, {beforeLoad: () => {
        Object.defineProperty(window, 'localStorage', {get: () => {
          throw new DOMException('The operation is insecure.', 'SecurityError');
        }});
      }});
      await waitForStatus(tab, kStorageOff);
      await countSayings(tab);
      const said = await seen(tab);
      assert.deepEqual([said.keep, said.keepDisabled], [false, true]);
      assert.match(await tab.evaluate(() => document.getElementById('results-count').textContent),
          /not kept in this browser/);
      await tab.press(typed.input);
      assertOutputs(await waitForEnd(tab), typed);
      assert.equal(await tab.evaluate(() => window.sayings), 0, 'not said again');
      await finish();
    });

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

const focused = (tab) => tab.evaluate(() => document.activeElement.id ||
    document.activeElement.tagName.toLowerCase());

async function tabTo(tab, wanted) {
  for (let presses = 0; presses < 12; ++presses) {
    if ((await focused(tab)) === wanted) {
      return;
    }
    await tab.press({key: 'Tab'});
  }
  assert.fail(`Tab did not reach ${wanted}; it is on ${await focused(tab)}`);
}

test(`${kEngine}: from the keyboard alone: open, keep, delete`, {timeout: 90000}, async () => {
  const {tab, finish} = await openPage(browser.browser);
  await tab.press(kFirst.input);
  await waitForStdout(tab, 'again? (Y/N)\n');
  await tabTo(tab, 'results-title');
  await tab.press('\n');
  assert.equal(await tab.evaluate(() => document.getElementById('results').open), true);
  await tabTo(tab, 'keep-results');
  await tab.press(' ');
  await waitForRows(tab, 1);
  await tabTo(tab, 'results-table');
  await tab.press({key: 'Tab'});
  assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Delete');
  await tab.press('\n');
  await waitForRows(tab, 0);
  assert.equal(await focused(tab), 'keep-results', 'the keyboard goes on from the choice');
  await finish();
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
              `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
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
