// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// A browser file whose browser or driver never starts ends by itself, long
// before ctest's limit for it: its first start uses every attempt and fails
// with the start's reason, every later test of the file fails at once with
// that same reason, and nothing it started is left running. Run by ctest
// as browser.unstarted (web/CMakeLists.txt): loading.test.mjs, with
// unanswering_browser.mjs in place of the driver or the browser, in each
// way either can fail to start. The cases run side by side; they wait,
// and cost the machine next to nothing.

import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdtemp, readdir, rm} from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {describe, it} from 'node:test';
import {fileURLToPath} from 'node:url';

import {kStartingSeconds, kStartSeconds, kUnstartedFileSeconds, within} from './bounds.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const kFile = path.join(here, 'loading.test.mjs');
const kStandIn = path.join(here, 'unanswering_browser.mjs');
const kGivenUp = `did not start in ${kStartingSeconds} s`;

const kCases = [
  {what: 'a WebKitWebDriver that never answers', engine: 'webkit',
    variable: 'QUORVANE_WEBKITWEBDRIVER', mode: 'silent', reason: `WebKitWebDriver ${kGivenUp}`},
  {what: 'a WebKitWebDriver that starts and never opens a tab', engine: 'webkit',
    variable: 'QUORVANE_WEBKITWEBDRIVER', mode: 'no-tabs',
    reason: `a WebKit tab (a MiniBrowser) ${kGivenUp}`},
  {what: 'a Chromium that never says where its DevTools listen', engine: 'chromium',
    variable: 'QUORVANE_CHROMIUM', mode: 'silent', reason: `chromium ${kGivenUp}`},
];

// The file run by node's test runner, as ctest runs it, with the stand-in
// in the engine's place: its TAP report, exit status and time. The run is
// a process group of its own, killed whole if it outlasts its bound.
async function runFile({engine, variable, mode}, pids) {
  const environment = {...process.env, QUORVANE_BROWSER: engine, [variable]: kStandIn,
    QUORVANE_STAND_IN: mode, QUORVANE_STAND_IN_PIDS: pids};
  // Otherwise the runner inside reports to this one's, not in TAP.
  delete environment.NODE_TEST_CONTEXT;
  const started = performance.now();
  const child = spawn(process.execPath, ['--test', '--test-reporter=tap', kFile],
      {env: environment, detached: true, stdio: ['ignore', 'pipe', 'pipe']});
  let report = '';
  child.stdout.on('data', (chunk) => {
    report += chunk;
  });
  child.stderr.resume();
  const ended = new Promise((resolve) => {
    child.once('exit', (code, signalName) => resolve(signalName ?? code));
    child.once('error', (error) => resolve(error.message));
  });
  try {
    const status = await within(kUnstartedFileSeconds, `${path.basename(kFile)} to end`,
        () => ended, {seen: () => {
          const reported = report.match(/^(?:not )?ok \d+ - .*$/gm) ?? [];
          return reported.length ? `${reported.length} reported, the last: ${reported.at(-1)}` :
            'no test reported';
        }});
    return {status, report, seconds: (performance.now() - started) / 1000};
  } finally {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {
      // Ended, with all of its group.
    }
  }
}

// The stand-ins still running, each ended as it is found.
async function leftRunning(pids) {
  const left = [];
  for (const pid of (await readdir(pids)).map(Number)) {
    try {
      process.kill(pid, 'SIGKILL');
      left.push(pid);
    } catch {
      // Ended, as it should be.
    }
  }
  return left;
}

// Each test's result, its time and its error, from the TAP report.
function results(report) {
  return report.split(/^(?=(?:not )?ok \d+ - )/m).slice(1).map((block) => ({
    passed: block.startsWith('ok '),
    milliseconds: Number(block.match(/^ {2}duration_ms: ([0-9.]+)$/m)?.[1]),
    error: block.match(/^ {2}error: (.*(?:\n {4}.*)*)/m)?.[1].replace(/\s+/g, ' ') ?? '',
  }));
}

describe('a browser file whose browser never starts', {concurrency: true}, () => {
  for (const standIn of kCases) {
    it(`ends by itself, every test failing with the start's reason: ${standIn.what}`,
        async (t) => {
          const pids = await mkdtemp(path.join(os.tmpdir(), 'quorvane-stand-in-'));
          let left = [];
          try {
            const {status, report, seconds} = await runFile(standIn, pids).finally(async () => {
              left = await leftRunning(pids);
            });
            t.diagnostic(`ended in ${seconds.toFixed(1)} s`);
            assert.deepEqual(left, [], 'no stand-in left running');
            assert.notEqual(status, 0, report);
            const [first, ...later] = results(report);
            assert.ok(first && later.length > 0, report);
            for (const result of [first, ...later]) {
              assert.equal(result.passed, false, report);
              assert.ok(result.error.includes(standIn.reason), `${result.error}; not ${
                standIn.reason}`);
            }
            for (const result of later) {
              assert.ok(result.milliseconds < kStartSeconds * 1000,
                  `a later test tried again, for ${result.milliseconds} ms: ${result.error}`);
            }
          } finally {
            await rm(pids, {recursive: true, force: true});
          }
        });
  }
});
