// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// A goal: the what-if's hours kept, where results are kept, as the goal the
// chart draws as a line and the table measures each result against; the
// newest result says whether it reaches it. The what-if offers to keep one
// as soon as results are kept, and no longer once they are not, whichever
// tab the choice is made in. The goal goes into the JSON export and comes
// back on import; an export without one still imports, and an import never
// replaces a goal kept without asking.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {waitUntilTrue} from './bounds.mjs';
import {browserForTheseTests, kEngine, kNameQuestion, openPage, waitForStdout}
  from './page_harness.mjs';
import {catchDownloads} from './keeping_harness.mjs';
import {exported, importFile, kFirst, openSection, seen, stored, twoKept, waitForRows,
  waitForStatus} from './history_harness.mjs';

const browser = browserForTheseTests();
// Tabs of one profile share their storage, but in WebKit, whose driver
// gives each tab a browser of its own.
const kTabsShareStorage = kEngine !== 'webkit' ||
    'each WebKit tab is a MiniBrowser of its own, with storage of its own';

const goalShown = (tab) => tab.evaluate(() => ({
  said: document.getElementById('results-goal').textContent,
  line: document.querySelectorAll('#results-chart line.goal').length,
  head: [...document.querySelectorAll('#results-table thead th')].map((cell) => cell.textContent),
}));

// Keeps the what-if, with the laptop at `hours`, as the goal.
async function keepGoal(tab, hours) {
  if (!(await tab.evaluate(() => document.getElementById('what-if').open))) {
    await tab.click('#what-if summary');
  }
  await waitUntilTrue('the what-if\'s controls', () => tab.evaluate(() =>
    document.getElementById('what-if-hours-0') !== null));
  await tab.evaluate((value) => {
    const field = document.getElementById('what-if-hours-0');
    field.value = value;
    field.dispatchEvent(new Event('input', {bubbles: true}));
  }, String(hours));
  await waitUntilTrue('Keep as my goal', () => tab.evaluate(() =>
    [...document.querySelectorAll('#what-if-body button')].some((button) =>
      button.textContent === 'Keep as my goal' && !button.hidden)));
  await tab.evaluate(() => [...document.querySelectorAll('#what-if-body button')]
      .find((button) => button.textContent === 'Keep as my goal').click());
  await waitUntilTrue('the goal to be kept', () => tab.evaluate(() =>
    /^Your goal is kept: /.test(document.querySelector('#what-if-body [role="status"]')
        ?.textContent ?? '')));
}

// Whether the what-if shows Keep as my goal.
const goalOffered = (tab) => tab.evaluate(() => [...document.querySelectorAll(
    '#what-if-body button')].some((button) => button.textContent === 'Keep as my goal' &&
  !button.hidden));

async function waitForGoalOffered(tab, offered, why) {
  await waitUntilTrue(`Keep as my goal to be ${offered ? 'shown' : 'hidden'} ${why}`,
      async () => (await goalOffered(tab)) === offered,
      {seen: async () => ({offered: await goalOffered(tab), keep: (await seen(tab)).keep})});
}

// A report, with the what-if open and nothing kept.
async function reportWithWhatIf(tab) {
  await tab.press(kFirst.input);
  await waitForStdout(tab, 'again? (Y/N)\n');
  await tab.click('#what-if summary');
  await waitUntilTrue('the what-if\'s figures', () => tab.evaluate(() =>
    document.querySelector('#what-if-body tbody') !== null));
  assert.equal(await goalOffered(tab), false, 'no goal where nothing is kept');
}

// Turns keeping on or off in the tab's section, as a person clicks it.
async function chooseKeeping(tab, keep) {
  await openSection(tab);
  assert.equal((await seen(tab)).keep, !keep, 'keeping is the other way before the click');
  await tab.click('#keep-results');
  await waitUntilTrue(`keeping to be ${keep ? 'on' : 'off'}`, async () =>
    (await seen(tab)).keep === keep &&
    (JSON.parse(await stored(tab))?.keep ?? false) === keep);
}

test(`${kEngine}: Keep as my goal comes and goes as keeping is turned on and off`,
    {timeout: 120000}, async () => {
      const {tab, finish} = await openPage(browser.browser);
      await reportWithWhatIf(tab);
      await chooseKeeping(tab, true);
      await waitForGoalOffered(tab, true, 'once results are kept');
      await chooseKeeping(tab, false);
      await waitForGoalOffered(tab, false, 'once results are no longer kept');
      await finish();
    });

test(`${kEngine}: Keep as my goal follows keeping turned on and off in another tab`,
    {skip: kTabsShareStorage !== true && kTabsShareStorage, timeout: 150000}, async () => {
      const {tab, server, finish} = await openPage(browser.browser);
      await reportWithWhatIf(tab);
      const other = await tab.sibling();
      await other.goto(server.url);
      await waitForStdout(other, kNameQuestion);
      await chooseKeeping(other, true);
      await waitForGoalOffered(tab, true, 'once the other tab keeps results');
      await chooseKeeping(other, false);
      await waitForGoalOffered(tab, false, 'once the other tab no longer keeps them');
      await other.close();
      await finish();
    });

test(`${kEngine}: kept as the goal, found after a reload on the chart and in the table`,
    {timeout: 150000}, async () => {
      const {tab, server, finish} = await openPage(browser.browser);
      await twoKept(tab);
      // The newest report is 10, 5, 0, 0 (306.6); the goal 1, 5, 0, 0 (54.6).
      await keepGoal(tab, 1);
      await tab.goto(server.url);
      await waitForStdout(tab, kNameQuestion);
      await openSection(tab);
      await waitForRows(tab, 2);
      let shown;
      await waitUntilTrue('the goal in the section', async () => {
        shown = await goalShown(tab);
        return shown.line === 1 && shown.head.includes('From your goal');
      }, {seen: () => shown});
      assert.match(shown.said,
          /^Your goal: 54\.6 gCO2e an hour\. Your newest result, 306\.6, is 252 above it\.$/);
      const {rows} = await seen(tab);
      assert.equal(rows[0][6], '+252');
      assert.match(rows[1][6], /^\+40\.6/, 'the first result, 95.2, against 54.6');
      assert.ok(JSON.parse(await stored(tab)).results.length === 2, 'a goal is no result');
      await finish();
    });

test(`${kEngine}: the goal goes out with the JSON export and comes back; one kept is ` +
    'replaced only when the person says so; an export without one imports', {timeout: 180000},
async () => {
  const {tab, finish} = await openPage(browser.browser);
  await twoKept(tab);
  const downloads = await catchDownloads(tab);
  let without;
  let withGoal;
  try {
    without = await exported(tab, downloads, 'json');
    await keepGoal(tab, 1);
    withGoal = await exported(tab, downloads, 'json');
  } finally {
    await downloads.close();
  }
  assert.equal(JSON.parse(without).goal, undefined);
  assert.equal(JSON.parse(withGoal).goal.hourly, '54.6');

  // Another goal kept, then the file's: asked, and kept only on yes.
  await keepGoal(tab, 2);
  await importFile(tab, 'goal.json', withGoal);
  await waitUntilTrue('the question whether to replace the goal', () => tab.evaluate(() =>
    /^Replace your goal of 82\.6 gCO2e an hour with the file's, 54\.6\?$/.test(
        document.getElementById('results-asked').textContent)));
  await tab.click('#results-no');
  assert.match((await goalShown(tab)).said, /^Your goal: 82\.6 /);
  await importFile(tab, 'goal.json', withGoal);
  await waitUntilTrue('the question again', () => tab.evaluate(() =>
    !document.getElementById('results-question').hidden));
  await tab.click('#results-yes');
  await waitForStatus(tab, /^Your goal is the file's now\.$/);
  assert.match((await goalShown(tab)).said, /^Your goal: 54\.6 /);
  // Without a goal: imported, and the goal kept stays.
  await importFile(tab, 'without.json', without);
  await waitForStatus(tab, /^without\.json: 0 results added, 2 kept already\.$/);
  assert.match((await goalShown(tab)).said, /^Your goal: 54\.6 /);
  await finish();
});
