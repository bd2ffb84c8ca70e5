// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The program, as the page runs it: the one place that knows emscripten's
// factory and the calls the page's platform file makes (platform_web.cpp).
// A run is one dialogue, from the first banner to the exit status; the
// calls are the program's own code called directly, with no dialogue (the
// figures of any hours, and the hours a reply gives). The page's build runs
// the program here too, in Node, for its opening.

import createQuorvane from './quorvane.js';
import {kProgram} from './program_constants.js';

const kStreamNames = {[kProgram.streams.output]: 'stdout', [kProgram.streams.error]: 'stderr'};

function instantiate(program, failed) {
  return (imports, receive) => {
    WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program), failed);
    return {};
  };
}

// Runs the compiled `program` once. The page's side of it:
//   read(capacity)         -> a promise of a Uint8Array, at most one line
//                             and at most `capacity` bytes; empty: the end
//                             of input
//   write(stream, bytes)      'stdout' or 'stderr', a copy of the bytes
//   pause(milliseconds)    -> a promise settled when the pause is over
//   exit(status)              the program has ended with `status`
//   failFast()                the program has stopped at once
//   cannotStart(error)        the program could not start
//
// The page's tests may wrap these (window.quorvaneTestHandlers, set before
// the page loads), to make a read or a write fail where they choose.
export function runProgram(program, handlers) {
  const {read, write, pause, exit, failFast, cannotStart} =
    globalThis.quorvaneTestHandlers?.(handlers) ?? handlers;
  const started = createQuorvane({
    instantiateWasm: instantiate(program, cannotStart),
    quorvaneRead: read,
    quorvaneWrite: (stream, bytes) => write(kStreamNames[stream], bytes),
    quorvanePause: pause,
    quorvaneExit: exit,
    quorvaneFailFast: failFast,
    onAbort: failFast,
  });
  // The factory's own promise settles once the module has started; a failed
  // start is told by cannotStart.
  Promise.resolve(started).catch(() => {});
}

// The program's code for the page to call (web/program_calls.cpp), once
// the compiled `program` is ready. Hours are given as an array in the order
// of kProgram.devices; texts come back as the program prints them. The
// page's tests may be handed the same calls (window.quorvaneTestCalls, set
// before the page loads), to call them as the page does.
export async function programCalls(program) {
  const module = await new Promise((resolve, reject) => {
    createQuorvane({instantiateWasm: instantiate(program, reject), noInitialRun: true,
      onAbort: reject}).then(resolve, reject);
  });
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();
  const count = kProgram.devices.length;
  const answer = (at) => JSON.parse(decoder.decode(module.HEAPU8.subarray(at,
      module.HEAPU8.indexOf(0, at))));
  const setHours = (at, hours) => module.HEAP32.set(hours.slice(0, count), at / 4);
  const piece = module._quorvane_reply_piece();
  const pieceSize = 1024;
  const calls = {
    // {hourly, daily, yearly, band} for hours a day of each device, or null
    // where no dialogue could give them (hours that are not 0, for a device
    // not used, or what the hours question accepts).
    figures(hours) {
      setHours(module._quorvane_own_hours(), hours);
      return answer(module._quorvane_figures());
    },
    // `changed` hours against `own` ones: {figures, difference: {hourly,
    // daily, yearly}, percent, savings: [{device, hourly, daily, yearly}]},
    // as program_calls.cpp says; null where either could not be answered.
    whatIf(own, changed) {
      setHours(module._quorvane_own_hours(), own);
      setHours(module._quorvane_changed_hours(), changed);
      return answer(module._quorvane_what_if());
    },
    // The hours a reply to the hours question gives, or 0 where the question
    // would be asked again.
    hoursReply(text) {
      const bytes = encoder.encode(text);
      for (let at = 0; at === 0 || at < bytes.length; at += pieceSize) {
        const part = bytes.subarray(at, at + pieceSize);
        module.HEAPU8.set(part, piece);
        module._quorvane_add_to_reply(part.length, at === 0);
      }
      return module._quorvane_hours_reply();
    },
  };
  globalThis.quorvaneTestCalls?.(calls);
  return calls;
}
