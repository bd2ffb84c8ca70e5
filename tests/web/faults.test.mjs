// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Every call the program makes to the page, failed in turn: the page's read
// or write function throws at its k-th call, for every k of a whole session
// and of a session that ends in a failure report. Each case must end as the
// clean run says it must: what the clean run wrote before that call, then the
// one failure report for that stream and question (or, for a write of the
// report itself, the report cut there), status 101, and nothing after it.
// Run in Chromium, whose driver can put the fault in before the page's own
// scripts run.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {browserForTheseTests, kEndOfInput, kEngine, kNameQuestion, kProgramConstants, openPage,
  paste, state, transcript, waitForEnd, waitUntil} from './page_harness.mjs';

const browser = browserForTheseTests();

// Before the page's scripts: the program's factory is wrapped so that the
// plan in window.faultPlan ({read: k} or {write: k}) makes that call throw,
// and every call is noted in window.calls.
function injectFaults() {
  window.quorvaneTestHandlers = (handlers) => {
    const plan = window.faultPlan ?? {};
    const calls = [];
    window.calls = calls;
    const counted = {read: 0, write: 0};
    const failing = (kind, real) => (...args) => {
      counted[kind] += 1;
      const bytes = kind === 'write' ? new TextDecoder().decode(args[1]) : '';
      calls.push({kind, stream: kind === 'write' ? args[0] : '', bytes});
      if (plan[kind] === counted[kind]) {
        throw new Error(`the fault planned at ${kind} ${counted[kind]}`);
      }
      return real(...args);
    };
    return {...handlers, read: failing('read', handlers.read),
      write: failing('write', handlers.write)};
  };
}

// What the C library of the page's build calls the error a failed page
// function is reported as.
const kIoError = {code: 29, text: 'I/O error'};
// The report's texts, and each question's message and site, as the
// program's own headers give them (program_constants.cpp).
const {failureReport} = kProgramConstants;
const {reads} = failureReport;
// Each question by how it ends, the more particular first.
const kQuestions = [
  {asked: kNameQuestion, ...reads.name},
  {asked: 'again? (Y/N)\n', ...reads.repeat},
  {asked: '? (Y/N)\n', ...reads.device},
  {asked: 'in a day?\n', ...reads.hours},
];

function report(site, line) {
  return `${failureReport.heading}${site}:\n${line}\n${failureReport.hint}`;
}

// What a fault at `call` of the clean run `calls` must leave behind.
function expectedAfter(calls, index) {
  const before = calls.slice(0, index);
  const stdout = before.filter((call) => call.kind === 'write' && call.stream === 'stdout')
      .map((call) => call.bytes).join('');
  const stderrBefore = before.filter((call) => call.kind === 'write' && call.stream === 'stderr')
      .map((call) => call.bytes).join('');
  const call = calls[index];
  if (call.kind === 'write' && call.stream === 'stderr') {
    return {stdout, stderr: stderrBefore, exitStatus: 101};  // the report, cut here
  }
  if (call.kind === 'write') {
    return {stdout, exitStatus: 101, stderr: report(failureReport.print.site,
        `${failureReport.print.message}: ${kIoError.text} (os error ${kIoError.code})`)};
  }
  const question = kQuestions.find(({asked}) => stdout.endsWith(asked));
  return {stdout, exitStatus: 101, stderr: report(question.site, `${question.message}: Os { code: ` +
      `${kIoError.code}, kind: Uncategorized, message: "${kIoError.text}" }`)};
}

async function runOnce(tab, session, plan) {
  await tab.evaluate((faults) => {
    window.faultPlan = faults;
  }, plan);
  if ((await state(tab)).exitStatus !== null) {
    await tab.click('#again');
  }
  // Until the program asks for the name, or has ended before it could.
  await waitUntil(tab, (t) => t.evaluate((asked) => window.quorvane.exitStatus !== null ||
    window.quorvane.stdout.endsWith(asked), kNameQuestion), {what: 'the name question'});
  if ((await state(tab)).exitStatus === null) {
    if (session.input !== '') {
      await paste(tab, session.input);
    }
    if (session.endOfInput) {
      await tab.press(kEndOfInput);
    }
  }
  const ended = await waitForEnd(tab);
  return {ended, calls: await tab.evaluate(() => window.calls)};
}

// A whole session, and one whose input ends at the first question, so that
// its failure report is written, and failed, piece by piece.
for (const [name, endOfInput] of [['typed_session', false], ['end_at_name', true]]) {
  test(`${kEngine}: every read and write of the ${name} session failed in turn`,
      async (t) => {
        const session = {...await transcript(name), endOfInput};
        const {tab, finish} = await openPage(browser.browser, {beforeLoad: injectFaults});
        const clean = await runOnce(tab, session, {});
        assert.deepEqual(clean.ended, {stdout: session.stdout, stderr: session.stderr,
          exitStatus: session.status}, 'the clean run');
        const reads = clean.calls.filter((call) => call.kind === 'read').length;
        let cases = 0;
        for (let index = 0; index < clean.calls.length; ++index) {
          const kind = clean.calls[index].kind;
          const k = clean.calls.slice(0, index + 1).filter((call) => call.kind === kind).length;
          const {ended, calls} = await runOnce(tab, session, {[kind]: k});
          const what = `${kind} ${k} (call ${index + 1})`;
          assert.deepEqual(ended, expectedAfter(clean.calls, index), what);
          assert.deepEqual(calls.slice(0, index), clean.calls.slice(0, index),
              `${what}: the same calls as the clean run up to the fault`);
          // After the fault only the report is written, and after a failed
          // write of the report, nothing.
          const after = calls.slice(index + 1);
          assert.ok(after.every((call) => call.kind === 'write' && call.stream === 'stderr'),
              `${what}: nothing but the report after the fault`);
          if (calls[index].kind === 'write' && calls[index].stream === 'stderr') {
            assert.deepEqual(after, [], `${what}: nothing after a failed write of the report`);
          }
          cases += 1;
        }
        t.diagnostic(`${name}: ${cases} cases swept (${reads} reads, ${cases - reads} writes)`);
        assert.equal(cases, clean.calls.length);
        await finish({expectedProblems: /the fault planned at/});
      });
}
