// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What the program writes before it first reads: its banner, introduction
// and the name question, as the page's build finds it by running the
// WebAssembly program itself, in Node, through the page's own adapter
// (program.js's runProgram), up to its first read. The page puts this text
// in its HTML, so that the first question is there at first paint; the
// transcript then checks it against what the program writes as it starts.

import {readFile} from 'node:fs/promises';

// The program's opening is written long before this; a program that reads
// nothing at all within it is not the page's.
const kLongest = 20000;

export async function programOpening(runProgram, wasmFile) {
  const program = await WebAssembly.compile(await readFile(wasmFile));
  const decoder = new TextDecoder();
  const written = {stdout: '', stderr: ''};
  let timer;
  const opening = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`the program did not read within ${kLongest} ms; ` +
        `it wrote ${JSON.stringify(written.stdout)}`)), kLongest);
    const ended = (how) => () => reject(new Error(`the program ${how} before it read: ` +
        JSON.stringify(written)));
    runProgram(program, {
      read() {
        resolve(written.stdout);
        return new Promise(() => {});  // the run stops here, for good
      },
      write(stream, bytes) {
        written[stream] += decoder.decode(bytes, {stream: true});
      },
      pause: () => new Promise(() => {}),
      exit: ended('ended'),
      failFast: ended('stopped'),
      cannotStart: reject,
    });
  });
  try {
    const text = await opening;
    if (written.stderr !== '') {
      throw new Error(`the program wrote to standard error as it started: ${written.stderr}`);
    }
    return text;
  } finally {
    clearTimeout(timer);
  }
}
