// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The what-if for everyone: from the keyboard alone (Tab through its
// controls in the order of the devices, Space to tick or untick a device,
// hours typed, Enter or Space on the reset); at a phone's width, with
// nothing wider than the screen and every control big enough for a finger;
// with no accessibility violation in either colour scheme; after one visit,
// offline, though its part of the page loads only when it is opened; and
// told to a screen reader once, when the changes rest, not at each key.

import assert from 'node:assert/strict';
import {readdir, readFile} from 'node:fs/promises';
import path from 'node:path';
import {test} from 'node:test';

import {axeViolations} from './accessibility.mjs';
import {testMilliseconds, waitUntilTrue} from './bounds.mjs';
import {browserForTheseTests, inEachColourScheme, kBackspace, keptForOffline, kEngine,
  kNameQuestion, kNoNetwork, kSessionInBand, networkOff, openPage, tabTo, waitForStdout}
  from './page_harness.mjs';
import {setHours, shown, toggleUsed, waitForWhatIf} from './what_if_harness.mjs';

const browser = browserForTheseTests();
const pageDir = process.env.QUORVANE_PAGE_DIR;

// A report of 3 hours of the laptop and 2 of Wi-Fi, 95.2 an hour; the
// figures below are the program's for the hours changed from it.
const kReport = kSessionInBand.below;
const kReportHours = ['3', '', '', '2'];

async function report(tab) {
  await tab.press(kReport.input);
  await waitForStdout(tab, 'again? (Y/N)\n');
}

async function openWhatIf(tab) {
  await tab.tap('#what-if summary');
  return waitForWhatIf(tab, kReport.figure);
}

// What has the keyboard: its id, or its text.
const focused = (tab) => tab.evaluate(() => document.activeElement.id ||
    document.activeElement.textContent);

const kReset = 'Back to your report\'s hours';
const used = (position) => `what-if-used-${position}`;
const hours = (position) => `what-if-hours-${position}`;

// Each Tab from the section's title, what it reaches, and what is done
// there: keys pressed, and the hourly figure they lead to. The hours of a
// device not used cannot be reached until it is ticked.
const kWalks = [
  {how: 'hours typed, a device unticked, Enter on the reset', steps: [
    {reaches: used(0)},
    {reaches: hours(0), press: [kBackspace, kBackspace, '2'], hourly: '67.2'},
    {reaches: used(1)},
    {reaches: used(2)},
    {reaches: used(3), press: [' '], hourly: '56'},
    {reaches: kReset, press: ['\n'], hourly: kReport.figure},
  ]},
  {how: 'two devices ticked and unticked, Space on the reset', steps: [
    {reaches: used(0), press: [' '], hourly: '11.2'},
    {reaches: used(1), press: [' '], hourly: '16.52'},
    {reaches: hours(1)},
    {reaches: used(2)},
    {reaches: used(3)},
    {reaches: hours(3)},
    {reaches: kReset, press: [' '], hourly: kReport.figure},
  ]},
];

test(`${kEngine}: from the keyboard alone, the what-if is reached, changed and reset`,
    {timeout: 120000}, async () => {
      const {tab, finish} = await openPage(browser.browser);
      await report(tab);
      // From the answer field, where the keyboard is after the report.
      await tabTo(tab, 'what-if-title', focused);
      await tab.press('\n');
      await waitForWhatIf(tab, kReport.figure);
      for (const {how, steps} of kWalks) {
        // The tests' keys have no Shift+Tab: the walk starts at the title.
        await tab.evaluate(() => document.getElementById('what-if-title').focus());
        for (const [index, {reaches, press = [], hourly}] of steps.entries()) {
          await tab.press({key: 'Tab'});
          // Firefox makes a box that scrolls a Tab stop of its own, so that
          // the keyboard can scroll it: the section's body, which it
          // reaches before the controls in it.
          if (index === 0 && (await focused(tab)) === 'what-if-body') {
            await tab.press({key: 'Tab'});
          }
          assert.equal(await focused(tab), reaches, how);
          await tab.press(...press);
          if (hourly !== undefined) {
            await waitForWhatIf(tab, hourly);
          }
        }
        assert.deepEqual((await shown(tab)).hours, kReportHours, `${how}: the report's hours`);
      }
      assert.equal(await tab.evaluate(() => document.getElementById('what-if').open), true);
      await finish();
    });

// Whether anything of the what-if is wider than the page or the section,
// and each control that is smaller than 24 by 24 CSS pixels.
const measured = (tab) => tab.evaluate(() => {
  const section = document.getElementById('what-if');
  const page = document.documentElement;
  const box = section.getBoundingClientRect();
  const name = (element) => element.id || element.textContent.trim().slice(0, 30) ||
    element.tagName.toLowerCase();
  const shownElements = [...section.querySelectorAll('*')].filter((element) =>
    element.getClientRects().length > 0);
  return {
    page: [page.scrollWidth, page.clientWidth],
    section: [section.scrollWidth, section.clientWidth],
    outside: shownElements.filter((element) => {
      const {left, right} = element.getBoundingClientRect();
      return left < box.left - 0.5 || right > box.right + 0.5;
    }).map(name),
    small: shownElements.filter((element) => element.matches('input, button, summary'))
        .map((element) => ({name: name(element), ...element.getBoundingClientRect().toJSON()}))
        .filter(({width, height}) => width < 24 || height < 24)
        .map(({name: control, width, height}) => `${control}: ${width} by ${height}`),
  };
});

test(`${kEngine}: at a phone's width nothing of the what-if is wider than the screen, and ` +
    'each control is at least 24 by 24', {timeout: 120000}, async () => {
  const {tab, finish} = await openPage(browser.browser,
      {viewport: {width: 360, height: 740, mobile: true}});
  await report(tab);
  await openWhatIf(tab);
  // The report's hours; every device 24 hours, the largest figures; the
  // hours whose differences from the report's have the most characters
  // (+0.0000076293945 (+0%) an hour, and -117734.375 a year); hours refused.
  const states = [
    {hours: kReportHours, hourly: kReport.figure},
    {hours: ['24', '24', '24', '24'], hourly: '974.4'},
    {hours: ['', '8', '18', '4'], hourly: '95.200005'},
    {hours: ['', '', '2', '14'], hourly: '81.76'},
    {hours: ['25', '', '', '2'], hourly: '—'},
  ];
  for (const {hours: wanted, hourly} of states) {
    for (const [position, value] of wanted.entries()) {
      const ticked = await tab.evaluate((at) =>
        document.getElementById(`what-if-used-${at}`).checked, position);
      if (ticked !== (value !== '')) {
        await toggleUsed(tab, position);
      }
      if (value !== '') {
        await setHours(tab, position, value);
      }
    }
    await waitForWhatIf(tab, hourly);
    const seen = await measured(tab);
    assert.ok(seen.page[0] <= seen.page[1], `the page is ${seen.page[0]} wide in ${seen.page[1]}`);
    assert.ok(seen.section[0] <= seen.section[1],
        `the section is ${seen.section[0]} wide in ${seen.section[1]}`);
    assert.deepEqual(seen.outside, [], `${wanted}: outside the section`);
    assert.deepEqual(seen.small, [], `${wanted}: controls under 24 by 24`);
  }
  await finish();
});

test(`${kEngine}: the what-if with changed hours has no accessibility violation, in either ` +
    'colour scheme', {timeout: 240000}, async () => {
  await inEachColourScheme(browser, async ({scheme, open}) => {
    const {tab, finish} = await open();
    await report(tab);
    await openWhatIf(tab);
    await setHours(tab, 0, '2');
    await toggleUsed(tab, 1);
    await waitForWhatIf(tab, '72.52');
    assert.deepEqual(await axeViolations(tab), [], `${scheme}: changed hours`);
    await setHours(tab, 0, '25');
    await waitForWhatIf(tab, '—');
    assert.deepEqual(await axeViolations(tab), [], `${scheme}: hours refused`);
    await finish();
  });
});

// The what-if's own script: the page's chunk that makes its controls,
// which a visit loads only when the section is opened.
async function whatIfScript() {
  const names = (await readdir(pageDir)).filter((name) => /^chunk-.*\.js$/.test(name));
  const texts = await Promise.all(names.map((name) => readFile(path.join(pageDir, name), 'utf8')));
  const found = names.filter((name, index) => texts[index].includes('what-if-used-'));
  assert.equal(found.length, 1, `one chunk makes the what-if's controls: ${found}`);
  return found[0];
}

test(`${kEngine}: after one visit, with the network off, the what-if opens and works`,
    {timeout: testMilliseconds()}, async () => {
      const {tab, server, finish} = await openPage(browser.browser);
      const kept = await keptForOffline(tab);
      const script = await whatIfScript();
      assert.ok(kept.urls.includes(new URL(script, server.url).href),
          `the service worker keeps ${script}, which the visit did not load`);
      assert.ok(!server.requests.includes(`/${script}`), `the visit loaded ${script}`);

      await networkOff(tab, server);
      await tab.goto(server.url);
      await waitForStdout(tab, kNameQuestion);
      await report(tab);
      await openWhatIf(tab);
      await setHours(tab, 0, '24');
      await waitForWhatIf(tab, '683.2');
      await finish({expectedProblems: kNoNetwork});
    });

// In the page: each text the what-if's live region is given, and each
// change of its hours, from now on.
function listenToTheWhatIf() {
  const body = document.getElementById('what-if-body');
  const live = body.querySelector('[aria-live]');
  window.told = [];
  window.changes = 0;
  new MutationObserver(() => window.told.push(live.textContent)).observe(live,
      {childList: true, characterData: true, subtree: true});
  body.addEventListener('input', () => ++window.changes);
}

test(`${kEngine}: quick changes of hours are told to a screen reader once, when they rest`,
    {timeout: 120000}, async () => {
      const {tab, finish} = await openPage(browser.browser);
      await report(tab);
      await openWhatIf(tab);
      const heard = () => tab.evaluate(() => ({
        text: document.querySelector('#what-if-body [aria-live]').textContent,
        told: window.told ?? null, changes: window.changes ?? null}));
      // The report's own figures are told first, once the section has rested.
      await waitUntilTrue('the report\'s figures told', async () =>
        /^What if: 95\.2 gCO2e an hour/.test((await heard()).text), {seen: heard});
      await tab.evaluate(listenToTheWhatIf);
      await tab.evaluate(() => document.getElementById('what-if-used-0').focus());
      // Tab selects the field's hours: the laptop's 3 become 1, then 12.
      await tab.press({key: 'Tab'}, kBackspace, '1', '2');
      let last;
      await waitUntilTrue('12 hours of the laptop told', async () => {
        last = await heard();
        return last.told.length > 0;
      }, {seen: () => last});
      assert.ok(last.changes >= 2, `several changes: ${last.changes}`);
      assert.equal(last.told.length, 1, `told once: ${JSON.stringify(last.told)}`);
      assert.match(last.told[0], /^What if: 347\.2 gCO2e an hour, \+252\.00002 on yours, around/);
      await finish();
    });
