// SPDX-License-Identifier: MIT

// The ends of a run in the page: the end of input at the first and at the
// last question, the keyboard interrupt, and starting again afterwards.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {assertOutputs, kEndOfInput, kFarewell, kInterrupt, kNameQuestion, kRepeatQuestion, openPage,
  press, screen, browserForTheseTests, state, timePause, transcript, waitForEnd, waitForStdout} from
  './page_harness.mjs';

const chromium = browserForTheseTests();

test('Ctrl+D on an empty line at the name question ends the input: the failure report, 101',
    {timeout: 60000}, async () => {
      const expected = await transcript('end_at_name');
      const {page, finish} = await openPage(chromium.browser);
      await press(page, kEndOfInput);
      assertOutputs(await waitForEnd(page), expected);
      const shown = await screen(page);
      assert.match(shown, /^thread 'main' panicked at src\/main:40:42:$/m, 'standard error is shown');
      assert.match(shown, /was unable to get your name.*exit status 101/s);
      await finish();
    });

test('Ctrl+D at the repeat question is a normal end: the farewell, the pause, 0',
    {timeout: 60000}, async () => {
      const expected = await transcript('end_at_repeat');
      const {page, finish} = await openPage(chromium.browser);
      await press(page, expected.input);
      await waitForStdout(page, kRepeatQuestion);
      await press(page, kEndOfInput);
      assertOutputs(await waitForEnd(page), expected);
      await finish();
    });

test('Ctrl+C ends the program at once, with no report, also during the pause',
    {timeout: 60000}, async () => {
      const {page, finish} = await openPage(chromium.browser);
      await press(page, 'Tester\n', 'y\n');
      await waitForStdout(page, 'in a day?\n');
      const before = await state(page);
      await press(page, '1', kInterrupt, '2');
      const ended = await waitForEnd(page, 5000);
      assert.equal(ended.exitStatus, 130);
      assert.equal(ended.stderr, '');
      assert.equal(ended.stdout, before.stdout, 'nothing more is written');
      assert.match(await screen(page), /^1\^C$/m);

      // A new run from Enter; this one is interrupted in the five-second pause.
      await press(page, '\n');
      await waitForStdout(page, kNameQuestion);
      const pause = await timePause(page);
      await press(page, 'Tester\n', 'n\nn\nn\nn\n', 'n\n');
      await waitForStdout(page, kFarewell);
      await press(page, kInterrupt);
      const interrupted = await waitForEnd(page);
      assert.ok(await pause() < 4, 'the pause is not waited out');
      assert.equal(interrupted.exitStatus, 130);
      assert.equal(interrupted.stderr, '');
      await finish();
    });

test('after the end the page starts again, from the button or from Enter, each run afresh',
    {timeout: 60000}, async () => {
      const atName = await transcript('end_at_name');
      const typed = await transcript('typed_session');
      const {page, finish} = await openPage(chromium.browser);
      await press(page, kEndOfInput);
      assertOutputs(await waitForEnd(page), atName);
      assert.equal(await page.$eval('#status', (status) => status.textContent),
          'Quorvane has ended with exit status 101.');

      await page.click('#again');
      await waitForStdout(page, kNameQuestion);
      assert.deepEqual(await state(page),
          {stdout: atName.stdout, stderr: '', exitStatus: null}, 'a fresh run');
      assert.ok(await page.$eval('#again', (button) => button.hidden));
      assert.ok(await page.evaluate(
          () => document.activeElement.classList.contains('xterm-helper-textarea')),
      'the keyboard focus is back in the terminal');
      await press(page, kEndOfInput);
      assertOutputs(await waitForEnd(page), atName);

      await press(page, 'typed ahead is dropped', '\n');
      await waitForStdout(page, kNameQuestion);
      await press(page, typed.input);
      assertOutputs(await waitForEnd(page), typed);
      await finish();
    });
