// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Your results, once the person opens the section: the choice to keep
// them on this device (and names with them), the questions before anything
// is deleted, the results themselves (results_view.js), and the files that
// move them to another device and back (results_format.js). What is kept,
// and the keeping, are the keeper's (results_keeper.js).

import {kProgram} from './program_constants.js';
import {exportCsv, exportJson, hoursOf, kLargestImport, readExport, sameGoal}
  from './results_format.js';
import {agrees, whyNot, withAdded, withoutOne} from './results_keeper.js';
import {ResultStore} from './results_store.js';
import {ResultsView, when} from './results_view.js';
import {download, fileName} from './save_print_share.js';

const kChecksAtATime = 500;
const all = (count) => (count === 1 ? 'the result' : `all ${count} results`);
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

export class ResultsSection {
  // `keeper` is the page's ResultKeeper; `early` the changes made to the
  // section's boxes before it had loaded ({id, checked}), which hold.
  constructor(keeper, early) {
    const element = (id) => document.getElementById(id);
    this.keeper = keeper;
    this.ui = {keep: element('keep-results'), names: element('keep-names'),
      question: element('results-question'), asked: element('results-asked'),
      yes: element('results-yes'), shown: element('results-shown'),
      exports: element('results-exports'), importing: element('results-import'),
      file: element('results-file'), unreadable: element('results-unreadable'),
      unreadableText: element('results-unreadable-text')};
    this.view = new ResultsView({chart: element('results-chart'), table: element('results-table'),
      more: element('results-more'), goal: element('results-goal')});
    this.question = null;  // {text(), yes(store), withdrawn(kept)}
    const {ui} = this;
    const choose = {[ui.keep.id]: (keep) => this.chooseKeep(keep),
      [ui.names.id]: (names) => this.chooseNames(names)};
    // A choice is taken as it was made, even while the section loaded.
    for (const box of [ui.keep, ui.names]) {
      box.addEventListener('change', () => {
        const {checked} = box;
        keeper.serially(() => choose[box.id](checked));
      });
    }
    for (const {id, checked} of early) {
      keeper.serially(() => choose[id](checked));
    }
    element('results-no').addEventListener('click', () => this.answer(false));
    ui.yes.addEventListener('click', () => this.answer(true));
    element('results-csv').addEventListener('click', () => this.exportAs('csv'));
    element('results-json').addEventListener('click', () => this.exportAs('json'));
    element('results-delete-all').addEventListener('click', () => this.ask(
        () => `Delete ${all(keeper.kept.results.length)} kept on this device?`,
        (store) => store.deleteAll(), {focus: true}));
    element('results-unreadable-export').addEventListener('click', () => this.exportUnreadable());
    element('results-unreadable-delete').addEventListener('click', () =>
      keeper.serially(() => this.deleteUnreadable()));
    ui.importing.addEventListener('click', () => ui.file.click());
    ui.file.addEventListener('change', () => {
      const [file] = ui.file.files;
      ui.file.value = '';
      if (file) {
        keeper.serially(() => this.importFile(file));
      }
    });
    element('results-table').addEventListener('click', (event) => {
      const at = event.target.closest('button')?.dataset.at;
      if (at !== undefined) {
        keeper.serially(() => this.deleteOne(at));
      }
    });
    keeper.shown = () => this.render();
    this.calls = null;  // the program's calls, once it is there
    keeper.calls.then((calls) => {
      this.calls = calls;
      this.render();
    }, () => {});
    this.render();
  }

  say(text) {
    this.keeper.say(text);
  }

  async chooseKeep(keep) {
    const {keeper} = this;
    if (keeper.store === null) {
      return;
    }
    const choice = await keeper.change(keep ? 'Your results are not kept' :
      'Results are still kept', (store) => store.setChoice({keep}),
    (kept, now) => ({...kept, choice: now}));
    if (choice === undefined) {
      return;
    }
    if (keep) {
      this.say('Your results are kept on this device from now on.');
      await keeper.change('This visit\'s results were not kept', (store) =>
        store.add(keeper.visit, {moveAside: true}), (kept, {added}) => withAdded(kept, added));
      this.askToPersist();
    } else if (keeper.kept.results.length > 0 || keeper.kept.unreadable > 0) {
      this.ask(() => `Results are no longer kept. Delete ` +
          `${all(keeper.kept.results.length)} kept on this device too?`,
      (store) => store.deleteAll((now) => (now.keep ? 'results are kept again' : null)),
      {withdrawn: (kept) => kept.choice.keep});
    } else {
      this.say('Results are no longer kept.');
    }
  }

  // Asks the browser not to clear what is kept when it needs room, and
  // says so where it will not.
  askToPersist() {
    navigator.storage?.persist?.().then((persisted) => {
      if (!persisted && this.keeper.kept.choice.keep) {
        this.say('Your results are kept on this device from now on, but this browser may ' +
            'clear them when it needs room: an export is the copy to keep.');
      }
    }, () => {});
  }

  async chooseNames(names) {
    if (this.keeper.store !== null && await this.keeper.change('Names are as they were',
        (store) => store.setChoice({names})) !== undefined) {
      this.say(names ? 'Your name is kept with your next results.' :
        'Names are not kept; the ones kept were deleted.');
    }
  }

  // A question whose text `text()` gives, and which `yes(store)` answers
  // (by deleting, unless `deletes` is false), after which the page says
  // `said`. `withdrawn(kept)` tells when it no longer asks anything.
  ask(text, yes, {focus = false, withdrawn = () => false, deletes = true,
    said = 'The results kept were deleted.'} = {}) {
    const {ui} = this;
    this.question = {text, yes, withdrawn, deletes, said};
    ui.asked.textContent = text();
    ui.question.hidden = false;
    if (focus) {
      ui.yes.focus();
    }
  }

  closeQuestion() {
    this.question = null;
    this.ui.question.hidden = true;
  }

  answer(yes) {
    const {question, keeper} = this;
    this.closeQuestion();
    if (yes && question !== null) {
      keeper.serially(async () => {
        if (await keeper.change('Nothing was changed', question.yes) !== undefined) {
          if (question.deletes) {
            keeper.visit = [];
          }
          this.say(question.said);
        }
      });
    }
    this.ui.keep.focus();
  }

  async deleteOne(at) {
    const {keeper} = this;
    keeper.visit = keeper.visit.filter((result) => result.at !== at);
    if (await keeper.change('The result was not deleted', (store) => store.deleteOne(at),
        (kept) => withoutOne(kept, at))) {
      this.say(`The result of ${when(at)} was deleted.`);
      // The keyboard goes on from the newest result left, or from the choice.
      (document.querySelector('#results-table tbody button') ?? this.ui.keep).focus();
    }
  }

  async exportUnreadable() {
    const {keeper} = this;
    const text = keeper.legacy ?? `${JSON.stringify(await keeper.store.unreadable(), null, 1)}\n`;
    download(text, 'application/json', fileName(new Date(), 'json', '-unreadable'));
  }

  async deleteUnreadable() {
    const {keeper} = this;
    if (keeper.legacy !== null) {
      ResultStore.deleteLegacy();
      keeper.legacy = null;
    }
    if (keeper.kept.unreadable > 0 &&
        await keeper.change('It was not deleted', (store) => store.deleteUnreadable()) ===
          undefined) {
      return;
    }
    this.say('What could not be read was deleted.');
    this.render();
  }

  // Every result of the file is checked by the program, a few hundred at a
  // time so that the page goes on answering meanwhile; one that is wrong
  // refuses the file, and nothing of it is kept.
  async importFile(file) {
    const {keeper} = this;
    const refuse = (why) => this.say(`${file.name} was not imported: ${why}. The results kept ` +
        'are as they were.');
    if (file.size > kLargestImport) {
      return refuse(`at ${file.size} bytes it is larger than an export can be ` +
          `(${kLargestImport} bytes)`);
    }
    let results;
    let goal;
    try {
      ({results, goal} = await readExport(await file.text(), nextTask));
    } catch (error) {
      return refuse(whyNot(error));
    }
    const calls = await keeper.calls;
    if (goal !== null && !agrees(calls.figures(hoursOf(goal)), goal)) {
      return refuse('its goal has figures that are not the ones Quorvane gives for its hours');
    }
    for (const [index, result] of results.entries()) {
      if (index % kChecksAtATime === kChecksAtATime - 1) {
        await nextTask();
      }
      const figures = calls.figures(hoursOf(result));
      if (figures === null) {
        return refuse(`its result ${index + 1} has hours Quorvane never takes (a whole ` +
            `number from ${kProgram.fewestHours} to ${kProgram.mostHours}, or 0 for a device ` +
            'not used)');
      }
      if (!agrees(figures, result)) {
        return refuse(`its result ${index + 1} has figures that are not the ones Quorvane ` +
            'gives for its hours');
      }
    }
    try {
      const {added, already} = await keeper.store.add(results);
      keeper.hold(withAdded(keeper.kept, added));
      this.say(`${file.name}: ${added.length} result${added.length === 1 ? '' : 's'} added, ` +
          `${already} kept already.`);
    } catch (error) {
      refuse(whyNot(error));
      await keeper.reload();
      return undefined;
    }
    const kept = keeper.kept.goal;
    if (goal === null || sameGoal(kept, goal)) {
      return undefined;
    }
    // A goal kept already is replaced only when the person says so.
    const unchanged = (now) => (sameGoal(now, kept) ? null : 'the goal kept has changed since');
    if (kept === null) {
      await keeper.change('Its goal was not kept', (store) => store.setGoal(goal, unchanged));
      return undefined;
    }
    this.ask(() => `Replace your goal of ${kept.hourly} gCO2e an hour with the file's, ` +
        `${goal.hourly}?`, (store) => store.setGoal(goal, unchanged),
    {focus: true, deletes: false, said: 'Your goal is the file\'s now.'});
    return undefined;
  }

  exportAs(format) {
    const {results} = this.keeper.kept;
    const name = fileName(new Date(), format, '-results');
    if (format === 'json') {
      download(exportJson(results, this.keeper.kept.goal), 'application/json', name);
    } else {
      download(exportCsv(results), 'text/csv;charset=utf-8', name);
    }
  }

  render() {
    const {ui, keeper} = this;
    const {kept, legacy} = keeper;
    // A question about deleting is withdrawn once what it asked about is undone.
    if (this.question?.withdrawn(kept)) {
      this.closeQuestion();
    }
    const count = kept.results.length;
    const keep = kept.choice.keep;
    const {unavailable} = keeper;
    keeper.showCount();
    ui.keep.checked = keep;
    ui.keep.disabled = unavailable;
    ui.names.checked = kept.choice.names;
    ui.names.disabled = !keep || unavailable;
    ui.importing.hidden = !keep || unavailable;
    ui.shown.hidden = count === 0;
    for (const button of ui.exports.querySelectorAll('.when-kept')) {
      button.hidden = count === 0;
    }
    if (this.question !== null) {
      ui.asked.textContent = this.question.text();
    }
    ui.unreadable.hidden = kept.unreadable === 0 && legacy === null;
    ui.unreadableText.textContent = legacy !== null ?
      'What an earlier version of this page kept here cannot be read, and is left as it is. ' +
        'You can export it as it is, or delete it.' :
      `${kept.unreadable === 1 ? 'One kept result' : `${kept.unreadable} kept results`} ` +
        'cannot be read, and are left as they are. You can export them as they are, or ' +
        'delete them.';
    this.view.show(kept.results, kept.goal, this.calls);
  }
}
