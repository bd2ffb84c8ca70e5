// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// A kept result, and the files that carry results to another device and
// back. A result is what the program printed of one report (its three
// figures and its band, as texts), the hours a day the program took for
// each device, the date and time, and the name only where the person keeps
// names. Whether its hours and figures go together is the program's to say
// (results_section.js asks it); here is only whether a result has the shape
// of one.
//
// A JSON export is {kind, version, results: [...]}, each result as kept. A
// CSV export has a row a result, for a spreadsheet; it is not read back.

import {kProgram} from './program_constants.js';

export const kExportKind = 'Quorvane results';
export const kExportVersion = 1;
// An export of some thousands of results; anything larger is not one.
export const kLargestImport = 1024 * 1024;
const kReadAtATime = 500;

const kDevices = kProgram.devices.map(({name}) => name);
const isText = (value) => typeof value === 'string';

// Milliseconds since 1970 of a result's date and time.
export const timeOf = ({at}) => Date.parse(at);

// Whether result `a` is later than result `b`. Their dates and times, in
// toISOString()'s form, are in the order of their texts for the years 0 to
// 9999, which have no sign; read as times, they take longer.
export const isLater = (a, b) => (a.at.charCodeAt(0) >= 48 && b.at.charCodeAt(0) >= 48 ?
  a.at > b.at : timeOf(a) > timeOf(b));

// The hours of a result in the order of the program's devices.
export const hoursOf = ({hours}) => kDevices.map((device) => hours[device]);

// A result from hours in the order of the program's devices.
export const hoursByDevice = (hours) =>
  Object.fromEntries(kDevices.map((device, position) => [device, hours[position]]));

// Whether `entry` has the shape of a result: a date and time in the one
// form toISOString() gives, a whole number of hours for each device and
// nothing else, the texts, and a name or none.
function hasResultShape(entry) {
  if (typeof entry !== 'object' || entry === null) {
    return false;
  }
  const {at, hours, hourly, daily, yearly, band, name} = entry;
  return isText(at) && !Number.isNaN(Date.parse(at)) && new Date(at).toISOString() === at &&
      typeof hours === 'object' && hours !== null &&
      Object.keys(hours).length === kDevices.length &&
      kDevices.every((device) => Number.isSafeInteger(hours[device])) &&
      [hourly, daily, yearly, band].every(isText) && (name === undefined || isText(name));
}

const kResultKeys = new Set(['at', 'hours', 'hourly', 'daily', 'yearly', 'band', 'name']);

// A result as kept or exported, checked for its shape, or null. The result
// made holds only what a result holds.
export function readResult(entry) {
  if (!hasResultShape(entry)) {
    return null;
  }
  const {at, hours, hourly, daily, yearly, band, name} = entry;
  const result = {at, hours: hoursByDevice(hoursOf({hours})), hourly, daily, yearly, band};
  return name === undefined ? result : {...result, name};
}

// Whether a record of the store is a result as the page keeps one, and so
// can be used as it is, with no copy made.
export const isKeptResult = (record) => hasResultShape(record) &&
  Object.keys(record).every((key) => kResultKeys.has(key));

// A goal as kept or exported, checked for its shape, or null: the hours of
// a what-if and the figures and band the program gave them.
export function readGoal(entry) {
  const result = readResult({...entry, at: new Date(0).toISOString(), name: undefined});
  if (result === null) {
    return null;
  }
  const {hours, hourly, daily, yearly, band} = result;
  return {hours, hourly, daily, yearly, band};
}

export const sameGoal = (a, b) => a !== null && b !== null &&
  sameReport({...a, at: ''}, {...b, at: ''});

// Whether two results say the same but for the name.
export function sameReport(a, b) {
  return a.at === b.at && a.hourly === b.hourly && a.daily === b.daily && a.yearly === b.yearly &&
      a.band === b.band && kDevices.every((device) => a.hours[device] === b.hours[device]);
}

export function exportJson(results, goal = null) {
  return JSON.stringify({kind: kExportKind, version: kExportVersion, results,
    ...(goal === null ? {} : {goal})}, null, 1) + '\n';
}

// A cell that a spreadsheet would take for a formula (or a formula after
// white space it skips) is written with a ' in front, which it shows as text.
const kFormulaStart = /^[=+\-@\t\r]/;

// RFC 4180: every field quoted, lines ended with CR LF.
export function exportCsv(results) {
  const rows = [['date and time', ...kDevices.map((device) => `${device} hours`),
    'hourly gCO2e', 'daily gCO2e', 'yearly gCO2e', 'band', 'name'],
  ...results.map((result) => [result.at, ...hoursOf(result), result.hourly, result.daily,
    result.yearly, result.band, result.name ?? ''])];
  const field = (value) => {
    const text = String(value);
    return `"${(kFormulaStart.test(text) ? `'${text}` : text).replace(/"/g, '""')}"`;
  };
  return rows.map((row) => row.map(field).join(',')).join('\r\n') + '\r\n';
}

// Why a file is not an export this page reads, in a sentence that never
// repeats the file's contents.
export class NotAnExport extends Error {
  name = 'NotAnExport';
}

// The results of a JSON export's text, and its goal (null where it has
// none), each checked for its shape; throws NotAnExport saying why not.
// `pause()` is awaited between a few hundred results, so that the page can
// do other work meanwhile.
export async function readExport(text, pause = () => undefined) {
  let data;
  try {
    data = JSON.parse(text);
  } catch {
    throw new NotAnExport('it is not JSON, or not whole');
  }
  if (data?.kind !== kExportKind || !Array.isArray(data.results)) {
    throw new NotAnExport('it is not an export of Quorvane\'s results');
  }
  if (data.version !== kExportVersion) {
    const which = Number.isSafeInteger(data.version) ? `version ${data.version}` :
      'a version this page does not know';
    throw new NotAnExport(`it is an export of ${which}, and this page reads version ` +
        `${kExportVersion}`);
  }
  const results = [];
  for (const [index, entry] of data.results.entries()) {
    if (index % kReadAtATime === kReadAtATime - 1) {
      await pause();
    }
    results.push(readResult(entry));
  }
  const broken = results.indexOf(null);
  if (broken >= 0) {
    throw new NotAnExport(`its result ${broken + 1} is not a whole result, with a date and ` +
        `time, the hours for ${kDevices.join(', ')} and the figures`);
  }
  const times = new Map();
  for (const [index, result] of results.entries()) {
    const earlier = times.get(result.at);
    if (earlier !== undefined && !sameReport(earlier.result, result)) {
      throw new NotAnExport(`its results ${earlier.index + 1} and ${index + 1} have the same ` +
          'date and time and say different things');
    }
    times.set(result.at, {index, result});
  }
  const goal = data.goal === undefined ? null : readGoal(data.goal);
  if (data.goal !== undefined && goal === null) {
    throw new NotAnExport('its goal is not a whole goal, with the hours and the figures');
  }
  return {results, goal};
}
