// SPDX-License-Identifier: MIT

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

// `page` holds the transcript and the controls; `onReport(report, lines)`
// is told of each report ({hourly, daily, yearly, name, band}) and the
// lines read for it; `onEnd()` of the end.
export function startDialogue(program, page, {onReport, onEnd, cannotRun}) {
  const state = {stdout: '', stderr: '', exitStatus: null};
  window.quorvane = state;
  const decoders = {stdout: new TextDecoder(), stderr: new TextDecoder()};
  const reader = new ReportReader();
  const input = [];  // handed-over text as UTF-8; an empty piece is the end of input
  let waiting = null;  // the program's read waiting for input: {capacity, resolve}
  // The lines read since the last report, and the one being read.
  const lines = [];
  let reading = null;  // {question, bytes: [...pieces]}
  let ended = false;
  let figures = 0;

  // The line the program is reading grows by `piece`, and ends with a line
  // feed or the end of input, as the program's reader ends it.
  function note(piece) {
    reading ??= {question: lastLine(state.stdout), pieces: []};
    reading.pieces.push(piece);
    const last = piece.at(-1);
    if (piece.length === 0 || last === 0x0a) {
      const bytes = new Uint8Array(reading.pieces.reduce((sum, {length}) => sum + length, 0));
      let at = 0;
      for (const part of reading.pieces) {
        bytes.set(part, at);
        at += part.length;
      }
      const text = new TextDecoder().decode(last === 0x0a ? bytes.subarray(0, -1) : bytes);
      lines.push({question: reading.question, text});
      reading = null;
    }
  }

  // At most one line a read, so that each line is read after the question
  // it answers has been written.
  function serveRead() {
    if (waiting === null || input.length === 0) {
      return;
    }
    const {capacity, resolve} = waiting;
    waiting = null;
    const next = input[0];
    const lineFeed = next.indexOf(0x0a);
    const size = Math.min(capacity, lineFeed < 0 ? next.length : lineFeed + 1);
    const piece = next.subarray(0, size);
    if (size < next.length) {
      input[0] = next.subarray(size);
    } else {
      input.shift();
    }
    note(piece);
    resolve(piece);
  }

  // Text the program wrote, into window.quorvane and the transcript, with
  // the figure of any report it completes.
  function record(stream, text) {
    page.transcript.write(stream, text);
    state[stream] += text;
    if (stream !== 'stdout') {
      return;
    }
    for (const report of reader.completed(state.stdout)) {
      page.transcript.insert(drawReport(report, `figure-${++figures}`));
      onReport(report, lines.splice(0));
    }
  }

  function end(status, how) {
    if (ended) {
      return;
    }
    ended = true;
    for (const stream of ['stdout', 'stderr']) {
      record(stream, decoders[stream].decode());
    }
    state.exitStatus = status;
    page.status.textContent = `Quorvane ${how} with exit status ${status}.`;
    page.transcript.note(`\n[${how}, exit status ${status}: press Enter to start again]`);
    page.endOfInput.hidden = true;
    page.stop.hidden = true;
    page.again.hidden = false;
    page.field.placeholder = 'Press Enter to start again';
    onEnd();
  }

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

  runProgram(program, {
    read: (capacity) => new Promise((resolve) => {
      waiting = {capacity, resolve};
      serveRead();
    }),
    write: (stream, bytes) => ended || record(stream, decoders[stream].decode(bytes,
        {stream: true})),
    pause: (milliseconds) => new Promise((resolve) =>
      setTimeout(() => ended || resolve(), milliseconds)),
    exit: (status) => end(status, 'has ended'),
    failFast: () => end(kFailFastStatus, 'stopped at once'),
    cannotStart: (error) => {
      ended = true;
      cannotRun(error);
    },
  });

  return {
    handOver(text) {
      input.push(new TextEncoder().encode(text));
      serveRead();
    },
    endOfInput() {
      input.push(new Uint8Array(0));
      serveRead();
    },
    interrupt: () => end(kInterruptedStatus, 'was interrupted'),
    get ended() {
      return ended;
    },
  };
}
