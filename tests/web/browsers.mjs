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
// the engine tells them) and close(). Chromium's tabs also have cdp, the
// DevTools session, for composition and touch.

import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {mkdtemp, rm, writeFile} from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const kEngine = process.env.QUORVANE_BROWSER ?? 'chromium';

// Chromium on a machine whose network is closed: nothing of its own may go
// out, or it waits on connections that are refused.
const kChromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

const kMiniBrowser = process.env.QUORVANE_MINIBROWSER ??
    '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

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
  const profile = await mkdtemp(path.join(os.tmpdir(), `quorvane-${kEngine}-`));
  const cleanUp = () => rm(profile, {recursive: true, force: true});
  if (kEngine === 'webkit') {
    const driver = await WebDriver.start(colorScheme === 'dark' ? {GTK_THEME: 'Adwaita:dark'} : {});
    return {
      newTab: () => driver.newTab(),
      close: async () => {
        await driver.close();
        await cleanUp();
      },
    };
  }
  const browser = kEngine === 'firefox' ?
    await puppeteer.launch({browser: 'firefox', executablePath: process.env.QUORVANE_FIREFOX ??
          '/usr/bin/firefox-esr', headless: true, userDataDir: profile, extraPrefsFirefox: {
        'layout.css.prefers-color-scheme.content-override': kFirefoxSchemes[colorScheme]}}) :
    await puppeteer.launch({executablePath: process.env.QUORVANE_CHROMIUM ?? '/usr/bin/chromium',
      headless: true, args: [...kChromiumFlags, `--user-data-dir=${profile}`]});
  return {
    newTab: async () => PuppeteerTab.open(browser, colorScheme),
    close: async () => {
      await browser.close();
      await cleanUp();
    },
  };
}

// Chromium and Firefox.
class PuppeteerTab {
  static async open(browser, colorScheme) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const tab = new PuppeteerTab(context, page);
    if (kEngine === 'chromium') {
      tab.cdp = await page.createCDPSession();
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

  goto(url) {
    return this.page.goto(url, {waitUntil: 'load'});
  }

  // Runs before any of the page's own scripts, on every load.
  beforeEachLoad(fn, ...args) {
    return this.page.evaluateOnNewDocument(fn, ...args);
  }

  evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  // Runs a script's source in the page as the driver's, not the page's.
  run(source) {
    return this.page.evaluate(source);
  }

  async press(...keys) {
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

  async insertText(text) {
    if (kEngine === 'chromium') {
      await this.cdp.send('Input.insertText', {text});
    } else {
      await this.page.evaluate((inserted) => document.execCommand('insertText', false, inserted),
          text);
    }
  }

  click(selector) {
    return this.page.click(selector);
  }

  // A finger's tap where the engine has touch, otherwise a click.
  tap(selector) {
    return kEngine === 'chromium' ? this.page.tap(selector) : this.page.click(selector);
  }

  async setViewport({width, height, mobile = false}) {
    await this.page.setViewport(kEngine === 'chromium' ?
      {width, height, isMobile: mobile, hasTouch: mobile, deviceScaleFactor: mobile ? 2 : 1} :
      {width, height});
  }

  screenshot(file) {
    return this.page.screenshot({path: file});
  }

  problems() {
    return this.logged;
  }

  close() {
    return this.context.close();
  }
}

// WebKit: a WebDriver client of just the commands the tests use.
class WebDriver {
  // `environment` is added to the driver's, and so to each MiniBrowser's.
  static async start(environment) {
    const port = await freePort();
    const child = spawn(process.env.QUORVANE_WEBKITWEBDRIVER ?? 'WebKitWebDriver',
        [`--port=${port}`], {stdio: ['ignore', 'ignore', 'inherit'],
          env: {...process.env, ...environment}});
    const driver = new WebDriver(`http://127.0.0.1:${port}`, child);
    for (let attempt = 0; ; ++attempt) {
      try {
        await driver.call('GET', '/status');
        return driver;
      } catch (error) {
        if (attempt === 100) {
          child.kill();
          throw error;
        }
        await sleep(50);
      }
    }
  }

  constructor(base, child) {
    this.base = base;
    this.child = child;
    this.tabs = [];
  }

  async call(method, url, body) {
    const response = await fetch(this.base + url, {method,
      headers: {'Content-Type': 'application/json'}, body: body && JSON.stringify(body)});
    const reply = await response.json();
    if (!response.ok) {
      throw new Error(`WebDriver ${method} ${url}: ${JSON.stringify(reply.value)}`);
    }
    return reply.value;
  }

  // Each tab is a session of its own: a fresh browser, as a context is in
  // the other two engines.
  async newTab() {
    const session = await this.call('POST', '/session', {capabilities: {alwaysMatch: {
      'webkitgtk:browserOptions': {binary: kMiniBrowser, args: ['--automation']}}}});
    const tab = new WebDriverTab(this, `/session/${session.sessionId}`);
    this.tabs.push(tab);
    return tab;
  }

  async close() {
    await Promise.allSettled(this.tabs.map((tab) => tab.close()));
    this.child.kill();
  }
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

  call(method, url, body) {
    return this.driver.call(method, this.session + url, body);
  }

  goto(url) {
    return this.call('POST', '/url', {url});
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

  // The window is sized so that the page's viewport gets the size asked for.
  async setViewport({width, height}) {
    for (let attempt = 0; attempt < 3; ++attempt) {
      const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
      const outer = await this.call('GET', '/window/rect');
      if (inner[0] === width && inner[1] === height) {
        return;
      }
      await this.call('POST', '/window/rect', {width: outer.width + width - inner[0],
        height: outer.height + height - inner[1]});
    }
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

function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  await new Promise((resolve) => server.close(resolve));
  assert.ok(port > 0);
  return port;
}
