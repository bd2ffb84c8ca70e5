// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The what-if's figures are the program's report's: for every one of the
// 25^4 combinations of hours (0, not used, to 24 for each device), the
// hourly, daily and yearly texts and the band that the page's own call
// gives (program.js's programCalls, the page's modules as its build stages
// them, with the page's quorvane.wasm) equal those the same program prints
// in the report of a dialogue answered with those hours. Run by ctest as
// page.what_if_sweep (web/CMakeLists.txt), in Node.

import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import path from 'node:path';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';

const pageDir = process.env.QUORVANE_PAGE_DIR;
assert.ok(pageDir, 'QUORVANE_PAGE_DIR must name the page\'s folder');
const modules = path.join(pageDir, '..', 'page-modules');
const load = (name) => import(pathToFileURL(path.join(modules, name)).href);

const kMostHours = 24;

// Every combination, the first device's hours changing slowest.
function* everyCombination(devices) {
  const hours = new Array(devices).fill(0);
  for (;;) {
    yield [...hours];
    let position = devices - 1;
    while (position >= 0 && hours[position] === kMostHours) {
      hours[position--] = 0;
    }
    if (position < 0) {
      return;
    }
    ++hours[position];
  }
}

// The dialogue that answers with `hours`, and asks for another.
const dialogue = (hours, last) => ['-', ...hours.flatMap((h) => (h === 0 ? ['n'] : ['y', h])),
  last ? 'n' : 'y'].join('\n') + '\n';

test('the what-if gives the report\'s texts and band for every combination of hours',
    {timeout: 600000}, async () => {
      const [{programCalls, runProgram}, {ReportReader}, {kProgram}] = await Promise.all([
        load('program.js'), load('report_reader.js'), load('program_constants.js')]);
      const program = await WebAssembly.compile(await readFile(path.join(pageDir,
          'quorvane.wasm')));
      const combinations = [...everyCombination(kProgram.devices.length)].slice(0, Number(process.env.QUORVANE_SWEEP_LIMIT ?? Infinity));
      assert.equal(combinations.length, Math.min(25 ** kProgram.devices.length,
          Number(process.env.QUORVANE_SWEEP_LIMIT ?? Infinity)));
      const input = new TextEncoder().encode(combinations.map((hours, index) =>
        dialogue(hours, index === combinations.length - 1)).join(''));
      const decoder = new TextDecoder();
      // What the program has written and not yet read as a whole report; the
      // reports, as they are completed.
      let stdout = '';
      const reports = [];
      let stderr = '';
      let read = 0;
      await new Promise((resolve, reject) => runProgram(program, {
        read: (capacity) => {
          const piece = input.subarray(read, read + capacity);
          read += piece.length;
          return Promise.resolve(piece);
        },
        write: (stream, bytes) => {
          if (stream === 'stdout') {
            stdout += decoder.decode(bytes, {stream: true});
            const reader = new ReportReader();
            reports.push(...reader.completed(stdout));
            stdout = stdout.slice(reader.seen);
          } else {
            stderr += new TextDecoder().decode(bytes);
          }
        },
        pause: () => Promise.resolve(),
        exit: (status) => (status === 0 ? resolve() :
          reject(new Error(`exit status ${status}: ${stderr}`))),
        failFast: () => reject(new Error('the program stopped at once')),
        cannotStart: reject,
      }));
      assert.equal(reports.length, combinations.length, 'a report for each dialogue');
      const calls = await programCalls(program);
      const own = kProgram.devices.map(() => 0);
      let wrong = 0;
      for (const [index, hours] of combinations.entries()) {
        const {hourly, daily, yearly, band} = reports[index];
        const printed = {hourly, daily, yearly, band};
        const whatIf = calls.whatIf(own, hours).figures;
        const figures = calls.figures(hours);
        if (wrong < 5 && (JSON.stringify(whatIf) !== JSON.stringify(printed) ||
            JSON.stringify(figures) !== JSON.stringify(printed))) {
          ++wrong;
          assert.fail(`hours ${hours}: printed ${JSON.stringify(printed)}, what-if ` +
              `${JSON.stringify(whatIf)}, figures ${JSON.stringify(figures)}`);
        }
      }
    });
