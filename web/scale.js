// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The bands of the global average drawn along an axis of hourly figures:
// across, under a report's figure (drawReport), and upwards, behind the
// chart of kept results (results_view.js). The bands and their edges are
// the program's (kProgram); the axis ends at the first hundred past the
// largest figure the questions allow.

import {kProgram} from './program_constants.js';

export const kBands = kProgram.bands.map(({name, from}, index, bands) =>
  ({name, index, from: Number(from), to: Number(bands[index + 1]?.from ?? Infinity)}));
export const kScaleEnd = Math.ceil((Number(kProgram.largestHourly) + 1) / 100) * 100;
// The edges between bands, lowest first.
export const kEdges = kBands.slice(1).map(({from}) => from);

const kWords = (name) => `${name} the global average`;

// An SVG element with its attributes and text.
export function svgElement(name, attributes, text) {
  const element = document.createElementNS('http://www.w3.org/2000/svg', name);
  for (const [key, value] of Object.entries(attributes)) {
    element.setAttribute(key, String(value));
  }
  if (text !== undefined) {
    element.textContent = text;
  }
  return element;
}

// Where a figure stands on an axis from `start` (0) to `end` (kScaleEnd).
export const along = (start, end) => (value) =>
  start + (Math.min(Math.max(value, 0), kScaleEnd) / kScaleEnd) * (end - start);

// The bands as rectangles between `across[0]` and `across[1]` on the other
// axis, and the lines of their edges; `chosen` is the band to stand out.
export function drawBands(svg, at, across, {upwards = false, chosen = null} = {}) {
  for (const band of kBands) {
    const low = at(band.from);
    const high = at(Math.min(band.to, kScaleEnd));
    const [x, width, y, height] = upwards ? [across[0], across[1] - across[0], high, low - high] :
      [low, high - low, across[0], across[1] - across[0]];
    svg.append(svgElement('rect', {class: `band band-${band.index}` +
      (band.name === chosen ? ' chosen' : ''), x, y, width, height}));
  }
  for (const edge of kEdges) {
    const [x1, y1, x2, y2] = upwards ? [across[0], at(edge), across[1], at(edge)] :
      [at(edge), across[0] - 2, at(edge), across[1] + 2];
    svg.append(svgElement('line', {class: 'edge', x1, y1, x2, y2}));
  }
}

// The bands in words, as a caption says them.
export function bandsInWords() {
  return kBands.map(({name, from, to}) => `${name}: ${to === Infinity ? `${from} and more` :
    from === 0 ? `under ${to}` : `${from} to ${to}`}`).join('; ');
}

// A figure for one report: the scale as a picture, and the same in words.
export function drawReport({hourly, band}, id) {
  const width = 260;
  const at = along(0, width);
  const container = document.createElement('figure');
  container.className = `footprint ${band}`;
  const caption = document.createElement('figcaption');
  caption.id = id;
  caption.textContent = `Your hourly carbon emissions, ${hourly} gCO2e, are ${kWords(band)} ` +
      `(${bandsInWords()}).`;
  const svg = svgElement('svg', {'viewBox': `-8 0 ${width + 16} 58`, 'role': 'img',
    'aria-labelledby': id});
  drawBands(svg, at, [24, 36], {chosen: band});
  for (const {name, from, to} of kBands) {
    svg.append(svgElement('text', {'class': `band-name${name === band ? ' chosen' : ''}`,
      'x': (at(from) + at(Math.min(to, kScaleEnd))) / 2, 'y': 52, 'text-anchor': 'middle'}, name));
  }
  // A pointer above the bar, down to the figure's place on it.
  const x = at(Number(hourly));
  svg.append(svgElement('path', {class: 'marker', d: `M${x} 24 l-5 -7 h10 z`}),
      svgElement('line', {class: 'marker', x1: x, y1: 20, x2: x, y2: 38}),
      svgElement('text', {'class': 'figure', x, 'y': 13,
        'text-anchor': x < 30 ? 'start' : x > width - 30 ? 'end' : 'middle'}, hourly));
  container.append(svg, caption);
  return container;
}
