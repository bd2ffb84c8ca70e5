// SPDX-License-Identifier: MIT

// The page: one terminal, the program compiled to WebAssembly behind it, and
// a start again once it has ended. window.quorvane holds what the program has
// written to standard output and standard error so far, as text, and its exit
// status (null while it runs).
'use strict';

// Exit statuses a shell would report for the two ends that are not the
// program's own: the keyboard interrupt (128 + SIGINT) and a fail-fast stop
// (128 + SIGABRT).
const kInterruptedStatus = 130;
const kFailFastStatus = 134;
const kStandardError = 2;
const kErrorColour = '\x1b[31m';
const kPlainColour = '\x1b[0m';

const statusLine = document.getElementById('status');
const againButton = document.getElementById('again');
const terminal = new Terminal({
  screenReaderMode: true,
  convertEol: true,
  cols: 100,
  rows: 32,
  cursorBlink: true,
  scrollback: 5000,
});
terminal.open(document.getElementById('terminal'));

// After this no request of any kind can leave the page: every run starts
// from the program compiled at load.
function forbidNetwork() {
  const policy = document.createElement('meta');
  policy.httpEquiv = 'Content-Security-Policy';
  policy.content = "connect-src 'none'; font-src 'none'; media-src 'none'; frame-src 'none'; " +
      "worker-src 'none'; manifest-src 'none'; object-src 'none'";
  document.head.append(policy);
}

async function compileProgram() {
  const response = await fetch('quorvane.wasm');
  if (!response.ok) {
    throw new Error(`quorvane.wasm: ${response.status} ${response.statusText}`);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// One run of the program, from its first banner to its exit status.
function startProgram(program) {
  const state = {stdout: '', stderr: '', exitStatus: null};
  window.quorvane = state;
  const decoders = {1: new TextDecoder(), 2: new TextDecoder()};
  const input = [];  // handed-over lines as UTF-8; an empty one is the end of input
  let reader = null;  // the program's read waiting for input: {capacity, resolve}
  let ended = false;

  function serveRead() {
    if (reader === null || input.length === 0) {
      return;
    }
    const {capacity, resolve} = reader;
    reader = null;
    const next = input[0];
    if (next.length > capacity) {
      input[0] = next.subarray(capacity);
      resolve(next.subarray(0, capacity));
    } else {
      input.shift();
      resolve(next);
    }
  }

  function end(status, how) {
    if (ended) {
      return;
    }
    ended = true;
    state.stdout += decoders[1].decode();
    state.stderr += decoders[2].decode();
    state.exitStatus = status;
    statusLine.textContent = `Quorvane ${how} with exit status ${status}.`;
    terminal.write(`\n\x1b[2m[${how}, exit status ${status}: press Enter to start again]\x1b[0m`);
    againButton.hidden = false;
  }

  const discipline = new LineDiscipline({
    echo: (text) => terminal.write(text),
    handOver: (text) => {
      input.push(new TextEncoder().encode(text));
      serveRead();
    },
    endOfInput: () => {
      input.push(new Uint8Array(0));
      serveRead();
    },
    interrupt: () => end(kInterruptedStatus, 'was interrupted'),
  });

  statusLine.textContent = 'Quorvane is running.';
  againButton.hidden = true;

  createQuorvane({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(program, imports).then((instance) => receive(instance, program));
      return {};
    },
    quorvaneRead(capacity) {
      return new Promise((resolve) => {
        reader = {capacity, resolve};
        serveRead();
      });
    },
    quorvaneWrite(stream, bytes) {
      if (ended) {
        return;
      }
      const text = decoders[stream].decode(bytes, {stream: true});
      if (stream === kStandardError) {
        state.stderr += text;
        terminal.write(kErrorColour);
        terminal.write(bytes);
        terminal.write(kPlainColour);
      } else {
        state.stdout += text;
        terminal.write(bytes);
      }
    },
    quorvanePause(milliseconds) {
      return new Promise((resolve) => setTimeout(() => ended || resolve(), milliseconds));
    },
    quorvaneExit: (status) => end(status, 'has ended'),
    quorvaneFailFast: () => end(kFailFastStatus, 'stopped at once'),
    onAbort: () => end(kFailFastStatus, 'stopped at once'),
  });

  return {
    receive: (data) => discipline.receive(data),
    get ended() {
      return ended;
    },
  };
}

async function main() {
  let program;
  try {
    program = await compileProgram();
  } catch (error) {
    statusLine.textContent = `Quorvane could not be loaded: ${error.message}`;
    return;
  }
  forbidNetwork();

  let run = null;
  const startAgain = () => {
    terminal.reset();
    run = startProgram(program);
    terminal.focus();
  };
  terminal.onData((data) => {
    if (!run.ended) {
      run.receive(data);
    } else if (data.includes('\r')) {
      startAgain();
    }
  });
  againButton.addEventListener('click', startAgain);
  run = startProgram(program);
  terminal.focus();
}

main();
