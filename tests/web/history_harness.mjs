// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What the tests of the page's results (history*.test.mjs) share: two
// reports and their hours, what the section shows and keeps, and the ways
// a person keeps, exports and imports results. Every wait is bounded
// (bounds.mjs) and says what it saw.

import assert from 'node:assert/strict';
import {mkdtemp, readFile, rm, writeFile} from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import {waitUntilTrue} from './bounds.mjs';
import {waitForStdout} from './page_harness.mjs';

const constants = JSON.parse(await readFile(process.env.QUORVANE_PROGRAM_CONSTANTS, 'utf8'));
export const kDevices = constants.devices.map(({name}) => name);
export const kDatabase = 'quorvane';
// Where earlier versions of the page kept results.
export const kLegacyKey = 'quorvane-results';

// Two reports, in two bands, and the hours each was given, in the order of
// the devices.
export const kFirst = {input: 'Mo\ny\n3\nn\nn\ny\n2\n', hours: [3, 0, 0, 2], band: 'below'};
export const kSecond = {input: 'y\nAl\ny\n10\ny\n5\nn\nn\n', hours: [10, 5, 0, 0], band: 'around'};
export const hoursOf = ({hours}) =>
  Object.fromEntries(kDevices.map((device, i) => [device, hours[i]]));

// What the section shows: its table's rows, as text, newest first, how
// many older ones the button for more would show, and the chart's points.
export function section() {
  const rows = [...document.querySelectorAll('#results-table tbody tr')].map((row) =>
    [...row.cells].map((cell) => cell.textContent));
  const status = document.getElementById('results-status').textContent;
  const points = [...document.querySelectorAll('#results-chart circle')].map((point) =>
    Number(point.getAttribute('cy')));
  const more = document.getElementById('results-more');
  return {rows, status, points, keep: document.getElementById('keep-results').checked,
    keepDisabled: document.getElementById('keep-results').disabled,
    count: document.getElementById('results-count').textContent,
    older: more.hidden ? 0 : Number(/ of (\d+) older$/.exec(more.textContent)?.[1])};
}

export const seen = (tab) => tab.evaluate(section);

// What the page keeps on the device, as JSON text {keep, names, results}
// (results in the order of their dates and times), or null where nothing
// is: no choice to keep and no result. Read from the browser's IndexedDB
// beside the page, without making a database where there is none.
export const stored = (tab) => tab.evaluate((name) => new Promise((resolve, reject) => {
  const opening = indexedDB.open(name);
  opening.onupgradeneeded = () => opening.transaction.abort();
  opening.onerror = () => resolve(null);
  opening.onsuccess = () => {
    const database = opening.result;
    const transaction = database.transaction(['results', 'settings']);
    const results = transaction.objectStore('results').getAll();
    const choice = transaction.objectStore('settings').get('choice');
    transaction.onerror = () => reject(transaction.error);
    transaction.oncomplete = () => {
      database.close();
      const {keep = false, names = false} = choice.result ?? {};
      resolve(!keep && results.result.length === 0 ? null :
        JSON.stringify({keep, names, results: results.result}));
    };
  };
}), kDatabase);

export async function waitForRows(tab, count) {
  let last = null;
  await waitUntilTrue(`${count} results in the table`, async () => {
    last = await seen(tab);
    return last.rows.length === count;
  }, {seen: () => last});
  return last;
}

export async function waitForStatus(tab, pattern) {
  let last = null;
  await waitUntilTrue(`the section to say ${pattern}`, async () => {
    last = await seen(tab);
    return pattern.test(last.status);
  }, {seen: () => last});
  return last;
}

export async function openSection(tab) {
  if (!(await tab.evaluate(() => document.getElementById('results').open))) {
    await tab.click('#results summary');
  }
}

// Figures the program printed, in order: [hourly, daily, yearly].
export const printedFigures = (tab) => tab.evaluate(() => [...window.quorvane.stdout.matchAll(
    /hourly carbon emissions is (\S+) gCO2e\.\nYour daily carbon emissions is (\S+) gCO2e\.\nYour yearly carbon emissions is (\S+) gCO2e\./g,
)].map((match) => match.slice(1)));

// Runs both sessions, the second after the first has reported, typed into
// the field (the section's controls may have the keyboard).
export async function twoReports(tab) {
  await tab.evaluate(() => document.getElementById('reply').focus());
  await tab.press(kFirst.input);
  await waitForStdout(tab, 'again? (Y/N)\n');
  await tab.press(kSecond.input);
  await waitUntilTrue('two reports', () => tab.evaluate(() =>
    document.querySelectorAll('#transcript figure').length === 2));
}

// A page with keeping turned on and two results kept.
export async function twoKept(tab, {names = false} = {}) {
  await openSection(tab);
  await tab.click('#keep-results');
  await waitForStatus(tab, /^Your results are kept on this device from now on/);
  if (names) {
    await tab.click('#keep-names');
    await waitForStatus(tab, /^Your name is kept with your next results\.$/);
  }
  await twoReports(tab);
  return waitForRows(tab, 2);
}

// Imports the file as a person picking it would: the page's file field
// given it, and told of the change.
export function importFile(tab, name, text) {
  return tab.evaluate((fileName, content) => {
    const field = document.getElementById('results-file');
    const files = new DataTransfer();
    files.items.add(new File([content], fileName, {type: 'application/json'}));
    field.files = files.files;
    field.dispatchEvent(new Event('change'));
  }, name, text);
}

// Picks a file written to disk, as a person's file chooser would: the page
// reads it from there, and the test's own script carries none of it (a
// megabyte handed to the page in a script is a long task of the test's).
export async function pickFile(tab, name, text) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'quorvane-pick-'));
  try {
    await writeFile(path.join(folder, name), text);
    await tab.pickFile('#results-file', path.join(folder, name));
  } finally {
    await rm(folder, {recursive: true, force: true});
  }
}

export async function exported(tab, downloads, format) {
  await tab.click(`#results-${format}`);
  const file = await downloads.next();
  assert.match(file.name, new RegExp(`^quorvane-results-\\d{4}-\\d\\d-\\d\\d\\.${format}$`));
  return file.bytes.toString('utf8');
}
