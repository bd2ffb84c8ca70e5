// SPDX-License-Identifier: MIT

// Shared by the browser tests: the page served from the loopback, headless
// Chromium driven by puppeteer-core, keys typed as a person types them, and
// the transcripts the native end-to-end tests use (tests/data/transcripts).

import assert from 'node:assert/strict';
import {mkdtemp, readFile, rm} from 'node:fs/promises';
import http from 'node:http';
import {after, before} from 'node:test';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const pageDir = process.env.QUORVANE_PAGE_DIR;
const transcriptDir = process.env.QUORVANE_TRANSCRIPTS;
const chromium = process.env.QUORVANE_CHROMIUM ?? '/usr/bin/chromium';
assert.ok(pageDir && transcriptDir, 'QUORVANE_PAGE_DIR and QUORVANE_TRANSCRIPTS must be set');

// What the page loads, once each, and nothing after.
export const kPageFiles = ['/', '/xterm.css', '/page.css', '/xterm.js', '/line_discipline.js',
  '/quorvane.js', '/page.js', '/quorvane.wasm'];

export const kFarewell =
    'Thank you so much for using Quorvane. Your personalized carbon footprint detector.\n';
export const kNameQuestion = 'Please tell me your name:\n';
export const kRepeatQuestion = '\nDo you want to calculate your carbon footprint again? (Y/N)\n';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Chromium on a machine whose network is closed: nothing of its own may go
// out, or it waits on connections that are refused.
const kChromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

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

// A static server for the build folder on 127.0.0.1, which notes every request.
async function servePage() {
  const requests = [];
  const server = http.createServer(async (request, response) => {
    requests.push(request.url);
    const name = request.url === '/' ? 'index.html' : path.basename(request.url);
    try {
      const body = await readFile(path.join(pageDir, name));
      response.writeHead(200, {'Content-Type': kTypes[path.extname(name)] ?? 'text/plain'});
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
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// One browser for all the tests of a file: started before the first and
// closed after the last; its `browser` is there once the tests run.
export function browserForTheseTests() {
  const shared = {browser: null};
  let chromium;
  before(async () => {
    chromium = await startBrowser();
    shared.browser = chromium.browser;
  });
  after(async () => {
    await chromium.close();
  });
  return shared;
}

export async function startBrowser() {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'quorvane-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [...kChromiumFlags, `--user-data-dir=${profile}`],
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      await rm(profile, {recursive: true, force: true});
    },
  };
}

// A fresh page with the program started and asking for the name. `finish`
// checks that the page loaded only its own files, once, and reported no
// error (a policy violation would be one, unless the test provokes them),
// then closes it.
export async function openPage(browser) {
  const server = await servePage();
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') {
      problems.push(message.text());
    }
  });
  page.on('pageerror', (error) => problems.push(String(error)));
  keyboards.set(page, await page.createCDPSession());
  await page.goto(server.url, {waitUntil: 'load'});
  await waitForStdout(page, kNameQuestion);
  return {
    page,
    finish: async ({refusalsProvoked = false} = {}) => {
      await context.close();
      await server.close();
      assert.deepEqual([...server.requests].sort(), [...kPageFiles].sort());
      assert.deepEqual(problems.filter((problem) =>
        !(refusalsProvoked && problem.includes('Content Security Policy'))), []);
    },
  };
}

export async function state(page) {
  return page.evaluate(() => ({...window.quorvane}));
}

export async function waitForStdout(page, ending) {
  await page.waitForFunction((text) => window.quorvane?.stdout.endsWith(text), {polling: 10},
      ending);
}

// Times, inside the page, from the terminal's showing the farewell to its
// showing the end. Returns a function that gives the seconds.
export async function timePause(page) {
  await page.evaluate((farewell) => {
    const times = {};
    window.pauseTimes = times;
    const write = terminal.write.bind(terminal);
    terminal.write = (data) => {
      const text = typeof data === 'string' ? data : new TextDecoder().decode(data);
      if (text.includes(farewell)) {
        times.farewell = performance.now();
      } else if (text.includes('exit status')) {
        times.end = performance.now();
      }
      write(data);
    };
  }, kFarewell);
  return () => page.evaluate(() => (window.pauseTimes.end - window.pauseTimes.farewell) / 1000);
}

export async function waitForEnd(page, timeout = 20000) {
  await page.waitForFunction(() => window.quorvane.exitStatus !== null, {polling: 10, timeout});
  return state(page);
}

// Each page's line to the browser's input, for keys beyond a US keyboard.
const keyboards = new WeakMap();

// One key that types `character`, as on a keyboard whose layout has it
// (puppeteer would insert such a character as text, without a key).
async function typeOnKey(page, character) {
  const keyboard = keyboards.get(page);
  await keyboard.send('Input.dispatchKeyEvent',
      {type: 'keyDown', key: character, text: character, unmodifiedText: character});
  await keyboard.send('Input.dispatchKeyEvent', {type: 'keyUp', key: character});
}

// Keys as a person presses them: a string is typed character by character,
// '\n' is Enter; {key} presses one key; {ctrl} presses it with Control.
export async function press(page, ...keys) {
  for (const key of keys) {
    if (typeof key === 'string') {
      for (const character of key) {
        if (character === '\n') {
          await page.keyboard.press('Enter');
        } else if (character > '\x7e') {
          await typeOnKey(page, character);
        } else {
          await page.keyboard.type(character);
        }
      }
    } else if (key.ctrl) {
      await page.keyboard.down('Control');
      await page.keyboard.press(key.ctrl);
      await page.keyboard.up('Control');
    } else {
      await page.keyboard.press(key.key);
    }
  }
}

export const kBackspace = {key: 'Backspace'};
export const kEndOfInput = {ctrl: 'KeyD'};
export const kInterrupt = {ctrl: 'KeyC'};

// A paste into the terminal, as the browser delivers one from the clipboard.
export async function paste(page, text) {
  await page.evaluate((pasted) => {
    const data = new DataTransfer();
    data.setData('text/plain', pasted);
    document.activeElement.dispatchEvent(
        new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, text);
}

// The terminal's screen and scrollback as text, one line per row.
export async function screen(page) {
  return page.evaluate(() => {
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let row = 0; row < buffer.length; ++row) {
      // Erased characters leave spaces behind, as on any terminal.
      rows.push(buffer.getLine(row).translateToString(true).trimEnd());
    }
    return rows.join('\n').trimEnd();
  });
}

// The page as a person sees it, where QUORVANE_SCREENSHOT says (the
// README shows one).
export async function saveScreenshot(page) {
  if (process.env.QUORVANE_SCREENSHOT) {
    await page.setViewport({width: 1000, height: 760});
    await page.screenshot({path: process.env.QUORVANE_SCREENSHOT});
  }
}

export function assertOutputs(actual, expected) {
  assert.equal(actual.stdout, expected.stdout);
  assert.equal(actual.stderr, expected.stderr);
  assert.equal(actual.exitStatus, expected.status);
}
