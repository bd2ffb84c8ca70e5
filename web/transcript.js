// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The transcript: everything the program writes and every line the person
// hands over, in order, as text. It wraps at the screen's width and only
// ever scrolls up and down. Each stretch of one kind (the program's
// standard output, its standard error, what was typed, the page's own
// notes) is a span of its own, and text only ever enters as a text node,
// so a name such as <i>Ben</i> shows exactly as it was typed.

export class Transcript {
  // Standard error is told apart by a label that a screen reader reads as
  // well as by its look.
  static kErrorLabel = 'Error output:';

  constructor(element) {
    this.element = element;
    this.last = null;  // the span that text of the same kind goes on in
    this.lastKind = null;
    // The program's opening, put in the page by its build so that the first
    // question shows at first paint: {span, text, written}, while what the
    // program writes agrees with it and it has not written all of it yet.
    const opening = element.querySelector('.stdout');
    this.foretold = opening === null ? null :
      {span: opening, text: opening.textContent, written: 0};
    // Whether the end is in view: true until the person scrolls back.
    this.atEnd = true;
    this.scrollPending = false;
    element.addEventListener('scroll', () => {
      this.atEnd = element.scrollHeight - element.scrollTop - element.clientHeight < 24;
    }, {passive: true});
  }

  // Text the program wrote to `stream`, 'stdout' or 'stderr'.
  write(stream, text) {
    const foretold = this.foretold;
    if (stream === 'stdout' && foretold !== null &&
        foretold.text.startsWith(text, foretold.written)) {
      foretold.written += text.length;
      if (foretold.written === foretold.text.length) {
        this.settle();
      }
      return;
    }
    this.append(stream, text);
  }

  // A line the person handed over, where a terminal's echo would put it.
  echo(text) {
    this.append('typed', text);
  }

  // The page's own word, such as how the program ended.
  note(text) {
    this.append('note', text);
  }

  // Something that is not text, such as a picture of a figure; the next text
  // starts after it.
  insert(node) {
    this.settle();
    this.keepingTheEndInView(() => this.element.append(node));
    this.last = null;
    this.lastKind = null;
  }

  // A run starts: the transcript is emptied, unless it holds only the
  // opening, which the run is about to write.
  clear() {
    if (this.foretold?.written === 0) {
      return;
    }
    this.foretold = null;
    this.element.replaceChildren();
    this.last = null;
    this.lastKind = null;
  }

  // The opening is what the program wrote of it, no more, and text goes on
  // after it as after any other.
  settle() {
    if (this.foretold === null) {
      return;
    }
    const {span, text, written} = this.foretold;
    this.foretold = null;
    if (written === 0) {
      span.remove();
      return;
    }
    if (written < text.length) {
      span.lastChild.data = text.slice(0, written);
    }
    this.last = span;
    this.lastKind = 'stdout';
  }

  append(kind, text) {
    if (text === '') {
      return;
    }
    this.settle();
    this.keepingTheEndInView(() => {
      if (this.lastKind !== kind) {
        this.last = this.startSpan(kind);
        this.lastKind = kind;
      }
      this.last.lastChild.appendData(text);
    });
  }

  startSpan(kind) {
    const span = document.createElement('span');
    span.className = kind;
    if (kind === 'stderr') {
      const label = document.createElement('span');
      label.className = 'stream-label';
      label.textContent = Transcript.kErrorLabel;
      span.append(label);
    }
    span.append(document.createTextNode(''));
    this.element.append(span);
    return span;
  }

  // New text keeps the end in view, unless the person has scrolled back to
  // read something earlier. The scrolling waits for the next frame, so that
  // many writes in a row lay the page out once, not once each.
  keepingTheEndInView(change) {
    change();
    if (this.scrollPending) {
      return;
    }
    this.scrollPending = true;
    requestAnimationFrame(() => {
      this.scrollPending = false;
      if (this.atEnd) {
        this.element.scrollTop = this.element.scrollHeight;
      }
    });
  }
}
