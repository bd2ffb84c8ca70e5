// SPDX-License-Identifier: MIT

// The hourly figure of each report, drawn on a scale with the bands of the
// global average. Both the figure and the band are read from what the
// program printed, so the picture can never say something the report does
// not: the figure from the hourly line, the band from the advice that
// followed it.
'use strict';

class FootprintScale {
  // The three figures' lines, from just after the name (a name holds no
  // line break, so this cannot match inside one); searched from where the
  // last report ended, without copying what comes after.
  static kHourlyLine = new RegExp(', your hourly carbon emissions is ([0-9.]+) gCO2e\\.\\n' +
      'Your daily carbon emissions is ([0-9.]+) gCO2e\\.\\n' +
      'Your yearly carbon emissions is ([0-9.]+) gCO2e\\.\\n', 'g');
  // How each band's advice ends, the program's own text (kProgram): once it
  // has, the report is whole.
  static kAdviceEndings = kProgram.adviceEndings;
  // The scale, in gCO2e an hour: the bands' edges, which are the program's
  // (kProgram, put in by the page's build), and an end at the first hundred
  // past the largest figure the questions allow.
  static kAroundFrom = kProgram.aroundFrom;
  static kAboveFrom = kProgram.aboveFrom;
  static kScaleEnd = Math.ceil((kProgram.largestHourly + 1) / 100) * 100;
  static kWords = {
    below: 'below the global average',
    around: 'around the global average',
    above: 'above the global average',
  };

  constructor() {
    this.seen = 0;  // how much of standard output has been looked at
  }

  // Given all of standard output so far, the reports completed since the
  // last call, in order: {figure, daily, yearly, name (the printed texts),
  // band}.
  completed(stdout) {
    const reports = [];
    const hourlyLine = FootprintScale.kHourlyLine;
    for (;;) {
      hourlyLine.lastIndex = this.seen;
      const hourly = hourlyLine.exec(stdout);
      if (hourly === null) {
        return reports;
      }
      const adviceFrom = hourlyLine.lastIndex;
      const ends = FootprintScale.kAdviceEndings
          .map(({band, ending}) => ({band, end: stdout.indexOf(ending, adviceFrom), ending}))
          .filter(({end}) => end >= 0)
          .sort((a, b) => a.end - b.end);
      if (ends.length === 0) {
        return reports;
      }
      const name = stdout.slice(stdout.lastIndexOf('\n', hourly.index) + 1, hourly.index);
      reports.push({figure: hourly[1], daily: hourly[2], yearly: hourly[3], name,
        band: ends[0].band});
      this.seen = ends[0].end + ends[0].ending.length;
    }
  }

  // An SVG element with its attributes and text.
  static make(name, attributes, text) {
    const element = document.createElementNS('http://www.w3.org/2000/svg', name);
    for (const [key, value] of Object.entries(attributes)) {
      element.setAttribute(key, String(value));
    }
    if (text !== undefined) {
      element.textContent = text;
    }
    return element;
  }

  // A figure for one report: the scale as a picture, and the same in words.
  static draw({figure, band}, id) {
    const make = FootprintScale.make;
    const width = 260;
    const x = (value) => (Math.min(value, FootprintScale.kScaleEnd) / FootprintScale.kScaleEnd) * width;

    const container = document.createElement('figure');
    container.className = `footprint ${band}`;
    const caption = document.createElement('figcaption');
    caption.id = id;
    caption.textContent = `Your hourly carbon emissions, ${figure} gCO2e, are ` +
        `${FootprintScale.kWords[band]} (below: under ${FootprintScale.kAroundFrom}; around: ` +
        `${FootprintScale.kAroundFrom} to ${FootprintScale.kAboveFrom}; above: ` +
        `${FootprintScale.kAboveFrom} and more).`;

    const svg = make('svg', {viewBox: `-8 0 ${width + 16} 58`, role: 'img', 'aria-labelledby': id});
    const bands = [
      {name: 'below', from: 0, to: FootprintScale.kAroundFrom},
      {name: 'around', from: FootprintScale.kAroundFrom, to: FootprintScale.kAboveFrom},
      {name: 'above', from: FootprintScale.kAboveFrom, to: FootprintScale.kScaleEnd},
    ];
    for (const {name, from, to} of bands) {
      const chosen = name === band ? ' chosen' : '';
      svg.append(make('rect', {class: `band ${name}${chosen}`, x: x(from), y: 24,
        width: x(to) - x(from), height: 12}));
      svg.append(make('text', {class: `band-name${chosen}`, x: (x(from) + x(to)) / 2, y: 52,
        'text-anchor': 'middle'}, name));
    }
    for (const edge of [FootprintScale.kAroundFrom, FootprintScale.kAboveFrom]) {
      svg.append(make('line', {class: 'edge', x1: x(edge), y1: 22, x2: x(edge), y2: 38}));
    }
    // A pointer above the bar, down to the figure's place on it.
    const at = x(Number(figure));
    svg.append(make('path', {class: 'marker', d: `M${at} 24 l-5 -7 h10 z`}));
    svg.append(make('line', {class: 'marker', x1: at, y1: 20, x2: at, y2: 38}));
    const anchor = at < 30 ? 'start' : at > width - 30 ? 'end' : 'middle';
    svg.append(make('text', {class: 'figure', x: at, y: 13, 'text-anchor': anchor}, figure));
    container.append(svg, caption);
    return container;
  }
}
