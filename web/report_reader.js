// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Finds the reports in what the program writes to standard output, by the
// program's own texts (kProgram, put in by the page's build): the three
// figure lines, and the end of the advice that follows them, which also
// tells the band. So nothing the page shows of a report can say something
// the report does not.

import {kProgram} from './program_constants.js';

const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const {hourly, daily, yearly} = kProgram.reportLines;
const kFigure = '([0-9.]+)';
// From just after the name (a name holds no line break, so this cannot
// match inside one).
const kFigureLines = new RegExp([escaped(hourly[1]), kFigure, escaped(hourly[2]),
  escaped(daily[0]), kFigure, escaped(daily[1]), escaped(yearly[0]), kFigure,
  escaped(yearly[1])].join(''), 'g');

export class ReportReader {
  constructor() {
    this.seen = 0;  // how much of standard output has been looked at
  }

  // Given all of standard output so far, the reports completed since the
  // last call, in order: {hourly, daily, yearly, name (the printed texts),
  // band}.
  completed(stdout) {
    const reports = [];
    for (;;) {
      kFigureLines.lastIndex = this.seen;
      const lines = kFigureLines.exec(stdout);
      if (lines === null) {
        return reports;
      }
      const adviceFrom = kFigureLines.lastIndex;
      const ends = kProgram.bands
          .map(({name, adviceEnding: ending}) =>
            ({band: name, end: stdout.indexOf(ending, adviceFrom), ending}))
          .filter(({end}) => end >= 0)
          .sort((a, b) => a.end - b.end);
      if (ends.length === 0) {
        return reports;
      }
      const nameFrom = stdout.lastIndexOf(hourly[0], lines.index) + hourly[0].length;
      reports.push({hourly: lines[1], daily: lines[2], yearly: lines[3],
        name: stdout.slice(nameFrom, lines.index), band: ends[0].band});
      this.seen = ends[0].end + ends[0].ending.length;
    }
  }
}
