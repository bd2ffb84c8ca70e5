// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Phone keyboards as they really behave, each replayed as a trace: in
// Chromium with its DevTools input (trusted keys, compositions and
// insertions; an event no input there can make is dispatched), and in
// Firefox and WebKit with dispatched events and the editing command for
// the text. Each must hand over exactly the line the person meant, once:
//   - a suggestion tapped on Android: compositionend with no compositionstart
//     before it, then Enter; the composing state must not stick;
//   - autocorrect at the line's end: "teh" composed, "the" put in, Enter;
//   - a word the keyboard brings back into the field the page has just
//     cleared, alone or in front of the next letter;
//   - Safari's order: compositionend, then Enter with key code 229, which
//     confirms and does not submit; the next plain Enter submits;
//   - an iPad's hardware keyboard, whose Ctrl+C comes with key code 13: it
//     stops the program and hands over nothing.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {testMilliseconds} from './bounds.mjs';
import {browserForTheseTests, kEngine, kNameQuestion, openPage, state, waitForStdout} from
  './page_harness.mjs';

const browser = browserForTheseTests();
const kLaptopQuestion = 'Laptop? (Y/N)\n';
const kHoursQuestion = 'in a day?\n';
const kCtrl = 2;  // DevTools' modifier bit for Control

// The steps of the traces, each done as the engine can.
function steps(tab) {
  const cdp = (method, params) => tab.cdp.send(method, params);
  const inPage = (fn, ...args) => tab.evaluate(fn, ...args);
  // A key event dispatched to the field, with the key code the trace says.
  const dispatchKey = (init, keyCode) => inPage((given, code) => {
    const field = document.getElementById('reply');
    for (const type of ['keydown', 'keyup']) {
      const event = new KeyboardEvent(type, {bubbles: true, cancelable: true, ...given});
      Object.defineProperty(event, 'keyCode', {get: () => code});
      field.dispatchEvent(event);
    }
  }, init, keyCode);
  const dispatchComposition = (type, data) => inPage((kind, text) => {
    document.getElementById('reply').dispatchEvent(new CompositionEvent(kind,
        {bubbles: true, data: text}));
  }, type, data);
  const chromium = kEngine === 'chromium';
  return {
    // Keys typed, ending with a plain Enter when the text ends with '\n'.
    type: (text) => tab.press(text),
    // Text put in by the keyboard with no key: at the caret, or over the
    // field's whole text.
    insert: async (text, {overAll = false} = {}) => {
      if (overAll) {
        await inPage(() => document.getElementById('reply').select());
      }
      await (chromium ? cdp('Input.insertText', {text}) : tab.insertText(text));
    },
    compose: async (text) => {
      if (chromium) {
        await cdp('Input.imeSetComposition', {text, selectionStart: text.length,
          selectionEnd: text.length});
      } else {
        await dispatchComposition('compositionstart', '');
        await inPage((composed) => {
          const field = document.getElementById('reply');
          field.value = composed;
        }, text);
      }
    },
    compositionEnd: (data) => dispatchComposition('compositionend', data),
    // A keyboard ending, in the emptied field, the composition it began
    // before the field was emptied: no input can make this trusted.
    bringBack: (text) => inPage((word) => {
      const field = document.getElementById('reply');
      field.value = word;
      field.dispatchEvent(new InputEvent('input', {bubbles: true, data: word,
        inputType: 'insertCompositionText', isComposing: true}));
      field.dispatchEvent(new CompositionEvent('compositionend', {bubbles: true, data: word}));
    }, text),
    // Enter as Safari reports it right after a composition ends.
    enter229: () => (chromium ?
      cdp('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Enter', code: 'Enter',
        windowsVirtualKeyCode: 229}).then(() => cdp('Input.dispatchKeyEvent',
          {type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 229})) :
      dispatchKey({key: 'Enter', code: 'Enter'}, 229)),
    enter: () => (chromium ? tab.press('\n') : dispatchKey({key: 'Enter', code: 'Enter'}, 13)),
    // The iPad's Ctrl+C: key code 13, and, in Chromium, the carriage return
    // an Enter would type, so that the browser could take it as one.
    iPadInterrupt: () => (chromium ?
      cdp('Input.dispatchKeyEvent', {type: 'keyDown', key: 'c', code: 'KeyC', modifiers: kCtrl,
        windowsVirtualKeyCode: 13, text: '\r', unmodifiedText: '\r'}).then(() =>
        cdp('Input.dispatchKeyEvent', {type: 'keyUp', key: 'c', code: 'KeyC', modifiers: kCtrl,
          windowsVirtualKeyCode: 13})) :
      dispatchKey({key: 'c', code: 'KeyC', ctrlKey: true}, 13)),
  };
}

// What was handed over, as the transcript echoes it, and what is left in
// the field.
const handedOver = (tab) => tab.evaluate(() => ({
  lines: [...document.querySelectorAll('#transcript .typed')].map((span) => span.textContent)
      .join(''),
  field: document.getElementById('reply').value,
}));

const kTraces = [
  {name: 'a suggestion tapped on Android: compositionend without compositionstart, then Enter',
    lines: 'Tester\n', async replay(s) {
      await s.type('Teste');
      await s.insert('Tester', {overAll: true});
      await s.compositionEnd('Tester');
      await s.enter();
    },
    // The composing state did not stick: the next line goes over at once.
    async then(s, tab) {
      await waitForStdout(tab, kLaptopQuestion);
      await s.type('y');
      await s.enter();
      await waitForStdout(tab, kHoursQuestion);
      return 'Tester\ny\n';
    }},
  {name: 'autocorrect at the line\'s end: "teh" composed, "the" put in, Enter', lines: 'the\n',
    async replay(s) {
      await s.compose('teh');
      await s.insert('the', {overAll: kEngine !== 'chromium'});
      if (kEngine !== 'chromium') {
        await s.compositionEnd('the');
      }
      await s.enter();
    }},
  {name: 'a word the keyboard brings back, alone, into the field just cleared', lines: 'Tester\n',
    async replay(s) {
      await s.insert('Tester');
      await s.enter();
      await s.bringBack('Tester');
    },
    async then(s, tab) {
      await waitForStdout(tab, kLaptopQuestion);
      assert.equal((await handedOver(tab)).field, '', 'the word brought back is gone');
      await s.type('y');
      await s.enter();
      await waitForStdout(tab, kHoursQuestion);
      return 'Tester\ny\n';
    }},
  {name: 'a word the keyboard brings back in front of the next letter', lines: 'Tester\n',
    async replay(s) {
      await s.insert('Tester');
      await s.enter();
    },
    async then(s, tab) {
      await waitForStdout(tab, kLaptopQuestion);
      await s.insert('Testery');
      assert.equal((await handedOver(tab)).field, 'y', 'only the new letter is left');
      await s.enter();
      await waitForStdout(tab, kHoursQuestion);
      return 'Tester\ny\n';
    }},
  {name: 'the same answer twice in a row, typed, inserted or composed, is the person\'s',
    lines: 'Tester\n', async replay(s) {
      await s.type('Tester');
      await s.enter();
    },
    async then(s, tab) {
      const ways = [(text) => s.type(text), (text) => s.insert(text),
        (text) => s.compose(text).then(() => s.insert(text, {overAll: kEngine !== 'chromium'}))
            .then(() => (kEngine === 'chromium' ? undefined : s.compositionEnd(text)))];
      const questions = ['Smartphone? (Y/N)\n', 'Headset? (Y/N)\n', 'Wifi? (Y/N)\n'];
      for (const [index, put] of ways.entries()) {
        await put('n');
        await s.enter();
        await waitForStdout(tab, questions[index]);
      }
      return 'Tester\nn\nn\nn\n';
    }},
  {name: 'Safari: compositionend, then Enter with key code 229 confirms; the next Enter submits',
    lines: '', async replay(s) {
      await s.compose('Zoë');
      await s.insert('Zoë', {overAll: kEngine !== 'chromium'});
      await s.compositionEnd('Zoë');
      await s.enter229();
    },
    async then(s, tab) {
      assert.equal((await handedOver(tab)).field, 'Zoë', 'confirmed, still in the field');
      await s.enter();
      await waitForStdout(tab, kLaptopQuestion);
      return 'Zoë\n';
    }},
  {name: 'an iPad\'s Ctrl+C with key code 13 stops the program and hands over nothing',
    lines: 'Te^C\n', async replay(s) {
      await s.type('Te');
      await s.iPadInterrupt();
    }},
];

for (const trace of kTraces) {
  test(`${kEngine}: ${trace.name}`, {timeout: testMilliseconds()}, async () => {
    const {tab, finish} = await openPage(browser.browser);
    const s = steps(tab);
    const before = await state(tab);
    await trace.replay(s, tab);
    let expected = trace.lines;
    if (trace.name.startsWith('an iPad')) {
      const after = await state(tab);
      assert.equal(after.exitStatus, 130, 'stopped, as by Ctrl+C');
      assert.equal(after.stdout, before.stdout, 'nothing read, nothing written');
    } else if (trace.lines !== '') {
      await waitForStdout(tab, kLaptopQuestion);
    }
    if (trace.then) {
      expected = await trace.then(s, tab);
    }
    assert.equal((await handedOver(tab)).lines, expected, 'handed over exactly, once');
    await finish();
  });
}
