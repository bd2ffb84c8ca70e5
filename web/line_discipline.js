// SPDX-License-Identifier: MIT

// The line discipline of a POSIX terminal in canonical mode, between the
// keys typed into the page's terminal and the program's standard input:
// typed characters echo and collect in a line until Enter hands it over.
//
//   Enter                 hands over the line with a line feed
//   Backspace             removes the last character (a whole character,
//                         however many bytes it takes in UTF-8)
//   Ctrl+D                on an empty line: the end of input; after text:
//                         hands over that text without a line feed
//   Ctrl+C                ends the program at once (the keyboard interrupt)
//
// A pasted block arrives as one piece of data and is taken character by
// character, so each of its lines is handed over in turn. Escape sequences
// (arrow and function keys) and other control keys do nothing.
'use strict';

class LineDiscipline {
  // `terminal` has: echo(text), handOver(text), endOfInput(), interrupt().
  constructor(terminal) {
    this.terminal = terminal;
    this.line = [];  // one entry per character (code point)
  }

  receive(data) {
    if (data.startsWith('\x1b')) {
      return;
    }
    for (const character of data) {
      if (!this.take(character)) {
        return;
      }
    }
  }

  // Returns false when nothing after this character is to be taken.
  take(character) {
    const terminal = this.terminal;
    switch (character) {
      case '\r':
      case '\n':
        terminal.echo('\n');
        terminal.handOver(this.takeLine() + '\n');
        return true;
      case '\x7f':
      case '\b':
        if (this.line.length > 0) {
          this.line.pop();
          terminal.echo('\b \b');
        }
        return true;
      case '\x04':
        if (this.line.length === 0) {
          terminal.endOfInput();
        } else {
          terminal.handOver(this.takeLine());
        }
        return true;
      case '\x03':
        this.line = [];
        terminal.echo('^C\n');
        terminal.interrupt();
        return false;
      default:
        if (character < ' ') {
          return true;
        }
        this.line.push(character);
        terminal.echo(character);
        return true;
    }
  }

  takeLine() {
    const text = this.line.join('');
    this.line = [];
    return text;
  }
}

if (typeof module !== 'undefined') {
  module.exports = {LineDiscipline};
}
