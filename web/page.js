// SPDX-License-Identifier: MIT

// The page: the program compiled to WebAssembly, a transcript of what it
// writes, one answer line to type into, and a start again once it has ended.
// window.quorvane holds what the program has written to standard output and
// standard error so far, as text, and its exit status (null while it runs).
'use strict';

// Exit statuses a shell would report for the two ends that are not the
// program's own: the keyboard interrupt (128 + SIGINT) and a fail-fast stop
// (128 + SIGABRT).
const kInterruptedStatus = 130;
const kFailFastStatus = 134;
const {kStandardOutput, kStandardError} = Transcript;

const page = {
  transcript: new Transcript(document.getElementById('transcript')),
  field: document.getElementById('reply'),
  send: document.getElementById('send'),
  endOfInput: document.getElementById('end-of-input'),
  stop: document.getElementById('stop'),
  again: document.getElementById('again'),
  status: document.getElementById('status'),
  keep: {panel: document.getElementById('keep'), save: document.getElementById('save'),
    print: document.getElementById('print'), share: document.getElementById('share')},
};

// After this no request of any kind can leave the page: every run starts
// from the program compiled at load. The exceptions are the site's
// robots.txt, which auditing tools such as Lighthouse fetch from within the
// page, and the service worker and the manifest, which work offline and
// from a home screen; all are on the page's own host, which served the
// page anyway.
function forbidNetwork() {
  const policy = document.createElement('meta');
  policy.httpEquiv = 'Content-Security-Policy';
  policy.content = `connect-src ${location.origin}/robots.txt; font-src 'none'; ` +
      "media-src 'none'; frame-src 'none'; worker-src 'self'; manifest-src 'self'; " +
      "object-src 'none'";
  document.head.append(policy);
}

// The program, compiled as it arrives where the host says it is WebAssembly.
async function compileProgram() {
  if (typeof createQuorvane !== 'function') {
    throw new Error('the program\'s glue did not load');
  }
  const response = await fetch('quorvane.wasm');
  if (!response.ok) {
    throw new Error(`quorvane.wasm: ${response.status} ${response.statusText}`.trim());
  }
  const type = response.headers.get('Content-Type') ?? '';
  if (typeof WebAssembly.compileStreaming === 'function' && /^application\/wasm\b/.test(type)) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// Once the first paint has shown the first question, as the browser reports
// it, so that nothing the page fetches competes with it. A page that is not
// shown paints nothing and waits for nothing; a browser that does not report
// paints is given the next frame; and none is waited for longer than
// kLongestFirstPaint.
const kLongestFirstPaint = 1000;

function afterFirstPaint() {
  if (document.visibilityState === 'hidden') {
    return Promise.resolve();
  }
  return new Promise((resolve) => {
    setTimeout(resolve, kLongestFirstPaint);
    if (!PerformanceObserver.supportedEntryTypes?.includes('paint')) {
      requestAnimationFrame(() => setTimeout(resolve, 0));
      return;
    }
    const observer = new PerformanceObserver((entries) => {
      if (entries.getEntriesByName('first-contentful-paint').length > 0) {
        observer.disconnect();
        resolve();
      }
    });
    observer.observe({type: 'paint', buffered: true});
  });
}

// The manifest, for a phone's home screen, and the service worker that
// keeps the page's files for use offline. Where there is no worker (an old
// or a private browser, a page opened as a file) the page works as before,
// online.
function keepForOffline() {
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  navigator.serviceWorker?.register('sw.js').catch(() => {});
}

function cannotRun(error) {
  page.status.textContent = `Quorvane could not be loaded (${error.message}). ` +
      'Reload the page to try again.';
  page.status.classList.add('problem');
  for (const control of [page.field, page.send, page.endOfInput, page.stop]) {
    control.disabled = true;
  }
  page.again.hidden = true;
}

// One run of the program, from its first banner to its exit status.
function startProgram(program, kept, history) {
  const state = {stdout: '', stderr: '', exitStatus: null};
  window.quorvane = state;
  const decoders = {[kStandardOutput]: new TextDecoder(), [kStandardError]: new TextDecoder()};
  const scale = new FootprintScale();
  const input = [];  // handed-over lines as UTF-8; an empty one is the end of input
  const texts = [];  // the same lines as text
  // The lines the program has read since its last report, each with the
  // question it answered (the last line written before it was read).
  const answers = [];
  let reader = null;  // the program's read waiting for input: {capacity, resolve}
  let ended = false;
  let figures = 0;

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
      const {stdout} = state;
      answers.push({question: stdout.slice(stdout.lastIndexOf('\n', stdout.length - 2) + 1, -1),
        text: texts.shift()});
      resolve(next);
    }
  }

  // Text the program wrote, into window.quorvane and the transcript, with
  // the figure of any report it completes.
  function record(stream, text) {
    page.transcript.write(stream, text);
    if (stream === kStandardError) {
      state.stderr += text;
      return;
    }
    state.stdout += text;
    for (const report of scale.completed(state.stdout)) {
      page.transcript.insert(FootprintScale.draw(report, `figure-${++figures}`));
      kept.show(true);
      history.reported(report, ResultHistory.hoursFrom(answers));
      answers.length = 0;
    }
  }

  function end(status, how) {
    if (ended) {
      return;
    }
    ended = true;
    for (const stream of [kStandardOutput, kStandardError]) {
      record(stream, decoders[stream].decode());
    }
    state.exitStatus = status;
    page.status.textContent = `Quorvane ${how} with exit status ${status}.`;
    page.transcript.note(`\n[${how}, exit status ${status}: press Enter to start again]`);
    page.endOfInput.hidden = true;
    page.stop.hidden = true;
    page.again.hidden = false;
    page.field.placeholder = 'Press Enter to start again';
    kept.show(true);
  }

  page.transcript.clear();
  page.status.textContent = 'Quorvane is running.';
  page.status.classList.remove('problem');
  page.again.hidden = true;
  kept.show(false);
  page.endOfInput.hidden = false;
  page.stop.hidden = false;
  page.field.placeholder = '';
  page.field.value = '';
  for (const control of [page.field, page.send, page.endOfInput, page.stop]) {
    control.disabled = false;
  }

  const started = createQuorvane({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(program, imports)
          .then((instance) => receive(instance, program))
          .catch((error) => {
            ended = true;
            cannotRun(error);
          });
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
      record(stream, decoders[stream].decode(bytes, {stream: true}));
    },
    quorvanePause(milliseconds) {
      return new Promise((resolve) => setTimeout(() => ended || resolve(), milliseconds));
    },
    quorvaneExit: (status) => end(status, 'has ended'),
    quorvaneFailFast: () => end(kFailFastStatus, 'stopped at once'),
    onAbort: () => end(kFailFastStatus, 'stopped at once'),
  });
  // The factory's own promise settles once the module has started; a failed
  // start is reported above, by instantiateWasm.
  Promise.resolve(started).catch(() => {});

  return {
    handOver(text) {
      input.push(new TextEncoder().encode(text));
      texts.push(text);
      serveRead();
    },
    endOfInput() {
      input.push(new Uint8Array(0));
      texts.push('');
      serveRead();
    },
    interrupt: () => end(kInterruptedStatus, 'was interrupted'),
    get ended() {
      return ended;
    },
  };
}

// Ctrl+D, or the Control key's letter on a layout whose keys are not Latin.
function isControlKey(event, letter) {
  if (!event.ctrlKey || event.altKey || event.metaKey) {
    return false;
  }
  const key = event.key.length === 1 ? event.key.toLowerCase() : '';
  return key === letter || (!/^[a-z]$/.test(key) && event.code === `Key${letter.toUpperCase()}`);
}

async function main() {
  let program;
  try {
    await afterFirstPaint();
    program = await compileProgram();
  } catch (error) {
    cannotRun(error);
    return;
  }
  forbidNetwork();
  const kept = new KeptResult(page.keep, () => window.quorvane);
  const history = new ResultHistory(program);

  let run = startProgram(program, kept, history);
  // One answer line for the page; what it hands over goes to the run of
  // the moment.
  const line = new AnswerLine(page.field, {
    echo: (text) => run.ended || page.transcript.echo(text),
    handOver: (text) => run.handOver(text),
    endOfInput: () => run.endOfInput(),
    interrupt: () => run.interrupt(),
  });
  const startAgain = () => {
    run = startProgram(program, kept, history);
    page.field.focus();
  };
  const backToTheField = () => page.field.focus({preventScroll: true});

  // The keys that are the page's own here, wherever the focus is: the
  // browser's shortcuts for them (Ctrl+D is a bookmark) do not fire.
  document.addEventListener('keydown', (event) => {
    if (isControlKey(event, 'd')) {
      event.preventDefault();
      if (!run.ended) {
        line.endLine();
      }
    } else if (isControlKey(event, 'c') && !AnswerLine.copying()) {
      event.preventDefault();
      if (!run.ended) {
        line.interrupt();
      }
    }
  });
  page.field.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) {
      return;
    }
    if (run.ended) {
      event.preventDefault();
      startAgain();
    } else {
      line.enter(event);
    }
  });
  // A phone keyboard's Go or Send key, and the Send button.
  document.getElementById('answer').addEventListener('submit', (event) => {
    event.preventDefault();
    if (run.ended) {
      startAgain();
    } else {
      line.enter(event);
    }
    backToTheField();
  });
  page.endOfInput.addEventListener('click', () => {
    line.endLine();
    backToTheField();
  });
  page.stop.addEventListener('click', () => {
    line.interrupt();
    backToTheField();
  });
  page.again.addEventListener('click', startAgain);
  for (const button of [page.keep.save, page.keep.print, page.keep.share]) {
    button.addEventListener('click', backToTheField);
  }
  // A click in the transcript keeps the keyboard in the field, unless it
  // selected something to copy.
  page.transcript.element.addEventListener('click', () => {
    if (String(document.getSelection() ?? '') === '') {
      backToTheField();
    }
  });
  // The on-screen keyboard opening or closing: the field stays in view.
  window.visualViewport?.addEventListener('resize', () => {
    if (document.activeElement === page.field) {
      page.field.scrollIntoView({block: 'nearest'});
    }
  });
  page.field.focus();
  keepForOffline();
}

main();
