// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// One dialogue with the program in the page: what it writes goes into the
// transcript and window.quorvane, the lines handed over go to its reads,
// and each report it completes is drawn on the scale and handed on, with
// the lines the program read since the report before, each with the
// question it answered. window.quorvane holds what the program has written
// to standard output and standard error so far, as text, and its exit
// status (null while it runs).

import {kProgram} from './program_constants.js';
import {runProgram} from './program.js';
import {ReportReader} from './report_reader.js';
import {drawReport} from './scale.js';

// Exit statuses a shell would report for the two ends that are not the
// program's own: the keyboard interrupt (128 + SIGINT) and a fail-fast stop
// (128 + SIGABRT).
const kInterruptedStatus = 130;
const kFailFastStatus = 134;

const lastLine = (text) => text.slice(text.lastIndexOf('\n', text.length - 2) + 1, -1);

// The hours the program took for each device, from the lines it read for
// one report ({question, text}): a device's hours are what the last line
// read for its hours question gives, the one the question accepted, and 0
// where it was not asked. `calls` reads a line as the program does.
export function hoursFrom(lines, calls) {
  const [start, end] = kProgram.hoursQuestion.map((part) => part.replace(/\n/g, ''));
  return kProgram.devices.map(({name}) => {
    const line = lines.findLast(({question}) => question === start + name + end);
    return line === undefined ? 0 : calls.hoursReply(line.text);
  });
}

// One run of the program, from its first banner to its exit status.
class Dialogue {
  // `page` holds the transcript and the controls; `onReport(report, lines)`
  // is told of each report ({hourly, daily, yearly, name, band}) and the
  // lines read for it; `onEnd()` of the end; `cannotRun(error)` of a
  // program that could not start.
  constructor(page, {onReport, onEnd, cannotRun}) {
    this.page = page;
    this.told = {onReport, onEnd, cannotRun};
    this.state = {stdout: '', stderr: '', exitStatus: null};
    window.quorvane = this.state;
    this.decoders = {stdout: new TextDecoder(), stderr: new TextDecoder()};
    this.reports = new ReportReader();
    this.input = [];  // handed-over text as UTF-8; an empty piece is the end of input
    this.waiting = null;  // the program's read waiting for input: {capacity, resolve}
    this.lines = [];  // the lines read since the last report
    this.reading = null;  // the line being read: {question, pieces}
    this.ended = false;
    this.figures = 0;
  }

  // The program's side of the run (program.js's runProgram).
  handlers() {
    return {
      read: (capacity) => new Promise((resolve) => {
        this.waiting = {capacity, resolve};
        this.serveRead();
      }),
      write: (stream, bytes) => this.ended ||
        this.record(stream, this.decoders[stream].decode(bytes, {stream: true})),
      pause: (milliseconds) => new Promise((resolve) =>
        setTimeout(() => this.ended || resolve(), milliseconds)),
      exit: (status) => this.end(status, 'has ended'),
      failFast: () => this.end(kFailFastStatus, 'stopped at once'),
      cannotStart: (error) => {
        this.ended = true;
        this.told.cannotRun(error);
      },
    };
  }

  showRunning() {
    const {page} = this;
    page.transcript.clear();
    page.status.textContent = 'Quorvane is running.';
    page.status.classList.remove('problem');
    page.again.hidden = true;
    page.endOfInput.hidden = false;
    page.stop.hidden = false;
    page.field.placeholder = '';
    page.field.value = '';
    for (const control of [page.field, page.send, page.endOfInput, page.stop]) {
      control.disabled = false;
    }
  }

  handOver(text) {
    this.input.push(new TextEncoder().encode(text));
    this.serveRead();
  }

  endOfInput() {
    this.input.push(new Uint8Array(0));
    this.serveRead();
  }

  // At most one line a read, so that each line is read after the question
  // it answers has been written.
  serveRead() {
    const {waiting, input} = this;
    if (waiting === null || input.length === 0) {
      return;
    }
    this.waiting = null;
    const next = input[0];
    const lineFeed = next.indexOf(0x0a);
    const size = Math.min(waiting.capacity, lineFeed < 0 ? next.length : lineFeed + 1);
    const piece = next.subarray(0, size);
    if (size < next.length) {
      input[0] = next.subarray(size);
    } else {
      input.shift();
    }
    this.note(piece);
    waiting.resolve(piece);
  }

  // The line the program is reading grows by `piece`, and ends with a line
  // feed or the end of input, as the program's reader ends it.
  note(piece) {
    this.reading ??= {question: lastLine(this.state.stdout), pieces: []};
    const {reading} = this;
    reading.pieces.push(piece);
    const last = piece.at(-1);
    if (piece.length > 0 && last !== 0x0a) {
      return;
    }
    const bytes = new Uint8Array(reading.pieces.reduce((sum, {length}) => sum + length, 0));
    let at = 0;
    for (const part of reading.pieces) {
      bytes.set(part, at);
      at += part.length;
    }
    const text = new TextDecoder().decode(last === 0x0a ? bytes.subarray(0, -1) : bytes);
    this.lines.push({question: reading.question, text});
    this.reading = null;
  }

  // Text the program wrote, into window.quorvane and the transcript, with
  // the figure of any report it completes.
  record(stream, text) {
    const {page, state} = this;
    page.transcript.write(stream, text);
    state[stream] += text;
    if (stream !== 'stdout') {
      return;
    }
    for (const report of this.reports.completed(state.stdout)) {
      page.transcript.insert(drawReport(report, `figure-${++this.figures}`));
      this.told.onReport(report, this.lines.splice(0));
    }
  }

  end(status, how) {
    if (this.ended) {
      return;
    }
    this.ended = true;
    for (const stream of ['stdout', 'stderr']) {
      this.record(stream, this.decoders[stream].decode());
    }
    const {page} = this;
    this.state.exitStatus = status;
    page.status.textContent = `Quorvane ${how} with exit status ${status}.`;
    page.transcript.note(`\n[${how}, exit status ${status}: press Enter to start again]`);
    page.endOfInput.hidden = true;
    page.stop.hidden = true;
    page.again.hidden = false;
    page.field.placeholder = 'Press Enter to start again';
    this.told.onEnd();
  }

  interrupt() {
    this.end(kInterruptedStatus, 'was interrupted');
  }
}

// Starts a run of the compiled `program` in `page`; gives the dialogue,
// which takes the person's lines (handOver, endOfInput, interrupt) and
// tells whether it has ended.
export function startDialogue(program, page, told) {
  const dialogue = new Dialogue(page, told);
  dialogue.showRunning();
  runProgram(program, dialogue.handlers());
  return dialogue;
}
