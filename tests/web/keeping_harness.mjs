// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What the tests of the page's Save, Print and Share, and of its offline
// copy, need beyond page_harness.mjs:
//   catchDownloads(tab)    where the engine's driver lets downloads be kept
//                          (Chromium over CDP, Firefox over WebDriver BiDi),
//                          they go to a fresh folder; elsewhere (WebKit) the
//                          page's download link is caught as it is clicked,
//                          with the bytes it would download. Either way,
//                          next() gives the next download: {name, bytes, how}.
//   asPrinted(tab)         the page laid out as its print style sheet lays
//                          it out, on screen, for a screenshot and for
//                          measuring: the print rules are made to apply to
//                          every medium (Chromium can emulate print media
//                          itself; this works in every engine).

import {mkdtemp, readdir, readFile, rm} from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import {waitForValue} from './bounds.mjs';
import {kEngine} from './browsers.mjs';

// Partly written downloads, by the engines' own suffixes.
const kPartial = /\.(crdownload|part)$/;

async function downloadFolder(tab) {
  const folder = await mkdtemp(path.join(os.tmpdir(), `quorvane-downloads-${kEngine}-`));
  if (kEngine === 'chromium') {
    await tab.context.setDownloadBehavior({policy: 'allow', downloadPath: folder});
    return folder;
  }
  // puppeteer sets this only as a context is made; the tab's context is
  // told it directly, over the BiDi session puppeteer holds.
  const {userContext} = tab.context;
  await userContext.browser.session.send('browser.setDownloadBehavior', {
    downloadBehavior: {type: 'allowed', destinationFolder: folder},
    userContexts: [userContext.id],
  });
  return folder;
}

export async function catchDownloads(tab) {
  if (kEngine === 'webkit') {
    await tab.evaluate(() => {
      window.caughtDownloads = [];
      const made = new Map();
      const createObjectURL = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        const url = createObjectURL.call(URL, blob);
        made.set(url, blob);
        return url;
      };
      HTMLAnchorElement.prototype.click = function catchIt() {
        const blob = made.get(this.href);
        blob.arrayBuffer().then((buffer) => window.caughtDownloads.push({name: this.download,
          type: blob.type, bytes: Array.from(new Uint8Array(buffer))}));
      };
    });
    let taken = 0;
    return {
      how: 'the link the page clicks, caught with its bytes',
      next: () => waitForValue('the page\'s download link', async () => {
        const caught = await tab.evaluate((index) => window.caughtDownloads[index], taken);
        if (caught === null || caught === undefined) {
          return null;
        }
        taken += 1;
        return {name: caught.name, type: caught.type, bytes: Buffer.from(caught.bytes)};
      }),
      close: async () => {},
    };
  }
  const folder = await downloadFolder(tab);
  return {
    how: 'a download the browser saved',
    // Each file is taken out of the folder once read, so that the next of
    // the same name keeps that name.
    next: () => waitForValue(`a whole file in ${folder}`, async () => {
      const names = await readdir(folder);
      if (names.length !== 1 || kPartial.test(names[0])) {
        return undefined;
      }
      const file = path.join(folder, names[0]);
      const bytes = await readFile(file);
      await rm(file);
      return {name: names[0], bytes};
    }),
    close: () => rm(folder, {recursive: true, force: true}),
  };
}

// The print rules applied on screen, until `undo()`.
export async function asPrinted(tab) {
  const count = await tab.evaluate(() => {
    let changed = 0;
    for (const sheet of document.styleSheets) {
      for (const rule of sheet.cssRules) {
        if (rule instanceof CSSMediaRule && rule.media.mediaText === 'print') {
          rule.media.mediaText = 'all';
          rule.printedBefore = true;
          changed += 1;
        }
      }
    }
    return changed;
  });
  return {
    count,
    undo: () => tab.evaluate(() => {
      for (const sheet of document.styleSheets) {
        for (const rule of sheet.cssRules) {
          if (rule instanceof CSSMediaRule && rule.printedBefore) {
            rule.media.mediaText = 'print';
          }
        }
      }
    }),
  };
}

// How the page lies out when printed: which controls show, whether the
// transcript shows all of itself (no scrolling box), and its figures.
export function printedLayout() {
  const shows = (element) => element.getClientRects().length > 0 &&
      getComputedStyle(element).visibility !== 'hidden';
  const transcript = document.getElementById('transcript');
  return {
    controls: [...document.querySelectorAll('button, input, summary')].filter(shows)
        .map((element) => element.id || element.textContent),
    methodShown: shows(document.getElementById('method')),
    transcriptShown: shows(transcript),
    transcriptCut: transcript.scrollHeight - transcript.clientHeight,
    figuresShown: [...transcript.querySelectorAll('figure')].filter(shows).length,
    background: getComputedStyle(document.body).backgroundColor,
  };
}
