// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Your results, kept on the person's own device: nothing is kept until they
// choose; what is kept is the report's texts as the program printed them,
// the hours it took and the time, across reloads and offline; one result or
// all of them can be deleted, and taking the choice back asks whether to;
// where the browser keeps nothing the page says so once and runs as before;
// and all of it works from the keyboard. (Files: history_files.test.mjs;
// the phone and axe: history_screens.test.mjs.)

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {waitUntilTrue} from './bounds.mjs';
import {assertOutputs, browserForTheseTests, kEngine, kNameQuestion, kServiceWorker, kSiteFiles,
  openPage, servePage, tabTo, transcript, waitForEnd, waitForStdout} from './page_harness.mjs';
import {hoursOf, kFirst, kSecond, openSection, printedFigures, seen, stored, twoKept,
  waitForRows, waitForStatus} from './history_harness.mjs';

const browser = browserForTheseTests();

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
  assert.deepEqual(server.requests.filter((url) => ![...kSiteFiles, kServiceWorker].includes(url)),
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
    assert.equal(await stored(tab), null, 'nothing kept unasked');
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
    await openSection(tab);
    const reloaded = await waitForRows(tab, 2);
    assert.deepEqual(reloaded.rows, rows, 'after a reload');
    assert.equal(reloaded.keep, true, 'the choice is remembered');
    assert.equal(reloaded.points.length, 2);

    await waitUntilTrue('the service worker to control the page',
        () => tab.evaluate(() => Boolean(navigator.serviceWorker?.controller)));
    await server.close();
    if (kEngine === 'chromium') {
      await tab.page.setOfflineMode(true);
    }
    await tab.goto(server.url);
    await waitForStdout(tab, kNameQuestion);
    await openSection(tab);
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
        await waitUntilTrue('the question whether to delete', () => tab.evaluate(() =>
          !document.getElementById('results-question').hidden));
        await tab.click(answer);
        await waitForRows(tab, left);
        assert.equal((await seen(tab)).keep, false);
        if (left === 1) {
          assert.equal(JSON.parse(await stored(tab)).keep, false);
          await tab.click('#keep-results');
        }
      }
      assert.equal(await stored(tab), null, 'nothing at all is left on the device');

      // Turned on again, the deleted results of this visit stay deleted: the
      // next report is the one result kept.
      await tab.click('#keep-results');
      await tab.evaluate(() => document.getElementById('reply').focus());
      await tab.press('y\n', kFirst.input);
      await waitForRows(tab, 1);
      assert.equal(JSON.parse(await stored(tab)).results.length, 1);
      await finish();
    });

// The browser's storage refuses the next write as full, once: the next
// transaction that writes a result is undone with a QuotaExceededError.
function fullOnce() {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function(...args) {
    IDBObjectStore.prototype.put = put;
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  };
}

const kStorageOff = /^This browser keeps nothing for this page \(a private window, or storage turned off\), so your results cannot be kept here\. Everything else works as usual\.$/;
const kStorageFull = /^This result was not kept: this browser's storage for this page is full\. What was kept is as it was\.$/;

// How often the section's status was changed, from now on.
const countSayings = (tab) => tab.evaluate(() => {
  window.sayings = 0;
  new MutationObserver((changes) => {
    window.sayings += changes.length;
  }).observe(document.getElementById('results-status'), {childList: true, subtree: true,
    characterData: true});
});

test(`${kEngine}: the storage full once: the result is not kept, the page says why, and ` +
    'deleting and stopping still work', {timeout: 120000}, async () => {
  const {tab, finish} = await openPage(browser.browser);
  await openSection(tab);
  await tab.click('#keep-results');
  await tab.evaluate(() => document.getElementById('reply').focus());
  await tab.press(kFirst.input);
  await waitForRows(tab, 1);
  await tab.evaluate(fullOnce);
  await tab.press(kSecond.input);
  const said = await waitForStatus(tab, kStorageFull);
  assert.equal(said.rows.length, 1, 'the first result is still there');
  assert.deepEqual([said.keep, said.keepDisabled], [true, false]);
  // Found and clicked at once: the table may be drawn again meanwhile.
  await tab.evaluate(() => document.querySelector('#results-table tbody button').click());
  await waitForRows(tab, 0);
  await tab.click('#keep-results');
  await waitForStatus(tab, /^Results are no longer kept\.$/);
  assert.equal(await stored(tab), null);
  await finish();
});

test(`${kEngine}: with the storage turned off, the page says so once and runs as before`,
    {skip: kEngine === 'webkit' && 'WebKit\'s driver cannot run a script before the page\'s',
      timeout: 90000}, async () => {
      const typed = await transcript('typed_session');
      const {tab, finish} = await openPage(browser.browser, {beforeLoad: () => {
        Object.defineProperty(window, 'indexedDB', {get: () => {
          throw new DOMException('The operation is insecure.', 'SecurityError');
        }});
      }});
      await openSection(tab);
      await waitForStatus(tab, kStorageOff);
      await tab.evaluate(() => document.getElementById('reply').focus());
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

const focused = (tab) => tab.evaluate(() => document.activeElement.id ||
    document.activeElement.tagName.toLowerCase());

test(`${kEngine}: from the keyboard alone: open, keep, delete`, {timeout: 90000}, async () => {
  const {tab, finish} = await openPage(browser.browser);
  await tab.press(kFirst.input);
  await waitForStdout(tab, 'again? (Y/N)\n');
  await tabTo(tab, 'results-title', focused);
  await tab.press('\n');
  assert.equal(await tab.evaluate(() => document.getElementById('results').open), true);
  await tabTo(tab, 'keep-results', focused);
  await tab.press(' ');
  await waitForRows(tab, 1);
  await tabTo(tab, 'results-table', focused);
  await tab.press({key: 'Tab'});
  assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'Delete');
  await tab.press('\n');
  await waitForRows(tab, 0);
  assert.equal(await focused(tab), 'keep-results', 'the keyboard goes on from the choice');
  await finish();
});
