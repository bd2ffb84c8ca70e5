// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What if: the hours of the person's last report, to change freely, with
// the figures and band those hours give beside the report's own, the
// difference, and what one hour less of each device would save, largest
// first. Every figure, band and difference is the program's own code's
// (program_calls.cpp), called directly; the page does no arithmetic of its
// own. A what-if is never a kept result; where results are kept, it can be
// kept as the person's goal.

import {kProgram} from './program_constants.js';

const kDevices = kProgram.devices.map(({name}) => name);
const kFigures = [['hourly', 'Hourly'], ['daily', 'Daily'], ['yearly', 'Yearly']];
// How long the figures rest before a screen reader is told them, once.
const kQuietMilliseconds = 800;

const signed = (text) => (/^-|^0$/.test(text) ? text : `+${text}`);

function make(tag, attributes = {}, text = undefined) {
  const element = document.createElement(tag);
  Object.assign(element, attributes);
  if (text !== undefined) {
    element.textContent = text;
  }
  return element;
}

const kColumns = ['Figure', 'Yours', 'What if', 'Difference'];

// A cell of the figures, which names its column for a narrow screen, where
// each cell has a line of its own (page.css).
function cell(column, text, className = '') {
  const made = make('td', {className}, text);
  made.dataset.column = column;
  return made;
}

export class WhatIf {
  // `body` is the section's body; `calls` the program's calls; `goals`
  // says whether a goal can be kept (canKeep(), where results are kept) and
  // keeps one (keep(hours), a promise of what to say).
  constructor(body, calls, goals) {
    this.calls = calls;
    this.goals = goals;
    this.own = kDevices.map(() => 0);
    this.controls = kDevices.map((device, position) => {
      const used = make('input', {type: 'checkbox', id: `what-if-used-${position}`});
      const hours = make('input', {type: 'number', id: `what-if-hours-${position}`,
        min: String(kProgram.fewestHours), max: String(kProgram.mostHours), step: '1',
        inputMode: 'numeric'});
      const row = make('p', {className: 'what-if-device'});
      row.append(used, make('label', {htmlFor: used.id}, device), hours,
          make('label', {htmlFor: hours.id, className: 'hint'}, `hours a day of ${device}`));
      used.addEventListener('change', () => {
        hours.disabled = !used.checked;
        if (used.checked && hours.value === '') {
          hours.value = String(kProgram.fewestHours);
        }
        this.update();
      });
      hours.addEventListener('input', () => this.update());
      return {used, hours, row};
    });
    const devices = make('fieldset');
    devices.append(make('legend', {}, 'Your hours a day, to change'),
        ...this.controls.map(({row}) => row));
    this.reset = make('button', {type: 'button'}, 'Back to your report\'s hours');
    this.reset.addEventListener('click', () => this.setHours(this.own));
    this.goal = make('button', {type: 'button', hidden: true}, 'Keep as my goal');
    this.answer = null;  // the what-if of the hours shown
    this.goal.addEventListener('click', async () => {
      this.status.textContent = await this.goals.keep(this.current());
    });
    this.table = make('table', {className: 'what-if-figures'});
    this.savings = make('ol');
    this.told = make('p', {className: 'visually-hidden', ariaLive: 'polite'});
    this.told.setAttribute('aria-live', 'polite');
    this.status = make('p', {role: 'status'});
    this.status.setAttribute('role', 'status');
    const buttons = make('p', {className: 'controls'});
    buttons.append(this.reset, this.goal);
    body.replaceChildren(make('p', {className: 'hint'}, 'Change your hours to see your ' +
        'figures move, worked out by Quorvane itself. Nothing here is kept unless you keep it ' +
        'as your goal.'), devices, buttons, this.table,
    make('p', {}, 'One hour less a day would save:'), this.savings, this.told, this.status);
  }

  // The hours of a new report: the what-if starts from them.
  setOwn(hours) {
    this.own = [...hours];
    this.setHours(this.own);
  }

  setHours(hours) {
    this.controls.forEach(({used, hours: field}, position) => {
      used.checked = hours[position] > 0;
      field.disabled = !used.checked;
      field.value = used.checked ? String(hours[position]) : '';
    });
    this.update();
  }

  // The hours the controls say: 0 for a device not used, the hours the
  // program reads in the field for one used, and NaN where its hours
  // question would ask again.
  current() {
    return this.controls.map(({used, hours}) => {
      if (!used.checked) {
        return 0;
      }
      return this.calls.hoursReply(hours.value) || Number.NaN;
    });
  }

  // Keep as my goal: where results are kept (as the person may choose at
  // any time, here or in another tab), for hours that have figures.
  showGoal() {
    this.goal.hidden = !this.goals.canKeep() || this.answer === null;
  }

  update() {
    const changed = this.current();
    const answer = changed.some(Number.isNaN) ? null : this.calls.whatIf(this.own, changed);
    const own = this.calls.figures(this.own);
    this.controls.forEach(({hours}, position) => {
      hours.setAttribute('aria-invalid', String(Number.isNaN(changed[position]) ||
        (answer === null && changed[position] !== 0)));
    });
    this.answer = answer;
    this.showGoal();
    const head = make('tr');
    head.append(...kColumns.map((text) =>
      make('th', {scope: 'col'}, text)));
    const rows = kFigures.map(([figure, title]) => {
      const row = make('tr');
      row.append(make('th', {scope: 'row'}, `${title}, gCO2e`),
          cell(kColumns[1], own[figure], 'figure'),
          cell(kColumns[2], answer?.figures[figure] ?? '—', 'figure'),
          cell(kColumns[3], answer === null ? '—' : signed(answer.difference[figure]) +
            (figure === 'hourly' && answer.percent !== null ?
              ` (${signed(String(answer.percent))}%)` : ''), 'figure'));
      return row;
    });
    const band = make('tr');
    band.append(make('th', {scope: 'row'}, 'Band'), cell(kColumns[1], own.band),
        cell(kColumns[2], answer?.figures.band ?? '—'), make('td'));
    const body = make('tbody');
    body.append(...rows, band);
    const thead = make('thead');
    thead.append(head);
    this.table.replaceChildren(thead, body);
    this.savings.replaceChildren(...(answer?.savings ?? []).map(({device, hourly, yearly}) =>
      make('li', {}, `${kDevices[device]}: ${hourly} gCO2e an hour, ${yearly} a year`)));
    if (answer === null) {
      this.savings.replaceChildren(make('li', {}, `Hours are whole numbers from ` +
          `${kProgram.fewestHours} to ${kProgram.mostHours}.`));
    }
    clearTimeout(this.telling);
    this.telling = setTimeout(() => {
      this.told.textContent = answer === null ? 'Those hours are not ones Quorvane takes.' :
        `What if: ${answer.figures.hourly} gCO2e an hour, ${signed(answer.difference.hourly)} ` +
          `on yours, ${answer.figures.band} the global average.`;
    }, kQuietMilliseconds);
  }
}
