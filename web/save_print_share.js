// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Save, Print and Share, for the dialogue of the moment: Save downloads
// what the program wrote as a UTF-8 text file, Print prints the transcript
// with its scales (the print style sheet leaves the controls out), and
// Share hands the same text to the phone's share sheet, where the browser
// has one. The text is made in the page, so none of them sends anything
// anywhere.

const kErrorHeading = 'Standard error:';
// How long a saved file's address stays valid: the download reads it after
// the click, some browsers a while after.
const kLinkLifetime = 60000;

// Standard output exactly as the program wrote it, then standard error, if
// any, under its heading.
export function dialogueText({stdout, stderr}) {
  if (stderr === '') {
    return stdout;
  }
  const apart = stdout === '' ? '' : stdout.endsWith('\n') ? '\n' : '\n\n';
  return `${stdout}${apart}${kErrorHeading}\n${stderr}`;
}

// Named after the day it is saved on, never after the person.
export function fileName(date, extension = 'txt', what = '') {
  const two = (number) => String(number).padStart(2, '0');
  return `quorvane${what}-${date.getFullYear()}-${two(date.getMonth() + 1)}-` +
      `${two(date.getDate())}.${extension}`;
}

// A file made in the page, downloaded as `name`.
export function download(text, type, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], {type}));
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), kLinkLifetime);
}

export class SavePrintShare {
  // `controls` holds the panel and its three buttons; `written()` gives
  // {stdout, stderr} of the dialogue of the moment.
  constructor({panel, save, print, share}, written) {
    this.panel = panel;
    this.written = written;
    save.addEventListener('click', () => download(dialogueText(this.written()),
        'text/plain;charset=utf-8', fileName(new Date())));
    print.addEventListener('click', () => window.print());
    share.hidden = typeof navigator.share !== 'function';
    // Closing the share sheet without sharing rejects; that is no problem.
    share.addEventListener('click', () => navigator.share({title: 'Quorvane',
      text: dialogueText(this.written())}).catch(() => {}));
  }

  show(shown) {
    this.panel.hidden = !shown;
  }
}
