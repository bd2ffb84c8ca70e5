// SPDX-License-Identifier: MIT

// Sessions typed into the page key by key, with the line editing a
// terminal gives: the bytes the program reads, and so everything it
// writes, are those of the same session piped into the native binary.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {assertOutputs, kBackspace, kEndOfInput, kRepeatQuestion, openPage, press,
  saveScreenshot, screen, browserForTheseTests, timePause, transcript, waitForEnd, waitForStdout} from './page_harness.mjs';

const chromium = browserForTheseTests();

test('a typed session with Backspace edits and a non-ASCII name, then the five-second pause',
    {timeout: 60000}, async (t) => {
      const expected = await transcript('typed_session');
      const {page, finish} = await openPage(chromium.browser);
      assert.ok(await page.evaluate(
          () => document.activeElement.classList.contains('xterm-helper-textarea')),
      'the keyboard focus is in the terminal');

      // Zoé€, two Backspaces (a three-byte and a two-byte character), then ë.
      await press(page, 'Zoé€', kBackspace, kBackspace, 'ë\n');
      await press(page, 'y\n', '33', kBackspace, '\n', 'n\n', 'nx', kBackspace, '\n');
      await press(page, 'y\n', '2\n');
      await waitForStdout(page, kRepeatQuestion);
      const pause = await timePause(page);
      await press(page, 'n\n');

      assertOutputs(await waitForEnd(page), expected);
      const seconds = await pause();
      t.diagnostic(`paused for ${seconds.toFixed(3)} s`);
      assert.ok(seconds >= 4.99 && seconds < 5.5, `paused for ${seconds} s`);

      const shown = await screen(page);
      assert.match(shown, /^Please tell me your name:\nZoë$/m, 'the edited name is echoed');
      assert.match(shown, /^Zoë, your hourly carbon emissions is 95.2 gCO2e.$/m);
      assert.match(shown, /has ended, exit status 0/);
      await saveScreenshot(page);
      await finish();
    });

test('an invalid reply and hours out of range, some lines handed over in two parts with Ctrl+D',
    {timeout: 60000}, async () => {
      const expected = await transcript('invalid_replies');
      const {page, finish} = await openPage(chromium.browser);
      // Ctrl+D after text hands that text over without a line feed; the
      // line goes on with what follows.
      await press(page, 'Tester\n', 'may', kEndOfInput, 'be\n', 'y\n', '2', kEndOfInput, '5\n');
      await press(page, '0\n', 'abc\n', '3\n', 'n\n', 'n\n', 'y\n', '2\n', 'n\n');
      assertOutputs(await waitForEnd(page), expected);
      await finish();
    });
