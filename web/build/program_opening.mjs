// SPDX-License-Identifier: MIT

// What the program writes before it first reads: its banner, introduction
// and the name question, as the page's build finds it by running the
// WebAssembly program itself (in Node, with emscripten's glue) up to its
// first read. The page puts this text in its HTML, so that the first
// question is there at first paint; the transcript then checks it against
// what the program writes as it starts.

import {readFile} from 'node:fs/promises';
import path from 'node:path';
import vm from 'node:vm';

// The program's opening is written long before this; a program that reads
// nothing at all within it is not the page's.
const kLongest = 20000;

export async function programOpening(programDir) {
  const glue = await readFile(path.join(programDir, 'quorvane.js'), 'utf8');
  const context = vm.createContext({TextDecoder, WebAssembly, console, setTimeout, clearTimeout,
    Promise});
  vm.runInContext(`${glue}\nthis.createQuorvane = createQuorvane;`, context);
  const program = await WebAssembly.compile(await readFile(path.join(programDir, 'quorvane.wasm')));
  const decoder = new TextDecoder();
  let stdout = '';
  let stderr = '';
  let timer;
  const opening = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`the program did not read within ${kLongest} ms; ` +
        `it wrote ${JSON.stringify(stdout)}`)), kLongest);
    const ended = (how) => reject(new Error(`the program ${how} before it read: ` +
        JSON.stringify({stdout, stderr})));
    context.createQuorvane({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program),
            reject);
        return {};
      },
      quorvaneRead() {
        resolve(stdout);
        return new Promise(() => {});  // the run stops here, for good
      },
      quorvaneWrite(stream, bytes) {
        const text = decoder.decode(bytes, {stream: true});
        if (stream === 1) {
          stdout += text;
        } else {
          stderr += text;
        }
      },
      quorvanePause: () => new Promise(() => {}),
      quorvaneExit: () => ended('ended'),
      quorvaneFailFast: () => ended('stopped'),
      onAbort: () => ended('aborted'),
    });
  });
  try {
    const text = await opening;
    if (stderr !== '') {
      throw new Error(`the program wrote to standard error as it started: ${stderr}`);
    }
    return text;
  } finally {
    clearTimeout(timer);
  }
}
