// SPDX-License-Identifier: MIT

// The three browser engines the page is tested in, behind one small
// interface, a tab:
//   chromium  Debian's chromium, driven by puppeteer-core over CDP
//   firefox   Debian's firefox-esr, driven by puppeteer-core over WebDriver BiDi
//   webkit    WebKitGTK's MiniBrowser, driven by WebKitWebDriver (plain
//             WebDriver over HTTP), inside xvfb-run
// QUORVANE_BROWSER names the engine of a run. startBrowser({colorScheme})
// starts one whose pages are told that the person prefers 'light' or
// 'dark', each engine as it can be told: Chromium per tab through DevTools,
// Firefox by its preference, WebKitGTK by the GTK theme it is started in.
//
// A tab can: goto(url), evaluate(fn, ...args) (fn runs in the page; its
// result comes back as JSON), press(...keys), insertText(text) (text put in
// without a key, as an emoji picker, dictation or a phone keyboard's
// suggestion puts it), run(source) (a script run as the driver's, which the
// page's policy does not govern), click(selector), tap(selector) (with a
// finger where the engine emulates touch), setViewport({width, height, mobile}),
// screenshot(path), problems() (errors and warnings the page logged, where
// the engine tells them) and close(). Chromium's and Firefox's tabs also
// have sibling() (another tab of the same profile), and Chromium's cdp, the
// DevTools session, for composition and touch.
//
// Every one of these is bounded (bounds.mjs) and says what it waited for
// when its bound runs out. Starting a browser, and in WebKit each tab's
// MiniBrowser, is the one thing tried again (startWithRetries), until a
// start has used every attempt or its time, after which every later start
// fails at once; what the page does is never tried again.

import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdir, mkdtemp, rm, writeFile} from 'node:fs/promises';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {kCallSeconds, kCloseSeconds, kLoadSeconds, kStartAttempts, kStartingSeconds, kStartSeconds,
  sleep, waitFor, within} from './bounds.mjs';

export const kEngine = process.env.QUORVANE_BROWSER ?? 'chromium';

// Chromium on a machine whose network is closed: nothing of its own may go
// out, or it waits on connections that are refused.
const kChromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

const kMiniBrowser = process.env.QUORVANE_MINIBROWSER ??
    '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// MiniBrowser's window is never narrower than its toolbar, 447 pixels in
// GTK's own theme, which would leave a phone's 360 out of reach; without
// the paddings and least widths of its buttons and address field it can be
// 305. A style sheet of the user's touches only the browser's own widgets,
// not the page.
const kMiniBrowserStyle = 'entry, button { min-width: 0; padding: 0; }\n';

// In the virtual X server WebKitGTK's accelerated compositing draws every
// frame with Mesa's software OpenGL, on every core: without it, a file
// takes a third of the processor time, and the page is laid out, scripted
// and painted by the same engine.
const kWebKitEnvironment = {WEBKIT_DISABLE_COMPOSITING_MODE: '1'};

// Keys are: a string, typed character by character ('\n' is Enter);
// {key: 'Backspace'} and the like; {ctrl: 'd'}, a letter with Control.
export const kBackspace = {key: 'Backspace'};
export const kLeft = {key: 'ArrowLeft'};
export const kEndOfInput = {ctrl: 'd'};
export const kInterrupt = {ctrl: 'c'};
export const kCopy = {ctrl: 'c'};
export const kPaste = {ctrl: 'v'};

// Firefox's override of the scheme pages see: 0 dark, 1 light.
const kFirefoxSchemes = {dark: 0, light: 1};

export async function startBrowser({colorScheme = 'light'} = {}) {
  assert.ok(colorScheme in kFirefoxSchemes, colorScheme);
  if (kEngine === 'webkit') {
    const environment = colorScheme === 'dark' ? {GTK_THEME: 'Adwaita:dark'} : {};
    return startWithRetries('WebKitWebDriver', (signal) => WebDriver.start(environment, signal));
  }
  return startWithRetries(kEngine, (signal) => launchPuppeteer(colorScheme, signal));
}

// A browser or driver that does not start, or a session never made, is a
// moment of the machine's, not a fault of the page's: a start has
// kStartingSeconds in all, and up to kStartAttempts attempts. An attempt
// ends when it fails, and the next begins; one that is merely slow, as on
// a busy machine, has the rest of the start's time, for an attempt ended
// by the clock starts again from nothing. Where nothing tells that an
// attempt has failed, `attemptSeconds` ends it as well. An attempt ended
// by the clock is aborted, and stops what it started; `seen` says what it
// saw.
//
// Once a start has used every attempt or its time, the machine cannot
// start that browser, driver or tab now: every later start in this file's
// process fails at once with the same reason, rather than each later test
// spending kStartingSeconds to find that out again.
let lastingStartFailure = null;

async function startWithRetries(what, start,
    {attemptSeconds = kStartingSeconds, seen = null} = {}) {
  if (lastingStartFailure) {
    throw new Error(lastingStartFailure);
  }
  const ends = performance.now() + kStartingSeconds * 1000;
  const secondsLeft = () => Math.floor((ends - performance.now()) / 1000);
  for (let attempt = 1; ; ++attempt) {
    try {
      return await within(Math.min(attemptSeconds, secondsLeft()), `${what} to start`, start,
          {seen});
    } catch (error) {
      const why = String(error.message).split('\n')[0];
      if (attempt === kStartAttempts || secondsLeft() <= 0) {
        lastingStartFailure = `${what} did not start in ${kStartingSeconds} s ` +
            `(${attempt} of ${kStartAttempts} attempts); the last: ${why}`;
        throw new Error(lastingStartFailure);
      }
      console.error(`${what} did not start (${why}); trying again, attempt ${attempt + 1} ` +
          `of ${kStartAttempts}`);
    }
  }
}

// close(), and if it does not finish in kCloseSeconds, kill(); the bound's
// error is still the test's.
async function closeOrKill(what, close, kill) {
  try {
    await within(kCloseSeconds, what, close);
  } catch (error) {
    kill();
    throw error;
  }
}

// Chromium and Firefox, each with a profile of its own.
async function launchPuppeteer(colorScheme, signal) {
  const profile = await mkdtemp(path.join(os.tmpdir(), `quorvane-${kEngine}-`));
  const removeProfile = () => rm(profile, {recursive: true, force: true});
  const bounds = {timeout: kStartingSeconds * 1000, protocolTimeout: kCallSeconds * 1000, signal};
  let browser;
  try {
    browser = kEngine === 'firefox' ?
      await puppeteer.launch({browser: 'firefox', executablePath: process.env.QUORVANE_FIREFOX ??
            '/usr/bin/firefox-esr', headless: true, userDataDir: profile, ...bounds,
      extraPrefsFirefox: {
        'layout.css.prefers-color-scheme.content-override': kFirefoxSchemes[colorScheme]}}) :
      await puppeteer.launch({executablePath: process.env.QUORVANE_CHROMIUM ?? '/usr/bin/chromium',
        headless: true, args: [...kChromiumFlags, `--user-data-dir=${profile}`], ...bounds});
  } catch (error) {
    await removeProfile();
    throw error;
  }
  // puppeteer starts each browser as a process group of its own.
  const kill = () => killGroup(browser.process()?.pid);
  // Started after its bound ran out: nobody will use it.
  if (signal.aborted) {
    kill();
    await removeProfile();
    throw new Error(`${kEngine} started too late`);
  }
  return {
    newTab: () => within(kCallSeconds, `${kEngine} to open a tab`,
        () => PuppeteerTab.open(browser, colorScheme)),
    close: async () => {
      try {
        await closeOrKill(`${kEngine} to close`, () => browser.close(), kill);
      } finally {
        await removeProfile();
      }
    },
  };
}

// What a function run in the page is called when its call runs out of time.
function brief(value) {
  const text = typeof value === 'function' ? String(value) : JSON.stringify(value);
  const line = text.replace(/\s+/g, ' ');
  return line.length > 80 ? `${line.slice(0, 79)}…` : line;
}

// Chromium and Firefox: each call bounded, with what it was for.
class PuppeteerTab {
  static async open(browser, colorScheme) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const tab = new PuppeteerTab(context, page);
    if (kEngine === 'chromium') {
      const cdp = await page.createCDPSession();
      tab.cdp = {send: (method, parameters) => tab.#call(`answer ${method} over DevTools`,
          () => cdp.send(method, parameters))};
      await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: colorScheme}]);
    }
    return tab;
  }

  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.logged = [];
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warn' ||
          message.type() === 'warning') {
        this.logged.push(message.text());
      }
    });
    page.on('pageerror', (error) => this.logged.push(String(error)));
  }

  #call(what, work, seconds = kCallSeconds) {
    return within(seconds, `${kEngine} to ${what}`, work);
  }

  goto(url) {
    return this.#call(`load ${url}`,
        () => this.page.goto(url, {waitUntil: 'load', timeout: kLoadSeconds * 1000}), kLoadSeconds);
  }

  // Runs before any of the page's own scripts, on every load.
  beforeEachLoad(fn, ...args) {
    return this.#call('take a script for each load',
        () => this.page.evaluateOnNewDocument(fn, ...args));
  }

  evaluate(fn, ...args) {
    return this.#call(`run ${brief(fn)} in the page`, () => this.page.evaluate(fn, ...args));
  }

  // Runs a script's source in the page as the driver's, not the page's.
  run(source) {
    return this.#call(`run the driver's script ${brief(source)}`,
        () => this.page.evaluate(source));
  }

  press(...keys) {
    return this.#call(`press ${brief(keys)}`, () => this.#press(keys));
  }

  async #press(keys) {
    const keyboard = this.page.keyboard;
    for (const key of keys) {
      if (typeof key === 'string') {
        for (const character of key) {
          if (character === '\n') {
            await keyboard.press('Enter');
          } else if (kEngine === 'chromium' && character > '\x7e') {
            // puppeteer would insert this without a key; press one that
            // types it, as a keyboard whose layout has it does.
            await this.cdp.send('Input.dispatchKeyEvent',
                {type: 'keyDown', key: character, text: character, unmodifiedText: character});
            await this.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: character});
          } else {
            await keyboard.type(character);
          }
        }
      } else if (key.ctrl) {
        await keyboard.down('Control');
        await keyboard.press(`Key${key.ctrl.toUpperCase()}`);
        await keyboard.up('Control');
      } else {
        await keyboard.press(key.key);
      }
    }
  }

  insertText(text) {
    return kEngine === 'chromium' ? this.cdp.send('Input.insertText', {text}) :
      this.evaluate((inserted) => document.execCommand('insertText', false, inserted), text);
  }

  click(selector) {
    return this.#call(`click ${selector}`, () => this.page.click(selector));
  }

  // A finger's tap where the engine has touch, otherwise a click.
  tap(selector) {
    return kEngine === 'chromium' ?
      this.#call(`tap ${selector}`, () => this.page.tap(selector)) : this.click(selector);
  }

  setViewport({width, height, mobile = false}) {
    return this.#call(`set the viewport to ${width} by ${height}`,
        () => this.page.setViewport(kEngine === 'chromium' ?
          {width, height, isMobile: mobile, hasTouch: mobile, deviceScaleFactor: mobile ? 2 : 1} :
          {width, height}));
  }

  screenshot(file) {
    return this.#call(`take a screenshot as ${file}`, () => this.page.screenshot({path: file}));
  }

  problems() {
    return this.logged;
  }

  // Another tab of the same profile, which shares this one's storage, as a
  // person's second tab of the page does. Closing it closes only it.
  async sibling() {
    const page = await this.#call('open a second tab', () => this.context.newPage());
    const tab = new PuppeteerTab(this.context, page);
    tab.close = () => tab.#call('close the second tab', () => page.close());
    return tab;
  }

  close() {
    return this.#call('close the tab', () => this.context.close());
  }
}

// WebKit: a WebDriver client of just the commands the tests use. The
// driver, its MiniBrowsers and their processes are a process group of
// their own, ended together.
class WebDriver {
  // `environment` is added to the driver's, and so to each MiniBrowser's.
  // The driver is ready once it answers; one that ends before is a failed
  // start (its port taken, say). It drives one session at a time, so a new
  // tab replaces any other: one a failed test left open, or one that came
  // up after its request had run out of time.
  static async start(environment, signal) {
    const settings = await mkdtemp(path.join(os.tmpdir(), 'quorvane-webkit-'));
    await mkdir(path.join(settings, 'gtk-3.0'));
    await writeFile(path.join(settings, 'gtk-3.0', 'gtk.css'), kMiniBrowserStyle);
    const port = await freePort();
    const child = spawn(process.env.QUORVANE_WEBKITWEBDRIVER ?? 'WebKitWebDriver',
        [`--port=${port}`, '--replace-on-new-session'], {detached: true,
          stdio: ['ignore', 'ignore', 'pipe'],
          env: {...process.env, ...kWebKitEnvironment, XDG_CONFIG_HOME: settings, ...environment}});
    const driver = new WebDriver(`http://127.0.0.1:${port}`, child, settings);
    signal.addEventListener('abort', () => driver.close().catch(() => {}), {once: true});
    for (;;) {
      try {
        await driver.call('GET', '/status', undefined, {signal});
        return driver;
      } catch (error) {
        if (signal.aborted || driver.ended) {
          throw error;
        }
      }
      await sleep(50);
    }
  }

  constructor(base, child, settings) {
    this.base = base;
    this.child = child;
    this.settings = settings;
    this.tabs = [];
    this.ended = null;
    // The last line the driver, or a MiniBrowser of its, wrote to standard
    // error ("cannot open display", for one): what a stuck request saw.
    this.lastWords = '';
    child.stderr.on('data', (chunk) => {
      process.stderr.write(chunk);
      const lines = String(chunk).split('\n').map((line) => line.trim()).filter(Boolean);
      this.lastWords = lines.at(-1) ?? this.lastWords;
    });
    this.exit = new Promise((resolve) => {
      child.once('exit', (code, signalName) => resolve(signalName ?? `status ${code}`));
      child.once('error', (error) => resolve(error.message));
    }).then((how) => {
      this.ended = how;
      return how;
    });
    // If the tests' process ends first, the group goes with it.
    this.killOnExit = () => this.kill();
    process.once('exit', this.killOnExit);
  }

  kill(signalName = 'SIGKILL') {
    killGroup(this.child.pid, signalName);
  }

  seen() {
    const said = this.lastWords ? `its last words: ${JSON.stringify(this.lastWords)}` :
      'it has said nothing';
    return this.ended ? `WebKitWebDriver ended (${this.ended}); ${said}` : `no answer; ${said}`;
  }

  // One request, on a connection of its own, bounded by `seconds`, or by
  // the caller's `signal` alone when seconds is null; it fails at once if
  // the driver has ended.
  async call(method, url, body, {seconds = kCallSeconds, signal = null} = {}) {
    const exchange = (bound) => Promise.race([
      request(method, this.base + url, body,
          AbortSignal.any([bound, signal].filter((given) => given))),
      this.exit.then(() => {
        throw new Error(`${method} ${url}: ${this.seen()}`);
      }),
    ]);
    const {status, reply} = seconds === null ? await exchange(null) : await within(seconds,
        `WebKitWebDriver to answer ${method} ${url}`, exchange, {seen: () => this.seen()});
    if (status !== 200) {
      throw new Error(`WebDriver ${method} ${url}: ${JSON.stringify(reply.value)}`);
    }
    return reply.value;
  }

  // Each tab is a session of its own: a fresh MiniBrowser, as a context is
  // in the other two engines. The session's own bounds are ours. A
  // MiniBrowser that ends before the driver reaches it leaves the request
  // for the session unanswered, with nothing to tell it has failed: each
  // attempt is bounded by kStartSeconds.
  newTab() {
    return startWithRetries('a WebKit tab (a MiniBrowser)', async (signal) => {
      const session = await this.call('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: kMiniBrowser, args: ['--automation']},
        'timeouts': {pageLoad: kLoadSeconds * 1000, script: kCallSeconds * 1000}}}},
      {seconds: null, signal});
      const tab = new WebDriverTab(this, `/session/${session.sessionId}`);
      this.tabs.push(tab);
      return tab;
    }, {attemptSeconds: kStartSeconds, seen: () => this.seen()});
  }

  // The tabs' sessions deleted, then the group ended: asked, then killed.
  async close() {
    await Promise.allSettled(this.tabs.map((tab) => tab.close()));
    this.kill('SIGTERM');
    try {
      await closeOrKill('WebKitWebDriver to end', () => this.exit, () => this.kill());
    } finally {
      // Whatever of the group is left.
      this.kill();
      process.off('exit', this.killOnExit);
      await rm(this.settings, {recursive: true, force: true});
    }
  }
}

// A WebDriver request and its JSON reply.
function request(method, url, body, signal) {
  return new Promise((resolve, reject) => {
    const payload = body === undefined ? undefined : JSON.stringify(body);
    const outgoing = http.request(url, {method, agent: false, signal, headers: {
      'Content-Type': 'application/json; charset=utf-8',
      ...(payload !== undefined && {'Content-Length': Buffer.byteLength(payload)})}},
    (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('error', reject);
      response.on('end', () => {
        try {
          resolve({status: response.statusCode,
            reply: JSON.parse(Buffer.concat(chunks).toString('utf8'))});
        } catch (error) {
          reject(error);
        }
      });
    });
    outgoing.on('error', reject);
    outgoing.end(payload);
  });
}

const kWebDriverKeys = {
  Enter: '\uE007', Backspace: '\uE003', ArrowLeft: '\uE012', ArrowRight: '\uE014',
  Control: '\uE009', Tab: '\uE004', Home: '\uE011', End: '\uE010',
};

class WebDriverTab {
  constructor(driver, session) {
    this.driver = driver;
    this.session = session;
    this.closed = false;
  }

  call(method, url, body, options) {
    return this.driver.call(method, this.session + url, body, options);
  }

  goto(url) {
    return this.call('POST', '/url', {url}, {seconds: kLoadSeconds});
  }

  // Plain WebDriver cannot run a script before the page's own; the tests
  // that need it run in the other engines.
  beforeEachLoad() {
    throw new Error('not in WebDriver');
  }

  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({value}), (error) => done({error: String(error)}));`;
    const result = await this.call('POST', '/execute/async', {script, args});
    if (result.error !== undefined) {
      throw new Error(result.error);
    }
    return result.value;
  }

  run(source) {
    return this.call('POST', '/execute/sync', {script: source, args: []});
  }

  async press(...keys) {
    const actions = [];
    const tap = (value) => actions.push({type: 'keyDown', value}, {type: 'keyUp', value});
    for (const key of keys) {
      if (typeof key === 'string') {
        for (const character of key) {
          tap(character === '\n' ? kWebDriverKeys.Enter : character);
        }
      } else if (key.ctrl) {
        actions.push({type: 'keyDown', value: kWebDriverKeys.Control});
        tap(key.ctrl);
        actions.push({type: 'keyUp', value: kWebDriverKeys.Control});
      } else {
        tap(kWebDriverKeys[key.key]);
      }
    }
    await this.call('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions}]});
    await this.call('DELETE', '/actions');
  }

  insertText(text) {
    return this.evaluate((inserted) => document.execCommand('insertText', false, inserted), text);
  }

  tap(selector) {
    return this.click(selector);
  }

  async click(selector) {
    const found = await this.call('POST', '/element', {using: 'css selector', value: selector});
    const element = Object.values(found)[0];
    await this.call('POST', `/element/${element}/click`, {});
  }

  // The window is sized so that the page's viewport gets the size asked
  // for; the window manager-less X server applies it when it will.
  async setViewport({width, height}) {
    const viewport = () => this.evaluate(() => [window.innerWidth, window.innerHeight]);
    let seen = await viewport();
    if (seen[0] !== width || seen[1] !== height) {
      const outer = await this.call('GET', '/window/rect');
      await this.call('POST', '/window/rect',
          {width: outer.width + width - seen[0], height: outer.height + height - seen[1]});
    }
    await waitFor(`the viewport to be ${width} by ${height}`, async () => {
      seen = await viewport();
      return seen[0] === width && seen[1] === height;
    }, {seen: () => `${seen[0]} by ${seen[1]}`});
  }

  async screenshot(file) {
    await writeFile(file, Buffer.from(await this.call('GET', '/screenshot'), 'base64'));
  }

  problems() {
    return [];
  }

  async close() {
    if (!this.closed) {
      this.closed = true;
      await this.call('DELETE', '');
    }
  }
}

function killGroup(leader, signalName = 'SIGKILL') {
  try {
    process.kill(-leader, signalName);
  } catch {
    // Already gone, or never started.
  }
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  await new Promise((resolve) => server.close(resolve));
  assert.ok(port > 0);
  return port;
}
