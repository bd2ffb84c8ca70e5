// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Shared by the browser tests: the page served from the loopback (gzipped
// when the browser asks, as a real host serves it), a browser of the engine
// under test (browsers.mjs), and the transcripts the native end-to-end tests
// use (tests/data/transcripts). Every wait here, as in browsers.mjs, is
// bounded (bounds.mjs) and says what it waited for and what the page showed.

import assert from 'node:assert/strict';
import {readFile} from 'node:fs/promises';
import http from 'node:http';
import {after, before} from 'node:test';
import path from 'node:path';
import zlib from 'node:zlib';

import {waitForValue, waitUntilTrue} from './bounds.mjs';
import {kColourSchemes, kCopy, kEngine, kPaste, startBrowser} from './browsers.mjs';

export {kEngine};
export * from './browsers.mjs';

const pageDir = process.env.QUORVANE_PAGE_DIR;
const transcriptDir = process.env.QUORVANE_TRANSCRIPTS;
const constantsFile = process.env.QUORVANE_PROGRAM_CONSTANTS;
assert.ok(pageDir && transcriptDir && constantsFile,
    'QUORVANE_PAGE_DIR, QUORVANE_TRANSCRIPTS and QUORVANE_PROGRAM_CONSTANTS must be set');

// The program's constants, as its build wrote them (web/program_constants.cpp).
export const kProgramConstants = JSON.parse(await readFile(constantsFile, 'utf8'));

// The page's service worker, which the browser fetches, at most once, when
// the page registers it; and the files it keeps offline, as the build
// wrote them into it (its line `const kBuild = {...};`), as paths.
export const kServiceWorker = '/sw.js';
const worker = await readFile(path.join(pageDir, path.basename(kServiceWorker)), 'utf8');
const buildLine = worker.match(/^const kBuild = (\{.*\});$/m);
assert.ok(buildLine, `${kServiceWorker} has the build's line, const kBuild = {...};`);
const kBuild = JSON.parse(buildLine[1]);
export const kOfflineFiles = kBuild.offline.map(({url}) => new URL(url, 'http://page/').pathname);
// Every file a visit may load: what it needs offline (the page's parts
// that load as they are opened among them); and what a visit always loads.
export const kSiteFiles = kOfflineFiles;
export const kPageFiles = ['/', '/page.css', '/page.js', '/quorvane.wasm'];

// Whether `requests` (urls, the service worker's left out) are what visits
// may load: each file once a visit at most (a visit loads '/'), those a
// visit always loads among them.
export function assertVisitLoads(requests) {
  const visits = requests.filter((url) => url === '/').length;
  const count = (wanted) => requests.filter((url) => url === wanted).length;
  assert.deepEqual(requests.filter((url) => count(url) > visits), [],
      `each file once a visit at most (${visits} visits)`);
  assert.deepEqual(requests.filter((url) => !kSiteFiles.includes(url)), [], 'only the site\'s');
  assert.deepEqual(kPageFiles.filter((url) => !requests.includes(url)), [], 'the page whole');
}

// Until the service worker controls the page, which it does once it has
// kept every file (it is installed, then activated, then claims the page).
export async function keptForOffline(tab) {
  return waitForValue('the service worker to control the page', () => tab.evaluate(async () => {
    if (!navigator.serviceWorker?.controller) {
      return undefined;
    }
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    return {names, urls: (await cache.keys()).map((request) => request.url)};
  }));
}

// The network gone: the page's server stopped, and in Chromium the tab's
// network emulated offline as well.
export async function networkOff(tab, server) {
  await server.close();
  if (kEngine === 'chromium') {
    await tab.page.setOfflineMode(true);
  }
}

// The browser's check for a new sw.js, which fails with no network, may
// be logged as a failed load (finish's expectedProblems).
export const kNoNetwork = /ERR_INTERNET_DISCONNECTED|ERR_CONNECTION_REFUSED|Failed to load resource|service ?worker|sw\.js/i;

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

// A transcript: standard input, both outputs and the exit status, as
// strings. The files are UTF-8 (checked), so equal strings are equal bytes.
export async function transcript(name) {
  const text = async (extension) => {
    const bytes = await readFile(path.join(transcriptDir, name + extension));
    const decoded = bytes.toString('utf8');
    assert.ok(Buffer.from(decoded, 'utf8').equals(bytes), `${name}${extension} is not UTF-8`);
    return decoded;
  };
  return {
    input: await text('.in'),
    stdout: await text('.out'),
    stderr: await text('.err'),
    status: Number(await text('.status')),
  };
}

// A text's last line, with its line break.
function lastLine(text) {
  return text.slice(text.lastIndexOf('\n', text.length - 2) + 1);
}

// The program's questions that start and end a run, and its farewell, as
// its transcripts show them: the name question ends the output of a
// session whose input ends there, and the farewell that of one whose input
// ends at the question whether to go on, which comes just before it, after
// a blank line.
const atName = await transcript('end_at_name');
const atRepeat = await transcript('end_at_repeat');
export const kNameQuestion = lastLine(atName.stdout);
export const kFarewell = lastLine(atRepeat.stdout);
const beforeFarewell = atRepeat.stdout.slice(0, -kFarewell.length);
export const kRepeatQuestion = beforeFarewell.slice(beforeFarewell.lastIndexOf('\n\n') + 1);

// A session's report of its hourly figure, {name, line, figure}: the line
// of standard output that starts with the name (the session's first
// reply), and the first number in it after the name.
export function hourlyReport({input, stdout}) {
  const name = input.slice(0, input.indexOf('\n'));
  const line = stdout.split('\n').find((text) => text.startsWith(name));
  assert.ok(line, `a line of the report starts with ${name}`);
  return {name, line, figure: line.slice(name.length).match(/\d[\d.]*/)[0]};
}

// A session in each of the report's bands, in the order of the scale,
// ending at the question whether to go on (tests/data/transcripts/band_*):
// {band, input, figure, expected}, `expected` its transcript. Their hours
// of the laptop, the smartphone, the earphones and Wi-Fi give each band,
// and the advice whose longest line is the widest text the program writes.
export const kBandSessions = await Promise.all(kProgramConstants.bands.map(
    async ({name: band}) => {
      const expected = await transcript(`band_${band}`);
      return {band, input: expected.input, figure: hourlyReport(expected).figure, expected};
    }));
// The same, by band: kSessionInBand.around, for one.
export const kSessionInBand = Object.fromEntries(kBandSessions.map((session) =>
  [session.band, session]));

// A static server for the page's folder on 127.0.0.1, which notes every
// request. `replaced` maps a file's name to other bytes, or to null for a
// file that is missing.
export async function servePage({replaced = {}} = {}) {
  const requests = [];
  // The service worker's own requests for the files it keeps offline.
  const kept = [];
  const server = http.createServer(async (request, response) => {
    (request.headers['x-quorvane-offline'] ? kept : requests).push(request.url);
    // The page's folder at the host's root, or at any folder of it (/a/).
    const name = request.url.endsWith('/') ? 'index.html' : path.basename(request.url);
    try {
      if (replaced[name] === null) {
        throw new Error('missing');
      }
      let body = replaced[name] ?? await readFile(path.join(pageDir, name));
      const headers = {'Content-Type': kTypes[path.extname(name)] ?? 'text/plain',
        'Cache-Control': 'no-cache'};
      if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
        body = zlib.gzipSync(body, {level: 9});
        headers['Content-Encoding'] = 'gzip';
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // A test that fails before it closes the server must not keep Node alive.
  server.unref();
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    kept,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

// One browser for all the tests of a file: started before the first and
// closed after the last; its `browser` is there once the tests run.
export function browserForTheseTests() {
  const shared = {browser: null};
  before(async () => {
    shared.browser = await startBrowser();
  });
  after(async () => {
    await shared.browser?.close();
  });
  return shared;
}

// Runs body({scheme, browser, open}) in each colour scheme in turn:
// `browser` is the file's shared one (browserForTheseTests) for the
// browsers' default scheme, the light one, and for the dark one a browser
// started told so and closed after it; open(options) opens the page in it
// (openPage) and checks that the page sees that scheme.
export async function inEachColourScheme(shared, body) {
  for (const scheme of kColourSchemes) {
    const browser = scheme === kColourSchemes[0] ? shared.browser :
      await startBrowser({colorScheme: scheme});
    const open = async (options) => {
      const opened = await openPage(browser, options);
      assert.equal(await opened.tab.evaluate(() =>
        matchMedia('(prefers-color-scheme: dark)').matches), scheme === 'dark',
      `the page sees the ${scheme} scheme`);
      return opened;
    };
    try {
      await body({scheme, browser, open});
    } finally {
      if (browser !== shared.browser) {
        await browser.close();
      }
    }
  }
}

// A fresh tab with the program started and asking for the name, the page
// served as servePage serves it (with `replaced`). `finish` checks that the
// page loaded only its own files, once, and logged no error or warning (a
// policy violation would be one, unless the test provokes them;
// `expectedProblems` matches others a test provokes), then closes it.
export async function openPage(browser, {viewport, beforeLoad, replaced} = {}) {
  const server = await servePage({replaced});
  const tab = await browser.newTab();
  if (viewport) {
    await tab.setViewport(viewport);
  }
  if (beforeLoad) {
    await tab.beforeEachLoad(beforeLoad);
  }
  await tab.goto(server.url);
  await waitForStdout(tab, kNameQuestion);
  return {
    tab,
    server,
    finish: async ({refusalsProvoked = false, expectedProblems = null} = {}) => {
      const problems = tab.problems().filter((problem) =>
        !(refusalsProvoked && /Content.Security.Policy|CSP/i.test(problem)) &&
        !expectedProblems?.test(problem));
      await tab.close();
      await server.close();
      const worker = server.requests.filter((request) => request === kServiceWorker);
      // Registered at a visit, and checked for a new version when a visit
      // loads a page it controls: twice a visit at most.
      const visits = server.requests.filter((request) => request === '/').length;
      assert.ok(worker.length <= 2 * visits,
          `the service worker is fetched twice a visit at most (${worker.length} for ${visits})`);
      assertVisitLoads(server.requests.filter((request) => request !== kServiceWorker));
      assert.deepEqual(problems, []);
    },
  };
}

export async function state(tab) {
  return tab.evaluate(() => ({...window.quorvane}));
}

// What the page shows, in short, for a wait that ran out: the status line,
// the ends of both outputs and the exit status.
function seenOnPage(tab) {
  return tab.evaluate(() => {
    const tail = (text) => (text.length > 120 ? `…${text.slice(-120)}` : text);
    const run = window.quorvane;
    return {status: document.getElementById('status')?.textContent ?? null,
      stdout: run ? tail(run.stdout) : null, stderr: run ? tail(run.stderr) : null,
      exitStatus: run?.exitStatus};
  });
}

// Waits, by looking at the page, until `check(tab)` is true, for
// kStateSeconds (bounds.mjs).
export function waitUntil(tab, check, {what = 'the page'} = {}) {
  return waitUntilTrue(what, () => check(tab), {seen: () => seenOnPage(tab)});
}

export async function waitForStdout(tab, ending) {
  await waitUntil(tab, (t) => t.evaluate((text) => window.quorvane?.stdout.endsWith(text) ?? false,
      ending), {what: `standard output to end with ${JSON.stringify(ending)}`});
}

export async function waitForEnd(tab) {
  await waitUntil(tab, (t) => t.evaluate(() => window.quorvane?.exitStatus !== null),
      {what: 'the program to end'});
  return state(tab);
}

// Presses Tab until `wanted` has the keyboard, as `focused(tab)` names
// what has it, a few times at most.
export async function tabTo(tab, wanted, focused) {
  for (let presses = 0; presses < 12; ++presses) {
    if ((await focused(tab)) === wanted) {
      return;
    }
    await tab.press({key: 'Tab'});
  }
  assert.fail(`Tab did not reach ${wanted}; it is on ${await focused(tab)}`);
}

// The field's text.
export function fieldText(tab) {
  return tab.evaluate(() => document.getElementById('reply').value);
}

// The program's pause between its farewell and its end, as timePause
// measures it: from the moment the page's observer sees the farewell. Waited
// out, it is never shorter than the pause, less the grain of the page's
// clock and the time a busy machine holds up that observer after the
// farewell is shown (15 ms has been seen, in WebKit, with one busy loop on
// each core); it may be longer by as much as a busy machine holds up the
// browser's timer: up to 0.18 s has been seen, in Firefox, with both cores
// busy and a load average of 17.
export const kPauseSeconds = 5;
export const kPauseShortest = kPauseSeconds - 0.1;
export const kPauseLongest = kPauseSeconds + 1;

// Times, inside the page, from the transcript's showing the farewell to the
// page's saying that the program has ended. Returns a function that gives
// the seconds.
export async function timePause(tab) {
  await tab.evaluate((farewell) => {
    const times = {};
    window.pauseTimes = times;
    const transcript = document.getElementById('transcript');
    new MutationObserver(() => {
      times.farewell ??= transcript.textContent.includes(farewell) ? performance.now() : undefined;
    }).observe(transcript, {subtree: true, childList: true, characterData: true});
    new MutationObserver(() => {
      times.end ??= window.quorvane.exitStatus !== null ? performance.now() : undefined;
    }).observe(document.getElementById('status'),
        {subtree: true, childList: true, characterData: true});
  }, kFarewell);
  return () => tab.evaluate(() => (window.pauseTimes.end - window.pauseTimes.farewell) / 1000);
}

// A paste, as a person makes one: the text is selected somewhere on the
// page and copied with Ctrl+C (which must copy, not stop the program), then
// pasted into the answer field with Ctrl+V.
export async function paste(tab, text) {
  await tab.evaluate((copied) => {
    const source = document.createElement('textarea');
    source.id = 'copied-from';
    source.value = copied;
    document.body.append(source);
    source.focus();
    source.select();
  }, text);
  await tab.press(kCopy);
  await tab.evaluate(() => {
    document.getElementById('copied-from').remove();
    document.getElementById('reply').focus();
  });
  await tab.press(kPaste);
}

// The transcript as the page shows it.
export function shown(tab) {
  return tab.evaluate(() => document.getElementById('transcript').textContent);
}

// The page as a person sees it, as `name`.png in QUORVANE_SCREENSHOTS
// (docs/building.md shows two).
export async function saveScreenshot(tab, name) {
  if (process.env.QUORVANE_SCREENSHOTS) {
    await tab.screenshot(path.join(process.env.QUORVANE_SCREENSHOTS, `${name}.png`));
  }
}

export function assertOutputs(actual, expected) {
  assert.equal(actual.stdout, expected.stdout);
  assert.equal(actual.stderr, expected.stderr);
  assert.equal(actual.exitStatus, expected.status);
}
