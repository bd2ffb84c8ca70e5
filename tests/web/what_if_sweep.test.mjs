// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The what-if's figures are the program's report's: for every one of the
// combinations of hours (0, not used, or 1 to 24 for each device: 25^4),
// the hourly, daily and yearly texts and the band that the built page's own
// calls give in the browser (programCalls as page.js bundles it, handed to
// the test by the page's hook window.quorvaneTestCalls) equal those the
// same program, the page's quorvane.wasm, prints in the report of a
// dialogue answered with those hours. The reports come from the program
// itself, run here in Node with a dialogue for each combination and read
// with the page's report reader; the page is asked one slice of the
// combinations at a time, each call bounded and named by its slice.

import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import path from 'node:path';
import {test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {kCallSeconds, kStateSeconds, testMilliseconds, waitUntilTrue, within}
  from './bounds.mjs';
import {browserForTheseTests, kEngine, kProgramConstants, openPage} from './page_harness.mjs';

const browser = browserForTheseTests();
const pageDir = process.env.QUORVANE_PAGE_DIR;
// The page's modules as its build staged them beside the program's glue:
// here only for the program's own run and the reading of its reports.
const modules = path.join(pageDir, '..', 'page-modules');
const load = (name) => import(pathToFileURL(path.join(modules, name)).href);

const {devices, mostHours} = kProgramConstants;
// The program answering every dialogue, in Node: about 10 s on a quiet
// machine, three times that at a load of 20.
const kProgramSeconds = 120;
// The combinations one call into the page answers: those with the same
// hours of the first device (15,625; a call takes 0.4 s on a quiet machine,
// half of it in the page's calls, the rest carrying them both ways).
const kSlice = (mostHours + 1) ** (devices.length - 1);
// All the calls into the page: 10 s on a quiet machine.
const kSlicesSeconds = 120;
// How much of the program's output is gathered before it is read for
// reports, a little more than two dialogues' text: read after every write,
// each dialogue's text is scanned again and again; read in large pieces,
// the search for each band's ending scans the whole piece for every report.
// (11 s, against 22 s for either, on a quiet machine.)
const kReadEvery = 4096;

// Every combination, the first device's hours changing slowest.
function* everyCombination() {
  const hours = devices.map(() => 0);
  for (;;) {
    yield [...hours];
    let position = devices.length - 1;
    while (position >= 0 && hours[position] === mostHours) {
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

// A report's texts and band as one line, as the page's side gives them.
const asText = ({hourly, daily, yearly, band}) => [hourly, daily, yearly, band].join(' ');

// The program's reports of a dialogue for each of `combinations`, in order.
async function printedReports(combinations) {
  const [{runProgram}, {ReportReader}] = await Promise.all([load('program.js'),
    load('report_reader.js')]);
  const program = await WebAssembly.compile(await readFile(path.join(pageDir, 'quorvane.wasm')));
  const input = new TextEncoder().encode(combinations.map((hours, index) =>
    dialogue(hours, index === combinations.length - 1)).join(''));
  const decoder = new TextDecoder();
  // What the program has written and not yet read as a whole report.
  let stdout = '';
  let stderr = '';
  let read = 0;
  const reports = [];
  const readReports = () => {
    const reader = new ReportReader();
    reports.push(...reader.completed(stdout));
    stdout = stdout.slice(reader.seen);
  };
  await within(kProgramSeconds, `the program to answer ${combinations.length} dialogues`,
      (signal) => new Promise((resolve, reject) => runProgram(program, {
        read: (capacity) => {
          const piece = input.subarray(read, read + capacity);
          read += piece.length;
          // Each read (a few hundred, of many lines each) waits for Node's
          // next turn, so that the bound's timer can run; ended by the
          // bound, the input ends here, and so does the program.
          return new Promise((resume) => setImmediate(() =>
            resume(signal.aborted ? piece.subarray(0, 0) : piece)));
        },
        write: (stream, bytes) => {
          if (stream === 'stdout') {
            stdout += decoder.decode(bytes, {stream: true});
            if (stdout.length >= kReadEvery) {
              readReports();
            }
          } else {
            stderr += new TextDecoder().decode(bytes);
          }
        },
        pause: () => Promise.resolve(),
        exit: (status) => (status === 0 ? resolve() :
          reject(new Error(`exit status ${status}: ${stderr}`))),
        failFast: () => reject(new Error('the program stopped at once')),
        cannotStart: reject,
      })), {seen: () => `${reports.length} reports, ${read} of ${input.length} bytes read`});
  readReports();
  return reports;
}

// Before the page's own scripts: the hook keeps the page's calls where the
// test finds them.
function takeCalls() {
  window.quorvaneTestCalls = (calls) => {
    window.sweptCalls = calls;
  };
}

// The page, served as the other tests serve it, with takeCalls run before
// its scripts. Plain WebDriver (WebKit) runs no script before the page's
// own: there the same lines are served ahead of the page's first script,
// and the service worker is left out, as it would refuse that page.js
// against the integrity the build wrote into it.
async function openWithCalls() {
  const replaced = kEngine !== 'webkit' ? undefined : {'sw.js': null, 'page.js': Buffer.from(
      `(${takeCalls})();\n${await readFile(path.join(pageDir, 'page.js'), 'utf8')}`)};
  const opened = await openPage(browser.browser,
      {beforeLoad: replaced ? undefined : takeCalls, replaced});
  await waitUntilTrue('the page to hand over its calls (window.quorvaneTestCalls)', () =>
    opened.tab.evaluate(() => window.sweptCalls !== undefined), {seconds: kStateSeconds});
  return opened;
}

// The page's answers for a slice of combinations (JSON text, as a long
// array of arrays is slow to cross WebDriver BiDi): for each, the what-if's
// figures against no hours at all, and the figures, each as one line
// (asText), 'null' where a call gives none; and the milliseconds the page
// spent on them.
function answersInThePage(sliceText) {
  const started = performance.now();
  const slice = JSON.parse(sliceText);
  const calls = window.sweptCalls;
  const none = slice[0].map(() => 0);
  const text = (figures) => (figures === null ? 'null' :
    [figures.hourly, figures.daily, figures.yearly, figures.band].join(' '));
  const answers = slice.map((hours) => [text(calls.whatIf(none, hours)?.figures ?? null),
    text(calls.figures(hours))]);
  return JSON.stringify({answers, milliseconds: performance.now() - started});
}

test(`${kEngine}: the what-if gives the report's texts and band for every combination of hours`,
    {timeout: testMilliseconds() + (kProgramSeconds + kSlicesSeconds) * 1000}, async (t) => {
      const combinations = [...everyCombination()];
      assert.equal(combinations.length, (mostHours + 1) ** devices.length);
      const started = performance.now();
      const reports = await printedReports(combinations);
      assert.equal(reports.length, combinations.length, 'a report for each dialogue');
      const printed = performance.now();

      const {tab, finish} = await openWithCalls();
      const wrong = [];
      let wrongCount = 0;
      let inThePage = 0;
      for (let from = 0; from < combinations.length; from += kSlice) {
        const slice = combinations.slice(from, from + kSlice);
        const what = `the page's calls for the ${slice.length} combinations from ` +
            `${slice[0].join(', ')} to ${slice.at(-1).join(', ')}`;
        const {answers, milliseconds} = JSON.parse(await within(kCallSeconds, what, () =>
          tab.evaluate(answersInThePage, JSON.stringify(slice))));
        inThePage += milliseconds;
        assert.equal(answers.length, slice.length, what);
        answers.forEach(([whatIf, figures], index) => {
          const expected = asText(reports[from + index]);
          if (whatIf !== expected || figures !== expected) {
            if (++wrongCount <= 5) {
              wrong.push(`hours ${slice[index]}: printed ${expected}, what-if ${whatIf}, ` +
                  `figures ${figures}`);
            }
          }
        });
      }
      const asked = performance.now();
      await finish();
      assert.deepEqual(wrong, [], `${wrongCount} combinations differ; the first of them`);
      t.diagnostic(`${combinations.length} combinations: the program's reports in ` +
          `${((printed - started) / 1000).toFixed(1)} s, the page's calls in ` +
          `${((asked - printed) / 1000).toFixed(1)} s (${(inThePage / 1000).toFixed(1)} s of ` +
          'it in the page)');
    });
