// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The result, kept: Save, Print and Share appear after a report and once
// the program has ended, not before; Save downloads exactly what the
// program wrote (standard output, then standard error under its heading)
// as UTF-8, named after the day; Print lays out the transcript with its
// scales and none of the controls; Share is there only where the browser
// can share, and shares the same text. None of them makes a request: each
// test's finish() checks the server saw only the page's own files.

import assert from 'node:assert/strict';
import path from 'node:path';
import {test} from 'node:test';

import {testMilliseconds, waitForValue} from './bounds.mjs';
import {asPrinted, catchDownloads, printedLayout} from './keeping_harness.mjs';
import {assertOutputs, browserForTheseTests, kEndOfInput, kEngine, kNameQuestion, kRepeatQuestion,
  kSessionInBand, openPage, saveScreenshot, state, transcript, waitForEnd, waitForStdout} from
  './page_harness.mjs';

const browser = browserForTheseTests();

// The whole page where the driver can take it (puppeteer's engines), else
// what the window shows.
async function screenshotWhole(tab, name) {
  if (tab.page && process.env.QUORVANE_SCREENSHOTS) {
    await tab.page.screenshot({path: path.join(process.env.QUORVANE_SCREENSHOTS, `${name}.png`),
      fullPage: true});
  } else {
    await saveScreenshot(tab, name);
  }
}

const kHeading = 'Standard error:';
const keepShown = (tab) => tab.evaluate(() => !document.getElementById('save-print-share').hidden);
// The page's date, as the file is named, before and after a save: a save
// at midnight may take either.
const pageDate = (tab) => tab.evaluate(() => {
  const now = new Date();
  const two = (number) => String(number).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
});

async function saved(tab, downloads) {
  const before = await pageDate(tab);
  await tab.click('#save');
  const file = await downloads.next();
  const after = await pageDate(tab);
  assert.ok([`quorvane-${before}.txt`, `quorvane-${after}.txt`].includes(file.name),
      `named after the day: ${file.name}`);
  if (file.type !== undefined) {
    assert.equal(file.type, 'text/plain;charset=utf-8');
  }
  return file.bytes;
}

test(`${kEngine}: Save downloads standard output as written, after a report and at the end; ` +
    'then standard error under its heading', {timeout: testMilliseconds()}, async (t) => {
  const typed = await transcript('typed_session');
  const atName = await transcript('end_at_name');
  const {tab, finish} = await openPage(browser.browser);
  const downloads = await catchDownloads(tab);
  t.diagnostic(`${kEngine}: ${downloads.how}`);
  try {
    assert.equal(await keepShown(tab), false, 'nothing to keep before a report');
    const [name, ...rest] = typed.input.split('\n');
    await tab.press(`${name}\n`, rest.slice(0, -2).join('\n'), '\n');
    await waitForStdout(tab, kRepeatQuestion);
    assert.equal(await keepShown(tab), true, 'after the report');
    const afterReport = await saved(tab, downloads);
    assert.ok(afterReport.equals(Buffer.from((await state(tab)).stdout, 'utf8')),
        'what the program has written so far, byte for byte');

    await tab.press(`${rest.at(-2)}\n`);
    assertOutputs(await waitForEnd(tab), typed);
    const atEnd = await saved(tab, downloads);
    assert.ok(atEnd.equals(Buffer.from(typed.stdout, 'utf8')), 'the whole of standard output');
    assert.ok(atEnd.includes(Buffer.from('Zoë', 'utf8')), 'as UTF-8');

    // A fresh run: nothing to keep until it reports or ends; this one ends
    // in a failure report on standard error.
    await tab.press('\n');
    await waitForStdout(tab, kNameQuestion);
    assert.equal(await keepShown(tab), false, 'a new run has nothing to keep yet');
    await tab.press(kEndOfInput);
    assertOutputs(await waitForEnd(tab), atName);
    assert.equal(await keepShown(tab), true, 'once the program has ended');
    const withError = (await saved(tab, downloads)).toString('utf8');
    assert.equal(withError, `${atName.stdout}\n${kHeading}\n${atName.stderr}`);
  } finally {
    await downloads.close();
  }
  await finish();
});

test(`${kEngine}: printed, the page is the transcript with its scales, without the controls`,
    {timeout: testMilliseconds()}, async () => {
      const {tab, finish} = await openPage(browser.browser, {viewport: {width: 800, height: 600}});
      await tab.press(kSessionInBand.around.input, 'y\n', kSessionInBand.above.input);
      await waitForStdout(tab, kRepeatQuestion);
      const onScreen = await tab.evaluate(printedLayout);
      assert.ok(onScreen.transcriptCut > 0, 'on screen the transcript scrolls');
      assert.ok(onScreen.controls.includes('reply') && onScreen.controls.includes('save'));

      const print = await asPrinted(tab);
      assert.ok(print.count >= 1, 'the page has print rules');
      const printed = await tab.evaluate(printedLayout);
      await screenshotWhole(tab, `web-page-print-${kEngine}`);
      await print.undo();
      assert.deepEqual(printed.controls, [], 'no control is printed');
      assert.equal(printed.methodShown, false);
      assert.ok(printed.transcriptShown);
      assert.ok(printed.transcriptCut <= 1, 'the whole transcript, not a scrolling box of it');
      assert.equal(printed.figuresShown, 2, 'both scales');
      assert.equal(printed.background, 'rgb(255, 255, 255)', 'on white');

      if (kEngine === 'chromium') {
        // Chromium's own print media gives the same.
        await tab.page.emulateMediaType('print');
        const emulated = await tab.evaluate(printedLayout);
        await tab.page.emulateMediaType(null);
        assert.deepEqual(emulated, printed);
      }
      // The button opens the browser's printing, and nothing else.
      await tab.evaluate(() => {
        window.printed = 0;
        window.print = () => {
          window.printed += 1;
        };
      });
      await tab.click('#print');
      assert.equal(await tab.evaluate(() => window.printed), 1);
      await finish();
    });

test(`${kEngine}: Share is there only where the browser can share`, {timeout: testMilliseconds()},
    async () => {
      const {tab, finish} = await openPage(browser.browser);
      const canShare = await tab.evaluate(() => typeof navigator.share === 'function');
      await tab.press(kEndOfInput);
      await waitForEnd(tab);
      const shown = await tab.evaluate(() => ({keep: !document.getElementById('save-print-share').hidden,
        share: !document.getElementById('share').hidden}));
      assert.deepEqual(shown, {keep: true, share: canShare});
      await finish();
    });

test(`${kEngine}: with navigator.share, as on a phone, Share shares the saved text`,
    {skip: kEngine === 'webkit' && 'WebKit\'s driver cannot run a script before the page\'s',
      timeout: testMilliseconds()}, async () => {
      const atName = await transcript('end_at_name');
      const {tab, finish} = await openPage(browser.browser, {beforeLoad: () => {
        window.shared = [];
        navigator.share = (data) => {
          window.shared.push(data);
          return Promise.resolve();
        };
      }});
      assert.equal(await keepShown(tab), false, 'not before there is something to share');
      await tab.press(kEndOfInput);
      await waitForEnd(tab);
      await tab.click('#share');
      const shared = await waitForValue('navigator.share to be called',
          () => tab.evaluate(() => window.shared[0]));
      assert.deepEqual(shared, {title: 'Quorvane',
        text: `${atName.stdout}\n${kHeading}\n${atName.stderr}`});
      await finish();
    });
