// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Sessions typed into the page in every way text reaches a field: key by
// key with the field's own editing, inserted without a key (an emoji
// picker, dictation, a phone keyboard's suggestion or autocorrection), and,
// in Chromium, composed through an input method. Whatever the way, the
// bytes the program reads, and so everything it writes, are those of the
// same session piped into the native binary.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {assertOutputs, browserForTheseTests, fieldText, hourlyReport, kBackspace, kEndOfInput,
  kEngine, kLeft, kNameQuestion, kPauseLongest, kPauseShortest, kRepeatQuestion, openPage,
  saveScreenshot, shown, timePause, transcript, waitForEnd, waitForStdout} from
  './page_harness.mjs';

const browser = browserForTheseTests();

test(`${kEngine}: a session typed key by key, edited with Backspace and the arrows, ` +
    'with a non-ASCII name; then the five-second pause', async (t) => {
  const expected = await transcript('typed_session');
  const {tab, finish} = await openPage(browser.browser, {viewport: {width: 1000, height: 760}});
  assert.equal(await tab.evaluate(() => document.activeElement.id), 'reply',
      'the keyboard is in the answer field');
  // A name is typed as the person means it: nothing corrects, capitalises
  // or completes it, and the phone's key says what Enter does.
  assert.deepEqual(await tab.evaluate(() => Object.fromEntries(['autocomplete', 'autocapitalize',
    'autocorrect', 'spellcheck', 'enterkeyhint'].map((name) =>
    [name, document.getElementById('reply').getAttribute(name)]))),
  {autocomplete: 'off', autocapitalize: 'off', autocorrect: 'off', spellcheck: 'false',
    enterkeyhint: 'send'});

  // Zoé€, two Backspaces (a three-byte and a two-byte character), then Zë
  // mended in the middle: an o typed after moving left.
  await tab.press('Zoé€', kBackspace, kBackspace, kBackspace, 'ë', kLeft, 'o', '\n');
  await tab.press('y\n', '33', kBackspace, '\n', 'n\n', 'nx', kBackspace, '\n');
  await tab.press('y\n', '2\n');
  await waitForStdout(tab, kRepeatQuestion);
  const pause = await timePause(tab);
  await tab.press('n\n');

  assertOutputs(await waitForEnd(tab), expected);
  const seconds = await pause();
  t.diagnostic(`paused for ${seconds.toFixed(3)} s`);
  assert.ok(seconds >= kPauseShortest && seconds < kPauseLongest, `paused for ${seconds} s`);

  const text = await shown(tab);
  const report = hourlyReport(expected);
  assert.ok(text.includes(`${kNameQuestion}${report.name}\n`), 'the line is echoed as handed over');
  assert.ok(text.split('\n').includes(report.line), `the report's line, ${report.line}`);
  assert.match(text, /has ended, exit status 0/);
  assert.equal(await fieldText(tab), '');
  if (kEngine === 'chromium') {
    await saveScreenshot(tab, 'web-page');
  }
  await finish();
});

// The typed session's replies, each put into the field by `enter`.
async function replyEachLine(tab, input, enter) {
  for (const line of input.split('\n').slice(0, -1)) {
    await enter(line);
    assert.equal(await fieldText(tab), line.replace(/\n/g, ''));
    await tab.press('\n');
  }
}

test(`${kEngine}: the same replies inserted without a key, and one corrected as autocorrect ` +
    'corrects a word', async () => {
  const expected = await transcript('typed_session');
  const {tab, finish} = await openPage(browser.browser);
  const [name, first, ...rest] = expected.input.split('\n');
  await replyEachLine(tab, `${name}\n`, (line) => tab.insertText(line));
  // "yse" typed, then the word selected and replaced by the correction.
  await tab.press('yse');
  await tab.evaluate(() => document.getElementById('reply').setSelectionRange(0, 3));
  await tab.insertText(first);
  await tab.press('\n');
  await replyEachLine(tab, rest.join('\n'), (line) => tab.insertText(line));
  assertOutputs(await waitForEnd(tab), expected);
  await finish();
});

test(`${kEngine}: an emoji name, typed as one key and inserted, arrives whole`,
    async () => {
      const expected = await transcript('emoji_name');
      for (const enter of ['key', 'inserted']) {
        const {tab, finish} = await openPage(browser.browser);
        const [name, ...rest] = expected.input.split('\n');
        if (enter === 'key') {
          await tab.press(name);
        } else {
          await tab.insertText(name);
        }
        assert.equal(await fieldText(tab), name, `typed as ${enter}`);
        await tab.press('\n', rest.join('\n'));
        assertOutputs(await waitForEnd(tab), expected);
        await finish();
      }
    });

test(`${kEngine}: an invalid reply and hours out of range, some lines handed over in two ` +
    'parts with Ctrl+D', async () => {
  const expected = await transcript('invalid_replies');
  const {tab, finish} = await openPage(browser.browser);
  // Ctrl+D after text hands that text over without a line feed; the line
  // goes on with what follows.
  await tab.press('Tester\n', 'may', kEndOfInput, 'be\n', 'y\n', '2', kEndOfInput, '5\n');
  await tab.press('0\n', 'abc\n', '3\n', 'n\n', 'n\n', 'y\n', '2\n', 'n\n');
  assertOutputs(await waitForEnd(tab), expected);
  assert.match(await shown(tab), /^maybe$/m, 'both parts are echoed on one line');
  await finish();
});

test(`${kEngine}: a composition confirmed with Enter hands over nothing until Enter comes again`,
    {skip: kEngine !== 'chromium' && 'an input method is driven through Chromium\'s protocol'},
    async () => {
      const expected = await transcript('typed_session');
      const {tab, finish} = await openPage(browser.browser);
      const [name, ...rest] = expected.input.split('\n');
      // Zoë composed as an input method composes it: the text grows under
      // composition, then Enter confirms it.
      for (const composed of ['Z', 'Zo', 'Zoe', 'Zoë']) {
        await tab.cdp.send('Input.imeSetComposition',
            {text: composed, selectionStart: composed.length, selectionEnd: composed.length});
      }
      await tab.press('\n');
      await tab.cdp.send('Input.insertText', {text: name});
      assert.equal(await fieldText(tab), name, 'the composition is confirmed');
      assert.ok(!(await tab.evaluate(() => window.quorvane.stdout.includes('Laptop'))),
          'nothing was handed over yet');
      await tab.press('\n');
      for (const line of rest.slice(0, -1)) {
        await tab.cdp.send('Input.imeSetComposition',
            {text: line, selectionStart: line.length, selectionEnd: line.length});
        await tab.cdp.send('Input.insertText', {text: line});
        await tab.press('\n');
      }
      assertOutputs(await waitForEnd(tab), expected);
      await finish();
    });
