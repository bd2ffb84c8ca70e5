// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The kept results as a person sees them: a table, newest first, a page of
// rows at a time however many are kept, and a chart of the hourly figure
// over time against the bands, drawn as the report's scale draws them.

import {kProgram} from './program_constants.js';
import {hoursOf, timeOf} from './results_format.js';
import {along, drawBands, kEdges, svgElement} from './scale.js';

const kRowsAtATime = 50;
// The chart's plot, in its viewBox.
const [kLeft, kRight, kTop, kBottom] = [30, 292, 6, 96];

// A date and time as a person reads it, with the era where the year alone
// would not say it (years before 1000, and before the common era). The
// formatters are made once: making one for each of a page of rows took
// longer than the rest of the table.
const kWhen = {year: 'numeric', month: 'short', day: 'numeric', hour: 'numeric',
  minute: '2-digit'};
const kDay = {year: 'numeric', month: 'numeric', day: 'numeric'};
const formatters = new Map();
function formatted(date, options) {
  const withEra = date.getFullYear() < 1000;
  const key = `${JSON.stringify(options)}${withEra}`;
  if (!formatters.has(key)) {
    formatters.set(key, new Intl.DateTimeFormat(undefined,
        withEra ? {...options, era: 'short'} : options));
  }
  return formatters.get(key).format(date);
}

export const when = (at) => formatted(new Date(at), kWhen);

// A result's time and hourly figure as numbers, read once for each result:
// the chart reads every kept result each time it is drawn.
const numbers = new WeakMap();
function numbersOf(result) {
  let held = numbers.get(result);
  if (held === undefined) {
    held = {time: timeOf(result), hourly: Number(result.hourly)};
    numbers.set(result, held);
  }
  return held;
}
const day = (time) => formatted(new Date(time), kDay);

function cell(tag, text, attributes = {}) {
  const element = document.createElement(tag);
  element.textContent = text;
  Object.assign(element, attributes);
  return element;
}

export class ResultsView {
  // `elements` holds the chart's figure, the table's box and the button
  // that shows more rows.
  constructor({chart, table, more, goal}) {
    this.elements = {chart, table, more, goal};
    this.shownRows = kRowsAtATime;
    this.results = [];
    this.drawn = null;  // {columns, body, rowOf}: the table drawn, and its row of each result
    more.addEventListener('click', () => {
      this.shownRows += kRowsAtATime;
      this.drawTable();
      this.elements.table.querySelectorAll('tbody button')[this.shownRows - kRowsAtATime]
          ?.focus();
    });
  }

  // `results` newest first; `goal` the goal kept, or null; `calls` the
  // program's calls, which say how far a result is from the goal (null
  // until the program is there).
  show(results, goal = null, calls = null) {
    this.results = results;
    this.goal = goal;
    // A result's hourly figure less the goal's, as the program gives it.
    this.fromGoal = goal === null || calls === null ? null : (result) =>
      calls.whatIf(hoursOf(goal), hoursOf(result))?.difference.hourly ?? '';
    this.drawTable();
    this.elements.chart.replaceChildren(...(results.length > 0 ?
      ResultsView.chart(results, goal) : []));
    const {goal: said} = this.elements;
    said.hidden = goal === null;
    if (goal !== null) {
      const newest = results[0];
      const difference = newest === undefined || this.fromGoal === null ? null :
        this.fromGoal(newest);
      said.textContent = difference === null ? `Your goal: ${goal.hourly} gCO2e an hour.` :
        `Your goal: ${goal.hourly} gCO2e an hour. Your newest result, ${newest.hourly}, ` +
          (ResultsView.reaches(difference) ? 'reaches it.' : `is ${difference} above it.`);
    }
  }

  // Whether a difference from the goal, as the program printed it, is none
  // or below it.
  static reaches(difference) {
    return difference === '0' || difference === '-0' || difference.startsWith('-');
  }

  // Draws the newest rows. Rows of results shown before are kept as they
  // are, only those that come or go changing: a table drawn anew laid out
  // every cell again, which with each change took longer than the change.
  drawTable() {
    const {results, elements} = this;
    const rows = results.slice(0, this.shownRows);
    const withNames = rows.some(({name}) => name !== undefined);
    const columns = `${withNames} ${this.fromGoal === null ? '' : JSON.stringify(this.goal)}`;
    if (rows.length === 0) {
      elements.table.replaceChildren();
      this.drawn = null;
    } else {
      if (this.drawn?.columns !== columns) {
        const table = ResultsView.table(withNames, this.fromGoal !== null);
        elements.table.replaceChildren(table);
        this.drawn = {columns, body: table.tBodies[0], rowOf: new Map()};
      }
      this.drawRows(rows, withNames);
    }
    const rest = results.length - rows.length;
    elements.more.hidden = rest <= 0;
    elements.more.textContent = `Show ${Math.min(rest, kRowsAtATime)} more of ${rest} older`;
  }

  // The table's body holds the rows of `rows`, in order; the rows of the
  // results it held already stay.
  drawRows(rows, withNames) {
    const {body, rowOf} = this.drawn;
    const wanted = new Set(rows);
    for (const [result, row] of rowOf) {
      if (!wanted.has(result)) {
        row.remove();
        rowOf.delete(result);
      }
    }
    let next = body.firstChild;
    for (const result of rows) {
      let row = rowOf.get(result);
      if (row === undefined) {
        row = this.row(result, withNames);
        rowOf.set(result, row);
      }
      if (row === next) {
        next = next.nextSibling;
      } else {
        body.insertBefore(row, next);
      }
    }
  }

  static table(withNames, withGoal) {
    const head = ['Date and time', 'Hours a day', 'Hourly', 'Daily', 'Yearly', 'Band',
      ...(withGoal ? ['From your goal'] : []), ...(withNames ? ['Name'] : []), 'Delete'];
    const table = document.createElement('table');
    table.setAttribute('aria-labelledby', 'results-table-title');
    table.createTHead().insertRow().append(...head.map((text) =>
      cell('th', text, {scope: 'col'})));
    table.createTBody();
    return table;
  }

  row(result, withNames) {
    const {fromGoal} = this;
    const row = document.createElement('tr');
    const shown = when(result.at);
    const hours = hoursOf(result);
    const used = kProgram.devices.filter((device, position) => hours[position] > 0)
        .map(({name}) => `${name} ${result.hours[name]}`).join(', ');
    const button = cell('button', 'Delete', {type: 'button'});
    button.dataset.at = result.at;
    button.setAttribute('aria-label', `Delete the result of ${shown}`);
    row.append(cell('th', '', {scope: 'row'}), cell('td', used || 'none'),
        ...[result.hourly, result.daily, result.yearly].map((figure) =>
          cell('td', figure, {className: 'figure'})),
        cell('td', result.band), ...(fromGoal === null ? [] : [cell('td', (() => {
          const difference = fromGoal(result);
          return ResultsView.reaches(difference) ? `reached (${difference})` : `+${difference}`;
        })(), {className: 'figure'})]),
        ...(withNames ? [cell('td', result.name ?? '')] : []),
        cell('td', ''));
    row.cells[0].append(cell('time', shown, {dateTime: result.at}));
    row.lastChild.append(button);
    return row;
  }

  // The hourly figure of each result along the time it was reported, over
  // the bands. Where there are more results than the plot has room for,
  // each stretch of time that one point would take shows its lowest and
  // highest figure.
  static chart(newestFirst, goal) {
    const count = newestFirst.length;
    const [first, last] = [numbersOf(newestFirst[count - 1]).time, numbersOf(newestFirst[0]).time];
    const span = last - first;
    const x = (time) => (span === 0 ? (kLeft + kRight) / 2 :
      kLeft + ((time - first) / span) * (kRight - kLeft));
    const y = along(kBottom, kTop);
    const svg = svgElement('svg', {'viewBox': '0 0 300 116', 'role': 'img',
      'aria-labelledby': 'results-chart-caption'});
    drawBands(svg, y, [kLeft, kRight], {upwards: true});
    for (const edge of kEdges) {
      svg.append(svgElement('text', {'x': kLeft - 3, 'y': y(edge) + 4, 'text-anchor': 'end'},
          edge));
    }
    if (goal !== null) {
      svg.append(svgElement('line', {class: 'goal', x1: kLeft, y1: y(Number(goal.hourly)),
        x2: kRight, y2: y(Number(goal.hourly))}), svgElement('text', {'class': 'goal-name',
        'x': kRight, 'y': y(Number(goal.hourly)) - 3, 'text-anchor': 'end'}, 'goal'));
    }
    // Oldest first, the lowest and highest figure of each pixel column.
    const columns = new Map();
    for (let index = count - 1; index >= 0; --index) {
      const numbers = numbersOf(newestFirst[index]);
      const column = Math.round(x(numbers.time));
      const held = columns.get(column);
      if (held === undefined) {
        columns.set(column, {low: numbers, high: numbers});
      } else if (numbers.hourly < held.low.hourly) {
        held.low = numbers;
      } else if (numbers.hourly > held.high.hourly) {
        held.high = numbers;
      }
    }
    const points = [];
    for (const {low, high} of columns.values()) {
      points.push(...(low === high ? [low] : [low, high].sort((a, b) => a.time - b.time)));
    }
    const placed = points.map(({time, hourly}) => ({x: x(time), y: y(hourly)}));
    svg.append(svgElement('polyline', {class: 'line',
      points: placed.map((point) => `${point.x},${point.y}`).join(' ')}),
    ...placed.map((point) => svgElement('circle', {class: 'marker', cx: point.x, cy: point.y, r: 3})));
    // The days, or the times on a day of its own.
    const label = day(first) !== day(last) ? day : (time) =>
      new Date(time).toLocaleTimeString(undefined, {timeStyle: 'short'});
    const labels = span === 0 ? [[(kLeft + kRight) / 2, 'middle', first]] :
      [[kLeft, 'start', first], [kRight, 'end', last]];
    for (const [at, anchor, time] of labels) {
      svg.append(svgElement('text', {'x': at, 'y': 112, 'text-anchor': anchor}, label(time)));
    }
    const caption = document.createElement('figcaption');
    caption.id = 'results-chart-caption';
    caption.textContent = `Your hourly carbon emissions over time, from ` +
        `${newestFirst.at(-1).hourly} to ${newestFirst[0].hourly} gCO2e, against the bands' ` +
        `edges at ${kEdges.join(' and ')}` + (goal === null ? '' :
          ` and your goal at ${goal.hourly}`) + '; the table gives each result.';
    return [svg, caption];
  }
}
