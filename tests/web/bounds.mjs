// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// How long anything in the browser tests may wait, and the one way to wait.
// Every call to a browser, a driver or the page goes through within() (a
// call), or waitUntilTrue() or waitForValue() (a state of the page), so
// that none waits without a bound, and a wait whose bound runs out says, in
// one line, what it waited for and what it saw. The bounds are for a busy machine: with both of its
// two cores kept busy by other work, a WebKit tab has taken up to 10 s to
// start and a page call up to 2 s. Each ends a stuck wait long before
// ctest's limit for a file.

// A browser, a driver or a WebKit tab starting: an attempt that nothing
// tells has failed (a WebKit tab's), and how many attempts a start has.
export const kStartSeconds = 30;
export const kStartAttempts = 3;
// A page loading.
export const kLoadSeconds = 30;
// Any other call: keys, a click, a script run in the page, a tab closed.
export const kCallSeconds = 30;
// The page reaching a state: the program asking a question, or ending.
export const kStateSeconds = 30;
// A browser closing, before it is killed.
export const kCloseSeconds = 15;
// A start, all its attempts together (browsers.mjs's startWithRetries).
export const kStartingSeconds = kStartSeconds * kStartAttempts;
// A compile and a link with emscripten, of one small file.
export const kBuildSeconds = 240;
// The page put together (web/build/assemble_page.mjs): its scripts and
// style sheet minified, its icons drawn. Under one busy loop per core and
// six browsers it has taken more than 30 s.
export const kAssembleSeconds = 120;

// A whole test, as node:test's {timeout}: long enough that a stuck test
// fails in the wait it is stuck in, which says what it waited for, not by
// this bound. Its `starts` (a browser it starts itself, and each tab it
// opens, a MiniBrowser in WebKit): the first at the whole of its time,
// which fails the test with the start's reason when it runs out (and the
// rest of the file with it, browsers.mjs), any other at one attempt's
// bound; then a load, a state and a call, each at the whole of its bound.
export function testMilliseconds({starts = 1} = {}) {
  return (kStartingSeconds + (starts - 1) * kStartSeconds + kLoadSeconds + kStateSeconds +
      kCallSeconds) * 1000;
}

// A file whose browser or driver never starts: its first start uses all
// of its time, every later one fails at once, and what was started is
// closed, or killed once its bound runs out.
export const kUnstartedFileSeconds = kStartingSeconds + kCloseSeconds;
// Finding out what was seen, once a bound has run out.
const kSeenSeconds = 5;
// How often a state is looked at.
const kPollMilliseconds = 15;

export class OutOfTime extends Error {}

export function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

// Gives what work(signal) gives, unless `seconds` pass first: then the
// signal is aborted (for work to stop what it started) and the error says
// "waited <seconds> s for <what>; saw <seen()>".
export async function within(seconds, what, work, {seen = null} = {}) {
  const controller = new AbortController();
  let timer;
  const expired = new Promise((resolve) => {
    timer = setTimeout(resolve, seconds * 1000);
  });
  const working = Promise.resolve().then(() => work(controller.signal));
  try {
    const finished = await Promise.race([working.then((value) => ({value})), expired]);
    if (finished) {
      return finished.value;
    }
  } finally {
    clearTimeout(timer);
  }
  controller.abort();
  // What work says once it stops is no longer anyone's concern.
  working.catch(() => {});
  throw new OutOfTime(`waited ${seconds} s for ${what}; saw ${await describe(seen)}`);
}

// Waits until check() gives true, looking again and again.
export function waitUntilTrue(what, check, {seconds = kStateSeconds, seen = null} = {}) {
  return within(seconds, what, async (signal) => {
    while (!signal.aborted && !(await check())) {
      await sleep(kPollMilliseconds);
    }
  }, {seen});
}

// Waits until check() gives a value other than undefined or null (WebDriver
// turns the one into the other), looking again and again, and gives it.
export async function waitForValue(what, check, {seconds = kStateSeconds, seen = null} = {}) {
  let value;
  await waitUntilTrue(what, async () => {
    value = await check();
    return value !== undefined && value !== null;
  }, {seconds, seen});
  return value;
}

// One line, whatever seen() gives or however it fails.
async function describe(seen) {
  if (!seen) {
    return 'no answer';
  }
  let timer;
  try {
    const seenIn = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(`no answer in ${kSeenSeconds} s`)),
          kSeenSeconds * 1000);
    });
    const value = await Promise.race([Promise.resolve().then(seen), seenIn]);
    return (typeof value === 'string' ? value : JSON.stringify(value)).replace(/\n/g, '\\n');
  } catch (error) {
    return `nothing: looking failed (${String(error.message).split('\n')[0]})`;
  } finally {
    clearTimeout(timer);
  }
}
