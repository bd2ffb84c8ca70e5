// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The three browser engines the page is tested in, behind one small
// interface, a tab:
//   chromium  Debian's chromium, driven by puppeteer-core over CDP
//   firefox   Debian's firefox-esr, driven by puppeteer-core over WebDriver BiDi
//   webkit    WebKitGTK's MiniBrowser, driven by WebKitWebDriver (plain
//             WebDriver over HTTP, through selenium-webdriver), inside xvfb-run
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
// the engine tells them), sibling() (another tab of the same profile, whose
// storage it shares) and close(). Chromium's tabs also have cdp, the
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
import {By, Key, WebDriver} from 'selenium-webdriver';
import {Executor, HttpClient} from 'selenium-webdriver/http/index.js';
import {waitForServer} from 'selenium-webdriver/http/util.js';

import {kCallSeconds, kCloseSeconds, kLoadSeconds, kStartAttempts, kStartingSeconds, kStartSeconds,
  waitUntilTrue, within} from './bounds.mjs';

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

// The colour schemes a person may prefer, the browsers' default first; and
// Firefox's override of the scheme pages see: 0 dark, 1 light.
export const kColourSchemes = ['light', 'dark'];
const kFirefoxSchemes = {dark: 0, light: 1};

export async function startBrowser({colorScheme = kColourSchemes[0]} = {}) {
  assert.ok(kColourSchemes.includes(colorScheme), colorScheme);
  if (kEngine === 'webkit') {
    const environment = colorScheme === 'dark' ? {GTK_THEME: 'Adwaita:dark'} : {};
    return startWithRetries('WebKitWebDriver', (signal) => WebKitDriver.start(environment, signal));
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
  // A browser that has just been stopped may still be writing to its
  // profile (Firefox's telemetry store, for one), so that a removal finds
  // new files in a folder it has emptied (ENOTEMPTY): it is tried again.
  const removeProfile = () => rm(profile, {recursive: true, force: true, maxRetries: 10});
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
    // The start's own failure is the reason, whatever the removal meets.
    await removeProfile().catch(() => {});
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
  const inputs = new PersonsInputs();
  return {
    newTab: () => within(kCallSeconds, `${kEngine} to open a tab`,
        () => PuppeteerTab.open(browser, colorScheme, inputs)),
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

// A person's input, in Chromium and Firefox: it goes to the tab in front,
// as a person clicks and types in the tab they look at, and a tab behind is
// brought to the front first (a click in a Chromium tab behind, a hidden
// page, was seen never to end, while keys reached it). The inputs of
// one browser's tabs take turns, so that none is made in a tab another
// input has just put behind; each is held to its own bound, and waits for
// its turn as long as the inputs before it take.
class PersonsInputs {
  constructor() {
    this.front = null;  // the page in front, where known
    this.turns = Promise.resolve();
  }

  // A tab just opened is in front.
  opened(page) {
    this.front = page;
  }

  closed(page) {
    if (this.front === page) {
      this.front = null;
    }
  }

  // work() once `page` is in front and the inputs before have ended;
  // `call(work)` bounds it.
  inFront(page, call, work) {
    const turn = this.turns.then(() => call(async () => {
      if (this.front !== page) {
        this.front = null;
        await page.bringToFront();
        this.front = page;
      }
      return work();
    }));
    this.turns = turn.catch(() => {});
    return turn;
  }
}

// Chromium and Firefox: each call bounded, with what it was for.
class PuppeteerTab {
  static async open(browser, colorScheme, inputs) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    inputs.opened(page);
    const tab = new PuppeteerTab(context, page, inputs);
    if (kEngine === 'chromium') {
      const cdp = await page.createCDPSession();
      tab.cdp = {send: (method, parameters) => tab.#call(`answer ${method} over DevTools`,
          () => cdp.send(method, parameters))};
      await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: colorScheme}]);
    }
    return tab;
  }

  constructor(context, page, inputs) {
    this.context = context;
    this.page = page;
    this.inputs = inputs;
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

  #input(what, work) {
    return this.inputs.inFront(this.page, (inFront) => this.#call(what, inFront), work);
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
    return this.#input(`press ${brief(keys)}`, () => this.#press(keys));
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
    return this.#input(`click ${selector}`, () => this.page.click(selector));
  }

  // The file at `file` picked in the file field at `selector`, as a
  // person's file chooser would pick it.
  pickFile(selector, file) {
    return this.#call(`pick ${file} in ${selector}`,
        async () => (await this.page.$(selector)).uploadFile(file));
  }

  // A finger's tap where the engine has touch, otherwise a click.
  tap(selector) {
    return kEngine === 'chromium' ?
      this.#input(`tap ${selector}`, () => this.page.tap(selector)) : this.click(selector);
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
    this.inputs.opened(page);
    const tab = new PuppeteerTab(this.context, page, this.inputs);
    tab.close = () => {
      this.inputs.closed(page);
      return tab.#call('close the second tab', () => page.close());
    };
    return tab;
  }

  // The tab, with the second tabs of its profile.
  close() {
    if (this.inputs.front?.browserContext() === this.context) {
      this.inputs.closed(this.inputs.front);
    }
    return this.#call('close the tab', () => this.context.close());
  }
}

// WebKit: WebKitWebDriver, spoken to through selenium-webdriver's W3C
// client. The driver is started here, not by selenium, for the
// environment it hands each MiniBrowser and for its standard error; it,
// its MiniBrowsers and their processes are a process group of their own,
// ended together.
class WebKitDriver {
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
    const driver = new WebKitDriver(`http://127.0.0.1:${port}`, child, settings);
    const aborted = new Promise((resolve) => {
      signal.addEventListener('abort', resolve, {once: true});
    });
    aborted.then(() => driver.close().catch(() => {}));
    // Asked every 50 ms until it answers, or ends, or the attempt is over.
    try {
      await waitForServer(driver.base, kStartingSeconds * 1000,
          Promise.race([aborted, driver.exit]));
    } catch (error) {
      throw driver.ended ? new Error(`WebKitWebDriver ended before it answered: ${driver.seen()}`) :
        error;
    }
    return driver;
  }

  constructor(base, child, settings) {
    this.base = base;
    this.child = child;
    this.settings = settings;
    // A connection for each request, closed once it is answered, as the
    // driver's own HTTP server expects nothing more of a client.
    this.agent = new http.Agent({keepAlive: false});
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

  // What work() gives, or a failure as soon as the driver has ended.
  unlessEnded(what, work) {
    return Promise.race([work(), this.exit.then(() => {
      throw new Error(`${what}: ${this.seen()}`);
    })]);
  }

  // One command of a tab, bounded by `seconds`.
  command(what, work, seconds = kCallSeconds) {
    return within(seconds, `WebKitWebDriver to ${what}`, () => this.unlessEnded(what, work),
        {seen: () => this.seen()});
  }

  // Each tab is a session of its own: a fresh MiniBrowser, as a context is
  // in the other two engines. The session's own bounds are ours. A
  // MiniBrowser that ends before the driver reaches it leaves the request
  // for the session unanswered, with nothing to tell it has failed: each
  // attempt is bounded by kStartSeconds.
  newTab() {
    return startWithRetries('a WebKit tab (a MiniBrowser)', async () => {
      const session = WebDriver.createSession(new Executor(new HttpClient(this.base, this.agent)),
          {'webkitgtk:browserOptions': {binary: kMiniBrowser, args: ['--automation']},
            'timeouts': {pageLoad: kLoadSeconds * 1000, script: kCallSeconds * 1000}});
      await this.unlessEnded('a new session', () => session.getSession());
      const windows = new SessionWindows(this, session);
      const tab = new WebDriverTab(windows,
          await this.unlessEnded('the first window', () => session.getWindowHandle()));
      windows.current = tab.handle;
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
      this.agent.destroy();
      await rm(this.settings, {recursive: true, force: true});
    }
  }
}

// The tests' names of keys (the DOM's), as WebDriver codes them.
const kWebDriverKeys = {
  Enter: Key.ENTER, Backspace: Key.BACK_SPACE, ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT, Control: Key.CONTROL, Tab: Key.TAB, Home: Key.HOME, End: Key.END,
};

// The windows of one session, a MiniBrowser, which share its storage as a
// person's tabs of one browser do. WebDriver drives one window at a time:
// each command of a window is sent after the session's earlier ones have
// ended, switched to its window first, so that no other window's command
// comes between the switch and it. A command waits for its turn as long
// as the commands before it take, each held to its own bound.
class SessionWindows {
  constructor(driver, session) {
    this.driver = driver;
    this.session = session;
    this.current = null;  // the window the session drives now
    this.quit = false;  // the session ended, and every window with it
    this.turns = Promise.resolve();
  }

  // work(session) in the window `handle`, or, null, in whichever.
  command(handle, what, work, seconds = kCallSeconds) {
    const turn = this.turns.then(() => this.driver.command(what, async () => {
      if (handle !== null && this.current !== handle) {
        this.current = null;
        await this.session.switchTo().window(handle);
        this.current = handle;
      }
      return work(this.session);
    }, seconds));
    this.turns = turn.catch(() => {});
    return turn;
  }
}

class WebDriverTab {
  constructor(windows, handle) {
    this.windows = windows;
    this.handle = handle;
    this.closed = false;
  }

  #command(what, work, seconds) {
    return this.windows.command(this.handle, what, work, seconds);
  }

  goto(url) {
    return this.#command(`load ${url}`, (session) => session.get(url), kLoadSeconds);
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
    const result = await this.#command(`run ${brief(fn)} in the page`,
        (session) => session.executeAsyncScript(script, ...args));
    if (result.error !== undefined) {
      throw new Error(result.error);
    }
    return result.value;
  }

  run(source) {
    return this.#command(`run the driver's script ${brief(source)}`,
        (session) => session.executeScript(source));
  }

  press(...keys) {
    return this.#command(`press ${brief(keys)}`, async (session) => {
      const actions = session.actions({async: true});
      const tap = (value) => actions.keyDown(value).keyUp(value);
      for (const key of keys) {
        if (typeof key === 'string') {
          for (const character of key) {
            tap(character === '\n' ? kWebDriverKeys.Enter : character);
          }
        } else if (key.ctrl) {
          actions.keyDown(kWebDriverKeys.Control);
          tap(key.ctrl);
          actions.keyUp(kWebDriverKeys.Control);
        } else {
          tap(kWebDriverKeys[key.key]);
        }
      }
      await actions.perform();
      await actions.clear();
    });
  }

  insertText(text) {
    return this.evaluate((inserted) => document.execCommand('insertText', false, inserted), text);
  }

  tap(selector) {
    return this.click(selector);
  }

  click(selector) {
    return this.#command(`click ${selector}`,
        (session) => session.findElement(By.css(selector)).click());
  }

  pickFile(selector, file) {
    return this.#command(`pick ${file} in ${selector}`,
        (session) => session.findElement(By.css(selector)).sendKeys(file));
  }

  // The window is sized so that the page's viewport gets the size asked
  // for; the window manager-less X server applies it when it will.
  async setViewport({width, height}) {
    const viewport = () => this.evaluate(() => [window.innerWidth, window.innerHeight]);
    let seen = await viewport();
    if (seen[0] !== width || seen[1] !== height) {
      await this.#command(`size the window for a viewport of ${width} by ${height}`,
          async (session) => {
            const browserWindow = session.manage().window();
            const outer = await browserWindow.getRect();
            await browserWindow.setRect({width: outer.width + width - seen[0],
              height: outer.height + height - seen[1]});
          });
    }
    await waitUntilTrue(`the viewport to be ${width} by ${height}`, async () => {
      seen = await viewport();
      return seen[0] === width && seen[1] === height;
    }, {seen: () => `${seen[0]} by ${seen[1]}`});
  }

  async screenshot(file) {
    const picture = await this.#command(`take a screenshot as ${file}`,
        (session) => session.takeScreenshot());
    await writeFile(file, Buffer.from(picture, 'base64'));
  }

  problems() {
    return [];
  }

  // Another window of this one's MiniBrowser, which shares its storage, as
  // a person's second tab of the page does. A window, not a tab: a second
  // tab stays hidden, drawing no frame, even while WebDriver drives it, and
  // nothing brings it to the front, where a person's input would go; two
  // windows are both shown, as a person's two windows side by side are.
  // Closing it closes only it.
  async sibling() {
    const {windows} = this;
    const handle = await this.#command('open a second window', async (session) => {
      await session.switchTo().newWindow('window');
      windows.current = await session.getWindowHandle();
      return windows.current;
    });
    const tab = new WebDriverTab(windows, handle);
    tab.close = async () => {
      if (!tab.closed && !windows.quit) {
        tab.closed = true;
        await tab.#command('close the second window', async (session) => {
          await session.close();
          windows.current = null;
        });
      }
    };
    return tab;
  }

  // The session ended, with every window of it.
  async close() {
    if (!this.closed) {
      this.closed = true;
      this.windows.quit = true;
      await this.windows.command(null, 'close the tab', (session) => session.quit());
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
