// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The answer line: one native text field, which does all the editing itself
// (keys, Backspace and the arrows, an input method's composition, a phone
// keyboard's suggestions, dictation, an emoji picker), and the few keys that
// a terminal gives a meaning of its own:
//
//   Enter, or the phone's Send key   hands over the field's text and a line feed
//   Ctrl+D                           in an empty field: the end of input;
//                                    otherwise hands over the text without a
//                                    line feed
//   Ctrl+C                           ends the program at once, unless text is
//                                    selected: then it copies, as anywhere else
//
// Whatever way text entered the field, what is handed over is the field's
// value when the line ends, so every way gives the same text. Several lines
// pasted or dropped at once are handed over one by one, as a terminal does,
// and what follows the last line break stays in the field.

export class AnswerLine {
  static kLineBreak = /\r\n|\r|\n/;
  // What a keyboard's own insertions are reported as.
  static kKeyboardInput = new Set(['insertText', 'insertCompositionText',
    'insertReplacementText']);

  // `field` is the text field; `program` has handOver(text), endOfInput()
  // and interrupt(), and `echo(text)` shows what was handed over.
  constructor(field, program) {
    this.field = field;
    this.program = program;
    this.composing = false;
    // The line just handed over and cleared from the field, until the next
    // text comes in: {text, composed (a composition has started since)}.
    this.cleared = null;
    field.addEventListener('input', (event) => this.dropBroughtBack(event));
    field.addEventListener('compositionstart', () => {
      this.composing = true;
      if (this.cleared !== null) {
        this.cleared.composed = true;
      }
    });
    field.addEventListener('compositionend', () => {
      this.composing = false;
    });
    field.addEventListener('paste', (event) => {
      this.insertLines(event, event.clipboardData?.getData('text/plain'));
    });
    field.addEventListener('drop', (event) => {
      this.insertLines(event, event.dataTransfer?.getData('text/plain'));
    });
    // Text with line breaks that arrives some other way (a keyboard's or an
    // extension's insertion) would lose its breaks in a one-line field.
    field.addEventListener('beforeinput', (event) => {
      if (event.cancelable && event.inputType === 'insertText') {
        this.insertLines(event, event.data);
      }
    });
  }

  // Enter, or the form's submission (a phone keyboard's Go or Send key, the
  // Send button). During a composition Enter only confirms what is being
  // composed, and must not submit the form either (Safari ends the
  // composition before it reports that Enter, with key code 229). Returns
  // whether the line was handed over.
  enter(event) {
    event.preventDefault();
    if (this.composing || event.isComposing || event.keyCode === 229) {
      return false;
    }
    this.handOver(this.take() + '\n');
    return true;
  }

  // Ctrl+D.
  endLine() {
    const text = this.take();
    if (text === '') {
      this.program.endOfInput();
    } else {
      this.handOver(text);
    }
  }

  // Ctrl+C when nothing is selected: the line is dropped, as a terminal
  // drops it, and shown with the ^C a terminal shows.
  interrupt() {
    this.program.echo(this.take() + '^C\n');
    this.program.interrupt();
  }

  // Whether Ctrl+C is a copy: text is selected in the page, or in the field
  // or any other text control that has the focus.
  static copying() {
    const focused = document.activeElement;
    const inControl = typeof focused?.selectionStart === 'number' &&
        focused.selectionStart !== focused.selectionEnd;
    return inControl || String(document.getSelection() ?? '') !== '';
  }

  take() {
    const text = this.field.value;
    this.field.value = '';
    this.cleared = text === '' ? null : {text, composed: false};
    return text;
  }

  // A phone keyboard may still hold the word it was composing when the page
  // cleared the field, and put it back: alone, ending a composition that
  // began before the field was cleared, or in front of the next letter.
  // That word was handed over already; it must not begin the next answer
  // too. Only the first text into the emptied field is looked at, and only
  // when it comes in one piece, as a keyboard's does; the same word composed
  // afresh, typed or inserted is the person's and stays.
  dropBroughtBack(event) {
    const cleared = this.cleared;
    this.cleared = null;
    const data = event.data ?? '';
    if (cleared === null || !AnswerLine.kKeyboardInput.has(event.inputType) ||
        !data.startsWith(cleared.text) || this.field.value !== data) {
      return;
    }
    const inFront = data.length > cleared.text.length;
    const alone = event.inputType === 'insertCompositionText' && !cleared.composed;
    if (inFront || alone) {
      this.field.value = data.slice(cleared.text.length);
    }
  }

  handOver(text) {
    this.program.echo(text);
    this.program.handOver(text);
  }

  // Puts `text` where the field's selection is. When it holds line breaks,
  // each complete line is handed over in turn, and the rest is left in the
  // field with the caret after it.
  insertLines(event, text) {
    if (typeof text !== 'string' || !AnswerLine.kLineBreak.test(text)) {
      return;
    }
    event.preventDefault();
    const field = this.field;
    const before = field.value.slice(0, field.selectionStart ?? field.value.length);
    const after = field.value.slice(field.selectionEnd ?? field.value.length);
    const lines = (before + text).split(AnswerLine.kLineBreak);
    const rest = lines.pop();
    field.value = '';
    for (const line of lines) {
      this.handOver(line + '\n');
    }
    field.value = rest + after;
    field.setSelectionRange(rest.length, rest.length);
  }
}
