// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The page: the program compiled to WebAssembly, a transcript of what it
// writes, one answer line to type into, a start again once it has ended,
// Save, Print and Share, and the results kept on this device.

import {AnswerLine} from './answer_line.js';
import {hoursFrom, startDialogue} from './dialogue.js';
import {programCalls} from './program.js';
import {SavePrintShare} from './save_print_share.js';
import {Transcript} from './transcript.js';

const element = (id) => document.getElementById(id);
const page = {
  transcript: new Transcript(element('transcript')),
  field: element('reply'),
  send: element('send'),
  endOfInput: element('end-of-input'),
  stop: element('stop'),
  again: element('again'),
  status: element('status'),
};

// After this no request of any kind can leave the page: every run starts
// from the program compiled at load. The exceptions are the site's
// robots.txt, which auditing tools such as Lighthouse fetch from within the
// page, and the service worker and the manifest, which work offline and
// from a home screen; all are on the page's own host, which served the
// page anyway. (The page's own scripts that load later are scripts, which
// this does not govern.)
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

// Ctrl+D, or the Control key's letter on a layout whose keys are not Latin.
function isControlKey(event, letter) {
  if (!event.ctrlKey || event.altKey || event.metaKey) {
    return false;
  }
  const key = event.key.length === 1 ? event.key.toLowerCase() : '';
  return key === letter || (!/^[a-z]$/.test(key) && event.code === `Key${letter.toUpperCase()}`);
}

// The kept results load when they are first needed: for the first report,
// or when their section is first opened. What the person chooses in the
// section while it loads is noted, and holds.
function keptResults(calls) {
  let keeper = null;
  const loaded = () => {
    keeper ??= import('./results_keeper.js').then(({ResultKeeper}) => new ResultKeeper(calls));
    return keeper;
  };
  const section = element('results');
  const early = [];
  const note = (event) => early.push({id: event.target.id, checked: event.target.checked});
  section.addEventListener('change', note);
  section.addEventListener('toggle', () => {
    Promise.all([loaded(), import('./results_section.js')]).then(([kept, {ResultsSection}]) => {
      section.removeEventListener('change', note);
      return new ResultsSection(kept, early);
    }).catch((error) => {
      element('results-status').textContent = `Your results could not be loaded ` +
          `(${error.message}).`;
    });
  }, {once: true});
  return {loaded, reported: (report, hours) => loaded().then((kept) =>
    kept.reported(report, hours))};
}

// What if: shown once there is a report, with that report's hours; its
// controls load when it is first opened.
function whatIfWhenAsked(calls, kept) {
  const section = element('what-if');
  let own = null;
  let whatIf = null;
  section.addEventListener('toggle', () => {
    whatIf ??= Promise.all([import('./what_if.js'), calls, kept.loaded()]).then(
        ([{WhatIf}, ready, keeper]) => {
          const made = new WhatIf(element('what-if-body'), ready, {
            canKeep: () => keeper.kept.choice.keep,
            keep: (hours) => keeper.keepGoal(hours),
          });
          made.setOwn(own);
          keeper.keptChanged = () => made.showGoal();
          return made;
        });
  });
  return (hours) => {
    own = hours;
    section.hidden = false;
    whatIf?.then((made) => made.setOwn(hours));
  };
}

async function main() {
  let programReady;
  const calls = new Promise((resolve, reject) => {
    programReady = (program) => programCalls(program).then(resolve, reject);
  });
  const results = keptResults(calls);
  const reportedToWhatIf = whatIfWhenAsked(calls, results);
  let program;
  try {
    await afterFirstPaint();
    program = await compileProgram();
  } catch (error) {
    cannotRun(error);
    return;
  }
  forbidNetwork();
  programReady(program);
  let dialogue = null;
  const savePrintShare = new SavePrintShare({panel: element('save-print-share'),
    save: element('save'), print: element('print'), share: element('share')},
  () => window.quorvane);
  const start = () => {
    savePrintShare.show(false);
    dialogue = startDialogue(program, page, {
      onReport: async (report, lines) => {
        savePrintShare.show(true);
        const hours = hoursFrom(lines, await calls);
        reportedToWhatIf(hours);
        results.reported(report, hours);
      },
      onEnd: () => savePrintShare.show(true),
      cannotRun,
    });
  };
  start();
  // One answer line for the page; what it hands over goes to the dialogue
  // of the moment.
  const line = new AnswerLine(page.field, {
    echo: (text) => dialogue.ended || page.transcript.echo(text),
    handOver: (text) => dialogue.handOver(text),
    endOfInput: () => dialogue.endOfInput(),
    interrupt: () => dialogue.interrupt(),
  });
  const startAgain = () => {
    start();
    page.field.focus();
  };
  const backToTheField = () => page.field.focus({preventScroll: true});

  // The keys that are the page's own here, wherever the focus is: the
  // browser's shortcuts for them (Ctrl+D is a bookmark) do not fire.
  document.addEventListener('keydown', (event) => {
    if (isControlKey(event, 'd')) {
      event.preventDefault();
      if (!dialogue.ended) {
        line.endLine();
      }
    } else if (isControlKey(event, 'c') && !AnswerLine.copying()) {
      event.preventDefault();
      if (!dialogue.ended) {
        line.interrupt();
      }
    }
  });
  page.field.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) {
      return;
    }
    if (dialogue.ended) {
      event.preventDefault();
      startAgain();
    } else {
      line.enter(event);
    }
  });
  // A phone keyboard's Go or Send key, and the Send button.
  element('answer').addEventListener('submit', (event) => {
    event.preventDefault();
    if (dialogue.ended) {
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
  for (const id of ['save', 'print', 'share']) {
    element(id).addEventListener('click', backToTheField);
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
