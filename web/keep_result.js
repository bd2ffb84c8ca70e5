// SPDX-License-Identifier: MIT

// The result, kept: Save downloads what the program wrote as a UTF-8 text
// file, Print prints the transcript with its scales (the print style sheet
// leaves the controls out), and Share hands the same text to the phone's
// share sheet, where the browser has one. The text is made in the page, so
// none of them sends anything anywhere.
'use strict';

class KeptResult {
  static kErrorHeading = 'Standard error:';
  // How long a saved file's address stays valid: the download reads it after
  // the click, some browsers a while after.
  static kLinkLifetime = 60000;

  // Standard output exactly as the program wrote it, then standard error, if
  // any, under its heading.
  static text({stdout, stderr}) {
    if (stderr === '') {
      return stdout;
    }
    const apart = stdout === '' ? '' : stdout.endsWith('\n') ? '\n' : '\n\n';
    return `${stdout}${apart}${KeptResult.kErrorHeading}\n${stderr}`;
  }

  // Named after the day it is saved on, never after the person.
  static fileName(date, extension = 'txt', what = '') {
    const two = (number) => String(number).padStart(2, '0');
    return `quorvane${what}-${date.getFullYear()}-${two(date.getMonth() + 1)}-` +
        `${two(date.getDate())}.${extension}`;
  }

  // A file made in the page, downloaded as `name`.
  static download(text, type, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type}));
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), KeptResult.kLinkLifetime);
  }

  // `controls` holds the panel and its three buttons; `written()` gives
  // {stdout, stderr} of the run of the moment.
  constructor({panel, save, print, share}, written) {
    this.panel = panel;
    this.written = written;
    save.addEventListener('click', () => this.save());
    print.addEventListener('click', () => window.print());
    share.hidden = typeof navigator.share !== 'function';
    share.addEventListener('click', () => this.share());
  }

  show(shown) {
    this.panel.hidden = !shown;
  }

  save() {
    KeptResult.download(KeptResult.text(this.written()), 'text/plain;charset=utf-8',
        KeptResult.fileName(new Date()));
  }

  share() {
    // Closing the share sheet without sharing rejects; that is no problem.
    navigator.share({title: 'Quorvane', text: KeptResult.text(this.written())}).catch(() => {});
  }
}
