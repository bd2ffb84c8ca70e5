// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Your results as people and files really treat them: two and three tabs
// changing them at once, a store the page cannot read, files with hours the program
// never takes, two results at one time, names a spreadsheet would run,
// questions overtaken by another choice, replies the program reads in its
// own way, dates far from now, files that are no export at all, and ten
// thousand results. Nothing kept is lost, changed or invented, and the page
// never stops.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {waitUntilTrue} from './bounds.mjs';
import {browserForTheseTests, kEndOfInput, kEngine, kNameQuestion, kProgramConstants, openPage,
  waitForStdout} from './page_harness.mjs';
import {catchDownloads} from './keeping_harness.mjs';
import {exported, hoursOf, importFile, kDevices, kFirst, kLegacyKey, kSecond, openSection, pickFile,
  seen, stored, twoKept, waitForRows, waitForStatus} from './history_harness.mjs';

const browser = browserForTheseTests();

const exportOf = (results) => JSON.stringify({kind: 'Quorvane results', version: 1, results});
const kept = async (tab) => JSON.parse(await stored(tab));
// `count` copies of `result`, each a millisecond after the one before.
const copies = (result, count, from = 0) => Array.from({length: count}, (_, index) =>
  ({...result, at: new Date(Date.parse(result.at) + 1 + from + index).toISOString()}));

// Whether the tab asks whether to delete what is kept.
const asking = (tab) => tab.evaluate(() => !document.getElementById('results-question').hidden);

// A page with two results kept, and the first of them as kept.
async function pageWithTwo({names = false} = {}) {
  const page = await openPage(browser.browser);
  await twoKept(page.tab, {names});
  return {...page, first: (await kept(page.tab)).results[0]};
}

async function secondTab(page) {
  const other = await page.tab.sibling();
  await other.goto(page.server.url);
  await waitForStdout(other, kNameQuestion);
  await openSection(other);
  return other;
}

test(`${kEngine}: two tabs importing at once keep every result, and each shows them all`,
    {timeout: 180000}, async () => {
      const page = await pageWithTwo();
      const other = await secondTab(page);
      await waitForRows(other, 2);
      const files = copies(page.first, 20).map((result) => exportOf([result]));
      await Promise.all(files.map((file, index) =>
        importFile(index % 2 === 0 ? page.tab : other, `one-${index}.json`, file)));
      await waitForRows(page.tab, 22);
      await waitForRows(other, 22);
      assert.equal((await kept(page.tab)).results.length, 22);
      await other.close();
      await page.finish();
    });

test(`${kEngine}: deleting in one tab while the other imports: nothing deleted comes back`,
    {timeout: 180000}, async () => {
      const page = await pageWithTwo();
      const other = await secondTab(page);
      await importFile(page.tab, 'many.json', exportOf(copies(page.first, 1500)));
      await other.click('#keep-results');
      await waitUntilTrue('the question whether to delete', () => other.evaluate(() =>
        !document.getElementById('results-question').hidden));
      await other.click('#results-yes');
      await waitForStatus(other, /^The results kept were deleted\.$/);
      await waitForStatus(page.tab, /many\.json/);
      // Imported before the deletion, or refused after it: either way none is left.
      await waitForRows(page.tab, 0);
      const left = await stored(page.tab);
      assert.equal(left, null, `nothing kept, and keeping off: ${left}`);
      assert.equal((await seen(page.tab)).keep, false, 'the other tab shows keeping off');
      await other.close();
      await page.finish();
    });

test(`${kEngine}: a question about deleting is withdrawn when its choice is undone, in any tab`,
    {timeout: 150000}, async () => {
      const page = await pageWithTwo();
      const question = (tab) => tab.evaluate(() =>
        !document.getElementById('results-question').hidden);
      await page.tab.click('#keep-results');
      await waitUntilTrue('the question whether to delete', () => question(page.tab));
      await page.tab.click('#keep-results');
      await waitUntilTrue('the question to be withdrawn', async () => !(await question(page.tab)));
      assert.equal((await kept(page.tab)).results.length, 2, 'nothing deleted');
      const other = await secondTab(page);
      // The first tab is behind the second now: clicked from within.
      await page.tab.evaluate(() => document.getElementById('keep-results').click());
      await waitUntilTrue('the question whether to delete', () => question(page.tab));
      await waitUntilTrue('keeping off in the other tab', async () => !(await seen(other)).keep);
      await other.click('#keep-results');
      await waitUntilTrue('the question to be withdrawn by the other tab',
          async () => !(await question(page.tab)));
      await other.close();
      assert.equal((await kept(page.tab)).results.length, 2, 'nothing deleted');
      await page.finish();
    });

// Results of this visit's reports deleted in another tab, in either way
// there is: `remove(other)` deletes them there and gives what is left.
const kDeletedElsewhere = [
  ['one of them deleted', async (other) => {
    await other.click('#results-table tbody tr:first-child button');
    await waitForRows(other, 1);
    return (await kept(other)).results;
  }],
  ['all deleted as keeping stopped', async (other) => {
    await other.click('#keep-results');
    await waitUntilTrue('the question whether to delete', () => asking(other));
    await other.click('#results-yes');
    await waitForStatus(other, /^The results kept were deleted\.$/);
    return [];
  }],
];

for (const [what, remove] of kDeletedElsewhere) {
  test(`${kEngine}: this visit's results, ${what} in another tab, stay deleted when this tab ` +
      'keeps results again', {timeout: 180000}, async () => {
    const page = await pageWithTwo();
    const {tab, first} = page;
    const other = await secondTab(page);
    await waitForRows(other, 2);
    const left = await remove(other);
    await waitForRows(tab, left.length);
    // Keeping stopped, what is kept left, and keeping started again.
    if ((await seen(tab)).keep) {
      await tab.click('#keep-results');
      await waitUntilTrue('the question whether to delete', () => asking(tab));
      await tab.click('#results-no');
      await waitUntilTrue('keeping off', async () => !(await seen(tab)).keep);
    }
    await tab.click('#keep-results');
    await waitForStatus(tab, /^Your results are kept on this device from now on/);
    // A file imported after: once it is, the keeping before it is done.
    const [later] = copies(first, 1, 3600000);
    await importFile(tab, 'later.json', exportOf([later]));
    await waitForStatus(tab, /^later\.json: 1 result added, 0 kept already\.$/);
    const {keep, results} = await kept(tab);
    assert.equal(keep, true);
    assert.deepEqual(results.map(({at}) => at), [...left.map(({at}) => at), later.at],
        'what was left, and the file\'s');
    await other.close();
    await page.finish();
  });
}

const figuresDrawn = (tab) => tab.evaluate(() =>
  document.querySelectorAll('#transcript figure').length);
// Whether the tab's program is at its first question; a tab after a report
// is asked whether to go on, which kSecond's first reply answers.
const atTheStart = (tab) => tab.evaluate((question) => window.quorvane.stdout.endsWith(question),
    kNameQuestion);

// `count` reports made in the tab, each session typed as soon as the one
// before is, as a person who knows the questions types ahead; waited for
// until the page has drawn them all.
async function reports(tab, count) {
  const before = await figuresDrawn(tab);
  const fresh = await atTheStart(tab);
  await tab.evaluate(() => document.getElementById('reply').focus());
  for (let index = 0; index < count; ++index) {
    await tab.press(index === 0 && fresh ? kFirst.input : kSecond.input);
  }
  let now = before;
  await waitUntilTrue(`${count} more reports drawn (${before} before)`, async () => {
    now = await figuresDrawn(tab);
    return now === before + count;
  }, {seen: () => `${now} drawn`});
}

// kFirst's session typed in the tab but for its last Enter, once the
// program asks what that line answers: the hours of the last device.
const [kHoursAsked, kInADay] = kProgramConstants.hoursQuestion;
async function allButTheLastEnter(tab) {
  assert.ok(kFirst.hours.at(-1) > 0 && kFirst.input.endsWith(`\n${kFirst.hours.at(-1)}\n`));
  const session = `${(await atTheStart(tab)) ? '' : 'y\n'}${kFirst.input}`;
  await tab.evaluate(() => document.getElementById('reply').focus());
  await tab.press(session.slice(0, -1));
  await waitForStdout(tab, `${kHoursAsked}${kDevices.at(-1)}${kInADay}`);
}

// Three tabs of the page at once, each changing what is kept while the
// others do. `act({tabs, before})` makes a case's changes, the tabs' at the
// same time, and waits until each tab has made its own; `before` is what was
// kept (two results). It gives what every tab must then show, {keep, count}
// (the choice, and so many rows, the same in each), check(kept), which
// asserts on what the store holds in the end (null for nothing), and what
// the race came to, told.
const kThreeTabs = [
  {what: 'all importing other results, several files each, while one keeps a new report: ' +
      'every result is kept once, and each tab shows them all',
  act: async ({tabs, before}) => {
    const [first] = before.results;
    const files = tabs.map((tab, t) => Array.from({length: 4}, (_, f) =>
      ({name: `tab-${t + 1}-file-${f + 1}.json`, results: copies(first, 5, (t * 4 + f) * 5)})));
    await Promise.all([
      ...tabs.map(async (tab, t) => {
        for (const {name, results} of files[t]) {
          await importFile(tab, name, exportOf(results));
        }
      }),
      reports(tabs[0], 1),
    ]);
    const imported = files.flat().flatMap(({results}) => results.map(({at}) => at));
    const known = [...before.results.map(({at}) => at), ...imported];
    return {keep: true, count: known.length + 1, check: (kept) => {
      const times = kept.results.map(({at}) => at);
      assert.deepEqual(known.filter((at) => !times.includes(at)), [], 'every result kept');
      const fresh = kept.results.filter(({at}) => !known.includes(at));
      assert.equal(fresh.length, 1, `the new report, once: ${JSON.stringify(fresh)}`);
      assert.deepEqual(fresh[0].hours, hoursOf(kSecond), 'the new report\'s hours');
      assert.equal(kept.keep, true);
    }};
  }},
  {what: 'one deleting a result, one stopping keeping and deleting them all, one importing: ' +
      'nothing deleted comes back, and keeping is off in all three',
  act: async ({tabs: [deleting, stopping, importing], before}) => {
    const files = Array.from({length: 3}, (_, f) => ({name: `more-${f + 1}.json`,
      results: copies(before.results[0], 300, f * 300)}));
    await Promise.all([
      // Found and clicked at once: the table may be drawn again meanwhile.
      deleting.evaluate(() =>
        document.querySelector('#results-table tbody tr:first-child button').click()),
      stopping.click('#keep-results'),
      (async () => {
        for (const {name, results} of files) {
          await importFile(importing, name, exportOf(results));
        }
      })(),
    ]);
    await waitUntilTrue('the question whether to delete', () => asking(stopping));
    await stopping.click('#results-yes');
    await waitForStatus(stopping, /^The results kept were deleted\.$/);
    // Imported before the deletion, or refused after it.
    const {status} = await waitForStatus(importing, new RegExp(
        `^${files.at(-1).name.replace('.', '\\.')}(: | was not imported: )`));
    return {keep: false, count: 0, told: `the last file: ${status}`, check: (kept) =>
      assert.equal(kept, null, `nothing kept, and keeping off: ${JSON.stringify(kept)}`)};
  }},
  {what: 'one stopping keeping while the other two keep reports: none is kept once the stop ' +
      'is committed, and keeping is off in all three',
  act: async ({tabs: [stopping, ...reporting]}) => {
    const drawn = await Promise.all(reporting.map(figuresDrawn));
    // Each a session typed but for its last Enter, pressed right after the
    // click that stops: the reports are printed as the stop is made.
    for (const tab of reporting) {
      await allButTheLastEnter(tab);
    }
    await Promise.all([stopping.click('#keep-results'),
      ...reporting.map((tab) => tab.press('\n'))]);
    // Asked once keeping is off in the store: every change after sees it.
    await waitUntilTrue('the question whether to delete', () => asking(stopping));
    const atStop = await stored(stopping);
    for (const [index, tab] of reporting.entries()) {
      let now = null;
      await waitUntilTrue(`the report made with the stop, in reporting tab ${index + 1}`,
          async () => {
            now = await figuresDrawn(tab);
            return now === drawn[index] + 1;
          }, {seen: () => `${now} drawn`});
    }
    await Promise.all(reporting.map((tab) => reports(tab, 1)));
    await stopping.click('#results-no');
    const {keep, results} = JSON.parse(atStop);
    assert.equal(keep, false, 'keeping off in the store once the stop is committed');
    return {keep: false, count: results.length,
      told: `${results.length - 2} of the 2 reports made with the stop kept`, check: (kept) =>
      assert.deepEqual(kept, JSON.parse(atStop), 'what was kept when the stop was committed')};
  }},
];

for (const {what, act} of kThreeTabs) {
  test(`${kEngine}: three tabs, ${what}`, {timeout: 240000}, async (t) => {
    const page = await pageWithTwo();
    const tabs = [page.tab, await secondTab(page), await secondTab(page)];
    for (const tab of tabs) {
      await waitForRows(tab, 2);
    }
    const {keep, count, check, told} = await act({tabs, before: await kept(page.tab)});
    if (told) {
      t.diagnostic(told);
    }
    const shown = [];
    for (const [index, tab] of tabs.entries()) {
      let last = null;
      await waitUntilTrue(`tab ${index + 1} to show ${count} results, keeping ` +
          `${keep ? 'on' : 'off'}`, async () => {
            last = await seen(tab);
            return last.keep === keep && last.rows.length + last.older === count &&
              last.count === `: ${count} kept on this device`;
          }, {seen: () => last});
      shown.push(last.rows);
    }
    assert.deepEqual(shown[1], shown[0], 'the second tab shows what the first does');
    assert.deepEqual(shown[2], shown[0], 'the third tab shows what the first does');
    const left = await stored(page.tab);
    check(left === null ? null : JSON.parse(left));
    for (const tab of tabs.slice(1)) {
      await tab.close();
    }
    await page.finish();
  });
}

// Run before the page's own scripts: while window.deaf is true, the page
// hears nothing from its other tabs, as a tab that has not yet been told.
function deafWhenAsked() {
  const Channel = window.BroadcastChannel;
  window.BroadcastChannel = class extends Channel {
    addEventListener(type, listener, options) {
      super.addEventListener(type, (event) => window.deaf || listener(event), options);
    }
  };
}

test(`${kEngine}: a report in a tab not yet told that keeping has stopped is not kept`,
    {skip: kEngine === 'webkit' && 'WebKit\'s driver cannot run a script before the page\'s',
      timeout: 180000}, async () => {
      const page = await pageWithTwo();
      const other = await page.tab.sibling();
      await other.beforeEachLoad(deafWhenAsked);
      await other.goto(page.server.url);
      await waitForStdout(other, kNameQuestion);
      await openSection(other);
      await waitForRows(other, 2);
      await other.evaluate(() => {
        window.deaf = true;
      });
      await allButTheLastEnter(other);
      await page.tab.click('#keep-results');
      await waitUntilTrue('the question whether to delete', () => asking(page.tab));
      const atStop = await stored(page.tab);
      assert.equal((await seen(other)).keep, true, 'the other tab has not been told');
      await other.press('\n');
      await waitForStatus(other, /^This result was not kept: results are no longer kept on this device\. What was kept is as it was\.$/);
      // The refusal read what is kept again.
      await waitUntilTrue('keeping off in the other tab', async () => !(await seen(other)).keep);
      assert.equal(await stored(page.tab), atStop, 'nothing kept after the stop');
      await other.close();
      await page.finish();
    });

// What an earlier version of the page kept, in local storage.
const kLegacy = {
  unreadable: '{"keep":true,"results":[null]}',
  foreign: '{"keep":true,"results":{"a":1}}',
  notJson: '{"keep":tr',
};

for (const [what, legacy] of Object.entries(kLegacy)) {
  test(`${kEngine}: a kept value the page cannot read (${what}) stops nothing, and is left ` +
      'until the person exports or deletes it', {timeout: 120000}, async () => {
    const {tab, server, finish} = await openPage(browser.browser);
    await tab.evaluate((key, text) => localStorage.setItem(key, text), kLegacyKey, legacy);
    await tab.goto(server.url);
    await waitForStdout(tab, kNameQuestion);
    assert.equal(await tab.evaluate(() => document.getElementById('reply').disabled), false,
        'the dialogue runs');
    await openSection(tab);
    await waitUntilTrue('the notice of what cannot be read', () => tab.evaluate(() =>
      !document.getElementById('results-unreadable').hidden));
    await tab.click('#keep-results');
    await waitForRows(tab, 0);
    await waitUntilTrue('keeping on', async () => (await seen(tab)).keep);
    assert.equal(await tab.evaluate((key) => localStorage.getItem(key), kLegacyKey), legacy,
        'not written over');
    const downloads = await catchDownloads(tab);
    try {
      await tab.click('#results-unreadable-export');
      assert.equal((await downloads.next()).bytes.toString('utf8'), legacy, 'exported as it is');
    } finally {
      await downloads.close();
    }
    await tab.click('#results-unreadable-delete');
    await waitForStatus(tab, /^What could not be read was deleted\.$/);
    assert.equal(await tab.evaluate((key) => localStorage.getItem(key), kLegacyKey), null);
    await finish();
  });
}

test(`${kEngine}: what an earlier version kept is moved, all of it, and read from then on`,
    {timeout: 120000}, async () => {
      const page = await pageWithTwo();
      const {results} = await kept(page.tab);
      const {tab, server, finish} = await openPage(browser.browser);
      await tab.evaluate((key, text) => localStorage.setItem(key, text), kLegacyKey,
          JSON.stringify({keep: true, names: false, results}));
      await tab.goto(server.url);
      await waitForStdout(tab, kNameQuestion);
      await openSection(tab);
      await waitForRows(tab, 2);
      assert.deepEqual((await kept(tab)).results, results);
      assert.equal(await tab.evaluate((key) => localStorage.getItem(key), kLegacyKey), null);
      await finish();
      await page.finish();
    });

test(`${kEngine}: an import holds only what the program could have printed`,
    {timeout: 150000}, async () => {
      const page = await pageWithTwo();
      const {tab, first} = page;
      const before = await stored(tab);
      const laptop = kDevices[0];
      const cases = [
        ...[25, 2147483648, -5, -2147483649].map((hours) => [`Laptop ${hours}`,
          {...first, at: '2020-01-01T00:00:00.000Z', hours: {...first.hours, [laptop]: hours}},
          /has hours Quorvane never takes/]),
        ['Laptop 1.5', {...first, at: '2020-01-01T00:00:00.000Z',
          hours: {...first.hours, [laptop]: 1.5}}, /is not a whole result/],
        ['at a kept time, other hours', {...first, hours: {...first.hours, [laptop]: 4}},
          /has figures that are not the ones|date and time of a result kept already/],
      ];
      for (const [what, result, why] of cases) {
        await importFile(tab, `${what}.json`, exportOf([result]));
        const said = await waitForStatus(tab, new RegExp(`^${what.replace(/[.*+?]/g, '\\$&')}` +
            '\\.json was not imported: '));
        assert.match(said.status, why, what);
        assert.equal(await stored(tab), before, `${what}: what was kept is unchanged`);
      }
      await tab.click('#results-table tbody tr:first-child button');
      await waitForRows(tab, 1);
      assert.equal((await kept(tab)).results.length, 1, 'a Delete deletes one result');
      await page.finish();
    });

test(`${kEngine}: files that are no export are refused in a sentence`, {timeout: 120000},
    async () => {
      const page = await pageWithTwo();
      const {tab} = page;
      const deep = '['.repeat(200000) + ']'.repeat(200000);
      for (const [name, text] of [['huge.json', JSON.stringify({kind: 'Quorvane results',
        version: 'v'.repeat(1000000), results: []})],
      ['deep.json', `{"kind":"Quorvane results","version":${deep},"results":[]}`]]) {
        await importFile(tab, name, text);
        const said = await waitForStatus(tab, new RegExp(`^${name.replace('.', '\\.')} was not ` +
            'imported: '));
        assert.ok(said.status.length < 200, `${name}: ${said.status.slice(0, 300)}`);
      }
      await page.finish();
    });

test(`${kEngine}: CSV cells a spreadsheet would run are written as text; JSON as it was`,
    {timeout: 150000}, async () => {
      const page = await pageWithTwo({names: true});
      const {tab, first} = page;
      const names = ['=HYPERLINK("https://example.invalid/"&A3,"Open")', '+1+cmd|\' /C calc\'!A0',
        '-2+3', '@SUM(1+1)', '\tTab', '\rReturn', 'plain'];
      const results = copies(first, names.length).map((result, index) =>
        ({...result, name: names[index]}));
      const far = [['-000005-03-01T10:00:00.000Z'], ['+012345-03-01T10:00:00.000Z']].map(([at]) =>
        ({...first, at, name: 'far'}));
      await importFile(tab, 'names.json', exportOf([...results, ...far]));
      await waitForStatus(tab, /^names\.json: 9 results added, 0 kept already\.$/);
      const downloads = await catchDownloads(tab);
      let csv;
      let json;
      try {
        csv = await exported(tab, downloads, 'csv');
        json = JSON.parse(await exported(tab, downloads, 'json'));
      } finally {
        await downloads.close();
      }
      // Every quoted cell that starts as a formula would is kept from it by a '.
      const cells = [...csv.matchAll(/"((?:[^"]|"")*)"/g)].map(([, cell]) => cell.replace(/""/g,
          '"'));
      assert.deepEqual(cells.filter((cell) => /^[=+\-@\t\r]/.test(cell)), []);
      for (const name of names.slice(0, -1)) {
        assert.ok(cells.includes(`'${name}`), `${JSON.stringify(name)} as text`);
      }
      assert.ok(cells.includes('\'-000005-03-01T10:00:00.000Z'), 'a year before 0 as text');
      assert.deepEqual(json.results.filter(({name}) => names.includes(name)).map(({name}) => name)
          .sort(), [...names].sort(), 'the JSON export keeps the names as they are');
      await page.finish();
    });

test(`${kEngine}: dates far from now are in the order of time, with their era, on the chart`,
    {timeout: 120000}, async () => {
      const page = await pageWithTwo();
      const {tab, first} = page;
      const times = ['-000005-03-01T10:00:00.000Z', '0500-03-01T10:00:00.000Z',
        '+012345-03-01T10:00:00.000Z'];
      await importFile(tab, 'far.json', exportOf(times.map((at) => ({...first, at}))));
      const {rows} = await waitForRows(tab, 5);
      const order = await tab.evaluate(() => [...document.querySelectorAll(
          '#results-table tbody time')].map((time) => time.dateTime));
      assert.deepEqual(order, [...order].sort((a, b) => Date.parse(b) - Date.parse(a)),
          'newest first, by time');
      assert.equal(order[0], times[2]);
      assert.equal(order.at(-1), times[0]);
      assert.match(rows.at(-1)[0], /6|BC|BCE|v\. Chr/, `the year before the common era: ${rows.at(-1)[0]}`);
      assert.notEqual(rows.at(-1)[0], rows.at(-2)[0]);
      const xs = await tab.evaluate(() => [...document.querySelectorAll('#results-chart circle')]
          .map((point) => Number(point.getAttribute('cx'))));
      assert.ok(xs.length > 0 && xs.every((x) => x >= 30 && x <= 292), `inside the plot: ${xs}`);
      await page.finish();
    });

test(`${kEngine}: the hours kept are the ones the program took, however the reply came`,
    {timeout: 120000}, async () => {
      const {tab, finish} = await openPage(browser.browser);
      await openSection(tab);
      // Ticked at once, before the section has loaded: the tick holds.
      await tab.evaluate(() => document.getElementById('keep-results').click());
      await tab.evaluate(() => document.getElementById('reply').focus());
      await tab.press('Hours\ny\n');
      await tab.insertText('7\u0085');
      await tab.press('\n', 'y\n', '1', kEndOfInput, '2\n', 'n\nn\n');
      await waitForRows(tab, 1);
      const {results} = await kept(tab);
      assert.deepEqual(kDevices.map((device) => results[0].hours[device]), [7, 12, 0, 0]);
      assert.equal((await seen(tab)).keep, true);
      await finish();
    });

// The longest task of the page's main thread over `action`, in a
// performance trace: {thread}, the time the thread itself ran in it, which
// a busy machine does not lengthen (it only makes the page wait longer for
// its turn), and {wall}, the longest from start to end. The trace is
// Chromium's: elsewhere {wall} is the longest the page made a timer of its
// own wait, which a busy machine does lengthen, and {thread} is null.
async function longestTask(tab, action) {
  if (kEngine !== 'chromium') {
    await tab.evaluate(() => {
      window.longestWait = 0;
      let last = performance.now();
      const tick = () => {
        const now = performance.now();
        window.longestWait = Math.max(window.longestWait, now - last);
        last = now;
        window.ticking = setTimeout(tick, 0);
      };
      window.ticking = setTimeout(tick, 0);
    });
    await action();
    return {thread: null, wall: Math.round(await tab.evaluate(() => {
      clearTimeout(window.ticking);
      return window.longestWait;
    }))};
  }
  await tab.page.tracing.start({categories: ['toplevel']});
  let trace;
  try {
    await action();
    // One more frame, for the last task to end inside the trace.
    await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() =>
      setTimeout(resolve, 0))));
  } finally {
    trace = JSON.parse(Buffer.from(await tab.page.tracing.stop()).toString('utf8'));
  }
  const main = new Set(trace.traceEvents.filter(({ph, name, args}) => ph === 'M' &&
    name === 'thread_name' && args.name === 'CrRendererMain').map(({pid, tid}) => `${pid} ${tid}`));
  const tasks = trace.traceEvents.filter(({ph, name, pid, tid}) => ph === 'X' &&
    name === 'ThreadControllerImpl::RunTask' && main.has(`${pid} ${tid}`));
  const longest = (key) => Math.round(Math.max(0, ...tasks.map((task) => task[key] ?? 0)) / 1000);
  return {thread: longest('tdur'), wall: longest('dur')};
}

test(`${kEngine}: with ten thousand results kept, keeping, deleting and importing each ` +
    'work, none holding the page for more than 100 ms at a time, and the table builds a page ' +
    'of rows', {timeout: 240000}, async (t) => {
  const page = await pageWithTwo();
  const {tab, server, first} = page;
  // Ten thousand more put straight into the store, then the page opened again.
  await tab.evaluate((records) => new Promise((resolve, reject) => {
    const opening = indexedDB.open('quorvane');
    opening.onsuccess = () => {
      const transaction = opening.result.transaction('results', 'readwrite');
      const base = Date.parse(records.at);
      for (let index = 1; index <= 10000; ++index) {
        transaction.objectStore('results').put({...records,
          at: new Date(base - index * 60000).toISOString()});
      }
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    };
  }), first);
  await tab.goto(server.url);
  await waitForStdout(tab, kNameQuestion);
  await openSection(tab);
  await waitUntilTrue('10,002 kept', () => tab.evaluate(() =>
    /: 10002 kept/.test(document.getElementById('results-count').textContent)));
  // A page of rows is built, and the button for more counts the rest.
  const {rows, older} = await seen(tab);
  assert.ok(rows.length > 0 && rows.length < 1000 && rows.length + older === 10002,
      `${rows.length} rows built, and ${older} older`);
  // The measure sees the page's tasks: one made to take 150 ms is seen.
  const made = await longestTask(tab, () => tab.evaluate(() => new Promise((resolve) => {
    setTimeout(() => {
      const start = performance.now();
      while (performance.now() - start < 150) {
        // Busy, as a long task of the page's would be.
      }
      resolve();
    }, 0);
  })));
  assert.ok(made.wall >= 150 && made.thread !== 0, `a task of 150 ms measured as ` +
      `${made.wall} ms, ${made.thread} ms of the thread's time`);
  const limit = 100;
  const importing = await longestTask(tab, async () => {
    const many = exportOf(copies(first, 5800, 3600000));
    assert.ok(many.length > 1000000 && many.length <= 1048576, `${many.length} bytes`);
    await pickFile(tab, 'many.json', many);
    await waitForStatus(tab, /^many\.json: 5800 results added, 0 kept already\.$/);
  });
  const deleting = await longestTask(tab, async () => {
    // Found and clicked at once: the table may be drawn again meanwhile.
    await tab.evaluate(() =>
      document.querySelector('#results-table tbody tr:first-child button').click());
    await waitForStatus(tab, /was deleted\.$/);
  });
  const keeping = await longestTask(tab, async () => {
    await tab.evaluate(() => document.getElementById('reply').focus());
    await tab.press(kFirst.input);
    await waitUntilTrue('15,802 kept', () => tab.evaluate(() =>
      /: 15802 kept/.test(document.getElementById('results-count').textContent)));
  });
  const told = ({thread, wall}) => (thread === null ? `${wall} ms between turns` :
    `${thread} ms (${wall} ms from start to end)`);
  t.diagnostic(`longest tasks: import ${told(importing)}, delete ${told(deleting)}, ` +
      `keep ${told(keeping)}` + (made.thread === null ? `; in ${kEngine} only told, as the ` +
        'trace of the thread\'s time is Chromium\'s' : ''));
  if (made.thread !== null) {
    for (const [what, {thread}] of [['importing', importing], ['deleting', deleting],
      ['keeping', keeping]]) {
      assert.ok(thread <= limit, `${what} held the page for ${thread} ms at once; at most ` +
          `${limit}`);
    }
  }
  await page.finish();
});
