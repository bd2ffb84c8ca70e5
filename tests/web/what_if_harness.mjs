// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What the tests of the what-if (what_if*.test.mjs) share: what it shows,
// a wait for its figures, and its controls changed. Every wait is bounded
// (bounds.mjs) and says what it saw.

import {waitUntilTrue} from './bounds.mjs';

// What the what-if shows: its table's rows as text, the savings, and the
// hours in its fields.
export const shown = (tab) => tab.evaluate(() => ({
  rows: [...document.querySelectorAll('#what-if-body tbody tr')].map((row) =>
    [...row.cells].map((cell) => cell.textContent)),
  savings: [...document.querySelectorAll('#what-if-body ol li')].map((item) => item.textContent),
  hours: [...document.querySelectorAll('#what-if-body input[type="number"]')].map((field) =>
    field.value),
}));

// Until the what-if's hourly figure is `hourly`; gives what it shows then.
export async function waitForWhatIf(tab, hourly) {
  let last = null;
  await waitUntilTrue(`the what-if to show ${hourly} an hour`, async () => {
    last = await shown(tab);
    return last.rows[0]?.[2] === hourly;
  }, {seen: () => last});
  return last;
}

// Changes a control as a person does, with the events a browser sends.
export const setHours = (tab, position, value) => tab.evaluate((at, text) => {
  const field = document.getElementById(`what-if-hours-${at}`);
  field.value = text;
  field.dispatchEvent(new Event('input', {bubbles: true}));
}, position, value);

export const toggleUsed = (tab, position) => tab.evaluate((at) =>
  document.getElementById(`what-if-used-${at}`).click(), position);
