// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The page offline and on a home screen: after one visit its service worker
// keeps the files the build lists for it (the page's four) and nothing
// else, and with the network gone (the page's server stopped, and in
// Chromium its network emulated offline as well) the page loads and runs a
// whole session byte for byte; a new version published replaces the kept
// one at the next visit; the page works as before where no service worker
// can be registered; in Chromium the manifest passes the installability
// check; and the page's .zip, unpacked for another static server, does all
// that too.

import assert from 'node:assert/strict';
import {execFile, spawn} from 'node:child_process';
import {createHash} from 'node:crypto';
import {mkdtemp, readdir, readFile, rm} from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import {test} from 'node:test';
import {promisify} from 'node:util';

import {kLoadSeconds, kStartingSeconds, testMilliseconds, waitForValue, waitUntilTrue, within}
  from './bounds.mjs';
import {assertOutputs, browserForTheseTests, keptForOffline, kEngine, kNameQuestion, kNoNetwork,
  kOfflineFiles, networkOff, openPage, servePage, transcript, waitForEnd, waitForStdout}
  from './page_harness.mjs';

const browser = browserForTheseTests();
const pageDir = process.env.QUORVANE_PAGE_DIR;

test(`${kEngine}: after one visit the page runs a whole session with the network off`,
    {timeout: testMilliseconds()}, async () => {
      const typed = await transcript('typed_session');
      const {tab, server, finish} = await openPage(browser.browser);
      const kept = await keptForOffline(tab);
      assert.equal(kept.names.length, 1, 'one version kept');
      const listed = kOfflineFiles.map((file) => new URL(file, server.url).href);
      assert.deepEqual(kept.urls.sort(), listed.sort(),
          'the files the build lists, and nothing else');
      assert.deepEqual(server.kept.filter((url) => !kOfflineFiles.includes(url)), [],
          'the worker asked for no other file');

      await networkOff(tab, server);
      await tab.goto(server.url);
      await waitForStdout(tab, kNameQuestion);
      await tab.press(typed.input);
      assertOutputs(await waitForEnd(tab), typed);
      await finish({expectedProblems: kNoNetwork});
    });

// Version B of the page: another title, and a sw.js that names B's page,
// as the build would write it.
async function versionB() {
  const html = (await readFile(path.join(pageDir, 'index.html'), 'utf8'))
      .replace('<title>Quorvane:', '<title>Quorvane B:');
  const integrity = (text) => `sha384-${createHash('sha384').update(text).digest('base64')}`;
  const worker = (await readFile(path.join(pageDir, 'sw.js'), 'utf8'))
      .replace(/"version":"[0-9a-f]+"/, '"version":"b0b0b0b0b0b0b0b0"')
      .replace(/(\{"url":"\.\/","integrity":")[^"]+"/, `$1${integrity(html)}"`);
  assert.ok(worker.includes('b0b0b0b0') && worker.includes(integrity(html)));
  return {'index.html': Buffer.from(html), 'sw.js': Buffer.from(worker)};
}

test(`${kEngine}: a new version replaces the kept one at the next visit, online and then ` +
    'offline', {timeout: testMilliseconds()}, async () => {
  const replaced = {};
  const server = await servePage({replaced});
  const tab = await browser.browser.newTab();
  try {
    await tab.goto(server.url);
    await waitForStdout(tab, kNameQuestion);
    const first = await keptForOffline(tab);
    assert.ok(!(await tab.evaluate(() => document.title)).startsWith('Quorvane B'));

    Object.assign(replaced, await versionB());
    await tab.goto(server.url);
    await waitForStdout(tab, kNameQuestion);
    assert.match(await tab.evaluate(() => document.title), /^Quorvane B:/,
        'the next visit shows the new version');
    await waitForValue('the new version\'s worker to take over, and the old version to go',
        () => tab.evaluate(async () => {
          const names = await caches.keys();
          return names.length === 1 && names[0] === `quorvane ${location.origin}/ ` +
            'b0b0b0b0b0b0b0b0' ? names : undefined;
        }));
    assert.ok(!first.names[0].endsWith(' b0b0b0b0b0b0b0b0'));

    await networkOff(tab, server);
    await tab.goto(server.url);
    await waitForStdout(tab, kNameQuestion);
    assert.match(await tab.evaluate(() => document.title), /^Quorvane B:/, 'and offline too');
  } finally {
    await tab.close();
    await server.close();
  }
});

test(`${kEngine}: two copies of the page on one host keep each other's offline copy`,
    {timeout: testMilliseconds()}, async () => {
      const server = await servePage();
      const tab = await browser.browser.newTab();
      try {
        for (const copy of ['a', 'b']) {
          await tab.goto(`${server.url}${copy}/`);
          await waitForStdout(tab, kNameQuestion);
          await keptForOffline(tab);
        }
        const names = await waitForValue('both copies kept', () => tab.evaluate(async () => {
          const kept = await caches.keys();
          return kept.length === 2 ? kept.sort() : undefined;
        }));
        assert.deepEqual(names.map((name) => name.split(' ')[1]),
            [`${server.url}a/`, `${server.url}b/`]);
        await networkOff(tab, server);
        await tab.goto(`${server.url}a/`);
        await waitForStdout(tab, kNameQuestion);
      } finally {
        await tab.close();
        await server.close();
      }
    });

test(`${kEngine}: where no service worker can be registered, the page works as before`,
    {timeout: testMilliseconds()}, async () => {
      const typed = await transcript('typed_session');
      const server = await servePage({replaced: {'sw.js': null}});
      const tab = await browser.browser.newTab();
      try {
        await tab.goto(server.url);
        await waitForStdout(tab, kNameQuestion);
        await tab.press(typed.input);
        assertOutputs(await waitForEnd(tab), typed);
        assert.equal(await tab.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
        const problems = tab.problems().filter((problem) => !/sw\.js|404|service ?worker/i
            .test(problem));
        assert.deepEqual(problems, []);
      } finally {
        await tab.close();
        await server.close();
      }
    });

test(`${kEngine}: the policy lets the worker and the manifest come from the page's folder alone`,
    {timeout: testMilliseconds()}, async () => {
      const {tab, finish} = await openPage(browser.browser);
      const policies = await tab.evaluate(() =>
        [...document.querySelectorAll('meta[http-equiv="Content-Security-Policy"]')]
            .map((meta) => meta.content));
      assert.equal(policies.length, 2);
      for (const policy of policies) {
        assert.match(policy, /(^|; )worker-src 'self'(;|$)/);
        assert.match(policy, /(^|; )manifest-src 'self'(;|$)/);
      }
      await finish();
    });

// The size a PNG says it has.
async function pngSize(name) {
  const bytes = await readFile(path.join(pageDir, name));
  assert.ok(bytes.subarray(1, 4).equals(Buffer.from('PNG')), `${name} is a PNG`);
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

// Installing needs a profile of the browser's own, not the private context
// every other test has: the page is opened there, by puppeteer directly.
test(`${kEngine}: the manifest makes the page installable`,
    {skip: kEngine !== 'chromium' && 'the check is Chromium\'s, through DevTools',
      timeout: testMilliseconds()}, async () => {
      const server = await servePage();
      const tab = await browser.browser.newTab();
      const page = await tab.page.browser().newPage();
      try {
        await page.goto(server.url, {waitUntil: 'load', timeout: kLoadSeconds * 1000});
        await waitUntilTrue('the name question', () => page.evaluate((question) =>
          window.quorvane?.stdout.endsWith(question) ?? false, kNameQuestion));
        const cdp = await page.createCDPSession();
        const manifest = await cdp.send('Page.getAppManifest');
        assert.deepEqual(manifest.errors, []);
        const parsed = JSON.parse(manifest.data);
        for (const icon of parsed.icons) {
          assert.equal(await pngSize(icon.src), icon.sizes, `${icon.src} is as big as it says`);
        }
        assert.equal(parsed.start_url, './');
        assert.equal(parsed.display, 'standalone');
        const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
      } finally {
        await page.close();
        await tab.close();
        await server.close();
      }
    });

// Python's http.server on the loopback, serving `folder`, and its address,
// which it says in a line of its standard output as it starts. The output
// is read a whole line at a time, however it arrives. A server that fails
// ends, and says so; one that is slow to start, as a bare python3 is on a
// busy machine, has the whole of a start's time (bounds.mjs).
async function pythonServer(folder) {
  const child = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '0'],
      {cwd: folder, stdio: ['ignore', 'pipe', 'pipe'],
        env: {...process.env, PYTHONUNBUFFERED: '1'}});
  const said = [];
  const ended = new Promise((resolve) => {
    child.once('exit', (code, signalName) => resolve(signalName ?? `status ${code}`));
    child.once('error', (error) => resolve(error.message));
  });
  const lines = readline.createInterface({input: child.stdout, crlfDelay: Infinity});
  readline.createInterface({input: child.stderr}).on('line', (line) => said.push(line));
  const serving = (async () => {
    for await (const line of lines) {
      said.push(line);
      const port = line.match(/ port (\d+) /)?.[1];
      if (port) {
        return `http://127.0.0.1:${port}/`;
      }
    }
    throw new Error(`http.server ended (${await ended}) before it said where it serves`);
  })();
  try {
    const url = await within(kStartingSeconds, 'http.server to say where it serves', () => serving,
        {seen: () => said.join('\n') || 'it has said nothing'});
    // Nothing more is looked for, but what it writes must not fill the pipe.
    child.stdout.resume();
    return {url, close: () => child.kill()};
  } catch (error) {
    serving.catch(() => {});
    child.kill();
    throw error;
  }
}

// Three starts: Python's zipfile, its http.server and the tab.
test(`${kEngine}: the page's .zip, unpacked for another static server, runs and is kept offline`,
    {skip: !process.env.QUORVANE_WEB_ZIP && 'QUORVANE_WEB_ZIP is not set',
      timeout: testMilliseconds({starts: 3})},
    async () => {
      const typed = await transcript('typed_session');
      const folder = await mkdtemp(path.join(os.tmpdir(), 'quorvane-host-'));
      // A program of the test's own, started and run to its end, which
      // fails by ending: a start, with the whole of a start's time.
      await within(kStartingSeconds, 'Python\'s zipfile to unpack the page\'s .zip', (signal) =>
        promisify(execFile)('python3', ['-m', 'zipfile', '-e', process.env.QUORVANE_WEB_ZIP,
          folder], {signal}));
      assert.deepEqual((await readdir(folder)).sort(), (await readdir(pageDir)).sort(),
          'the .zip holds the page\'s folder');
      const host = await pythonServer(folder);
      const tab = await browser.browser.newTab();
      try {
        await tab.goto(host.url);
        await waitForStdout(tab, kNameQuestion);
        await keptForOffline(tab);
        host.close();
        await tab.goto(host.url);
        await waitForStdout(tab, kNameQuestion);
        await tab.press(typed.input);
        assertOutputs(await waitForEnd(tab), typed);
      } finally {
        host.close();
        await tab.close();
        await rm(folder, {recursive: true, force: true});
      }
    });
