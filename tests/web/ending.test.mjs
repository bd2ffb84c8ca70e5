// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The ends of a run in the page, by keys and by the buttons a touch screen
// needs: the end of input at the first and at the last question, Stop (the
// keyboard interrupt), a copy that must not stop anything, and starting
// again afterwards.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {assertOutputs, browserForTheseTests, fieldText, kCopy, kEndOfInput, kEngine, kFarewell,
  kInterrupt, kNameQuestion, kPauseShortest, kRepeatQuestion, openPage, shown, state, timePause,
  transcript, waitForEnd, waitForStdout} from './page_harness.mjs';

const browser = browserForTheseTests();

test(`${kEngine}: the end of input at the name question, by Ctrl+D and by the button: the ` +
    'failure report, 101', async () => {
  const expected = await transcript('end_at_name');
  for (const how of ['key', 'button']) {
    const {tab, finish} = await openPage(browser.browser);
    if (how === 'key') {
      await tab.press(kEndOfInput);
    } else {
      await tab.click('#end-of-input');
      assert.equal(await tab.evaluate(() => document.activeElement.id), 'reply',
          'the keyboard goes back to the field');
    }
    assertOutputs(await waitForEnd(tab), expected);
    const text = await shown(tab);
    const heading = expected.stderr.slice(0, expected.stderr.indexOf('\n') + 1);
    assert.ok(text.includes(`Error output:${heading}`), 'standard error is shown under its label');
    assert.equal(await tab.evaluate(() => {
      const error = document.querySelector('#transcript .stderr');
      return error.textContent.slice(error.firstChild.textContent.length);
    }), expected.stderr, 'and all of it is there');
    assert.match(text, /was unable to get your name.*exit status 101/s);
    await finish();
  }
});

test(`${kEngine}: Ctrl+D at the repeat question is a normal end: the farewell, the pause, 0; ` +
    'the browser\'s own Ctrl+D does not fire', async () => {
  const expected = await transcript('end_at_repeat');
  const {tab, finish} = await openPage(browser.browser);
  await tab.evaluate(() => {
    window.shortcutsLeft = [];
    window.addEventListener('keydown', (event) => {
      if (event.ctrlKey && event.key !== 'Control') {
        window.shortcutsLeft.push(`${event.key}:${event.defaultPrevented}`);
      }
    });
  });
  await tab.press(expected.input);
  await waitForStdout(tab, kRepeatQuestion);
  await tab.press(kEndOfInput);
  assertOutputs(await waitForEnd(tab), expected);
  assert.deepEqual(await tab.evaluate(() => window.shortcutsLeft), ['d:true'],
      'the page took Ctrl+D for itself');
  await finish();
});

test(`${kEngine}: Stop, by Ctrl+C and by the button, ends the program at once with no report, ` +
    'also during the pause', async (t) => {
  const {tab, finish} = await openPage(browser.browser);
  for (const how of ['key', 'button']) {
    await tab.press('Tester\n', 'y\n');
    await waitForStdout(tab, 'in a day?\n');
    const before = await state(tab);
    await tab.press('1');
    if (how === 'key') {
      await tab.press(kInterrupt);
    } else {
      await tab.click('#stop');
    }
    await tab.press('2');
    // At once: it has ended by the time the key after it is handled.
    const ended = await state(tab);
    assert.equal(ended.exitStatus, 130);
    assert.equal(ended.stderr, '');
    assert.equal(ended.stdout, before.stdout, 'nothing more is written');
    assert.match(await shown(tab), /^1\^C$/m, 'the dropped line is shown with ^C');
    // A new run from Enter.
    await tab.evaluate(() => {
      document.getElementById('reply').value = '';
    });
    await tab.press('\n');
    await waitForStdout(tab, kNameQuestion);
  }

  // This one is stopped in the five-second pause.
  const pause = await timePause(tab);
  await tab.press('Tester\n', 'n\nn\nn\nn\n', 'n\n');
  await waitForStdout(tab, kFarewell);
  await tab.press(kInterrupt);
  const interrupted = await waitForEnd(tab);
  const seconds = await pause();
  t.diagnostic(`ended ${seconds.toFixed(3)} s after the farewell`);
  assert.ok(seconds < kPauseShortest, `the pause is not waited out: ended after ${seconds} s`);
  assert.equal(interrupted.exitStatus, 130);
  assert.equal(interrupted.stderr, '');
  await finish();
});

test(`${kEngine}: Ctrl+C with text selected copies it and the program goes on`,
    async () => {
      const {tab, finish} = await openPage(browser.browser);
      // In the transcript, as a person selects a line of it.
      await tab.evaluate(() => {
        const transcript = document.getElementById('transcript');
        transcript.focus();
        const range = document.createRange();
        range.selectNodeContents(transcript.querySelector('.stdout'));
        document.getSelection().removeAllRanges();
        document.getSelection().addRange(range);
      });
      await tab.press(kCopy);
      // In the field.
      await tab.evaluate(() => {
        document.getSelection().removeAllRanges();
        document.getElementById('reply').focus();
      });
      await tab.press('Tester');
      await tab.evaluate(() => document.getElementById('reply').select());
      await tab.press(kCopy);
      const now = await state(tab);
      assert.equal(now.exitStatus, null, 'still running');
      assert.equal(await fieldText(tab), 'Tester');
      await tab.press('\n');
      await waitForStdout(tab, 'Laptop? (Y/N)\n');
      await finish();
    });

test(`${kEngine}: on a phone, the buttons do what the keys do: Send, End of input, Stop and ` +
    'Start again', async () => {
  const atName = await transcript('end_at_name');
  const phone = {width: 360, height: 740, mobile: true};
  const {tab, finish} = await openPage(browser.browser, {viewport: phone});
  await tab.press('Tester');
  await tab.tap('#send');
  await waitForStdout(tab, 'Laptop? (Y/N)\n');
  assert.equal(await tab.evaluate(() => document.activeElement.id), 'reply', 'the field keeps the focus');
  await tab.press('y');
  await tab.tap('#send');
  await waitForStdout(tab, 'in a day?\n');
  await tab.press('4');
  await tab.tap('#stop');
  assert.equal((await waitForEnd(tab)).exitStatus, 130);
  assert.match(await shown(tab), /^4\^C$/m);
  await tab.tap('#again');
  await waitForStdout(tab, kNameQuestion);
  await tab.tap('#end-of-input');
  assertOutputs(await waitForEnd(tab), atName);
  await finish();
});

test(`${kEngine}: the buttons are reached with Tab and pressed with Enter`,
    async () => {
      const atName = await transcript('end_at_name');
      const {tab, finish} = await openPage(browser.browser);
      const names = await tab.evaluate(() => [...document.querySelectorAll('#answer button')]
          .map((button) => button.textContent));
      assert.deepEqual(names, ['Send', 'End of input', 'Stop', 'Start again', 'Save', 'Print',
        'Share']);
      await tab.press({key: 'Tab'}, {key: 'Tab'});
      assert.equal(await tab.evaluate(() => document.activeElement.textContent), 'End of input');
      await tab.press('\n');
      assertOutputs(await waitForEnd(tab), atName);
      await finish();
    });

test(`${kEngine}: after the end the page starts again, from the button or from Enter, each ` +
    'run afresh', async () => {
  const atName = await transcript('end_at_name');
  const typed = await transcript('typed_session');
  const {tab, finish} = await openPage(browser.browser);
  await tab.press(kEndOfInput);
  assertOutputs(await waitForEnd(tab), atName);
  assert.equal(await tab.evaluate(() => document.getElementById('status').textContent),
      'Quorvane has ended with exit status 101.');

  await tab.click('#again');
  await waitForStdout(tab, kNameQuestion);
  assert.deepEqual(await state(tab), {stdout: atName.stdout, stderr: '', exitStatus: null},
      'a fresh run');
  assert.ok(await tab.evaluate(() => document.getElementById('again').hidden));
  assert.ok(!(await shown(tab)).includes('Error output'), 'the transcript starts afresh');
  assert.equal(await tab.evaluate(() => document.activeElement.id), 'reply');
  await tab.press(kEndOfInput);
  assertOutputs(await waitForEnd(tab), atName);

  await tab.press('typed ahead is dropped', '\n');
  await waitForStdout(tab, kNameQuestion);
  assert.equal(await fieldText(tab), '');
  await tab.press(typed.input);
  assertOutputs(await waitForEnd(tab), typed);
  await finish();
});
