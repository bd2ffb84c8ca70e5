// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What the page holds of the results from its start: the store (if the
// browser has one for the page), what is kept in it, this visit's results,
// and the keeping of each report the program prints while results are
// kept. A result is kept only when the program agrees with it: its hours
// are ones the program takes, and its figures and band are what the
// program's own code gives for them. The section where a person sees and
// changes all this (results_section.js) loads when it is first opened.

import {hoursByDevice, isLater} from './results_format.js';
import {Refusal, ResultStore, StoreUnavailable} from './results_store.js';

const kFigures = ['hourly', 'daily', 'yearly', 'band'];
const kCannotKeep = ' so your results cannot be kept here. Everything else works as usual.';

// Whether the program's own figures for some hours are a result's.
export const agrees = (figures, result) =>
  figures !== null && kFigures.every((figure) => figures[figure] === result[figure]);

// Why a change was not made, in words.
export function whyNot(error) {
  if (error instanceof Refusal || error?.name === 'NotAnExport') {
    return error.message;
  }
  if (error?.name === 'QuotaExceededError') {
    return 'this browser\'s storage for this page is full';
  }
  return 'the browser did not keep the change';
}

// What is kept once the store has kept `added` too: the results newest
// first, as the store gives them. Each added result's place is found by
// halving, so that one report among ten thousand looks at a dozen.
export function withAdded(kept, added) {
  const fresh = [...added].sort((a, b) => (isLater(a, b) ? -1 : Number(isLater(b, a))));
  const old = kept.results;
  const results = [];
  let from = 0;
  for (const result of fresh) {
    let [low, high] = [from, old.length];
    while (low < high) {
      const middle = Math.floor((low + high) / 2);
      if (isLater(old[middle], result)) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    for (; from < low; ++from) {
      results.push(old[from]);
    }
    results.push(result);
  }
  for (; from < old.length; ++from) {
    results.push(old[from]);
  }
  return {...kept, results};
}

// What is kept once the result of that date and time is deleted.
export const withoutOne = (kept, at) =>
  ({...kept, results: kept.results.filter((result) => result.at !== at)});

export class ResultKeeper {
  // `calls` is a promise of the program's calls (program.js).
  constructor(calls) {
    this.calls = calls;
    this.status = document.getElementById('results-status');
    this.count = document.getElementById('results-count');
    this.visit = [];  // this visit's results, kept or not, oldest first
    this.keptOfVisit = new WeakSet();  // those of them seen kept
    this.lastAt = 0;
    this.kept = {choice: {keep: false, names: false}, goal: null, results: [], unreadable: 0};
    this.legacy = null;  // what an earlier version kept and this one cannot read
    this.store = null;
    // Whether the browser keeps nothing for the page: known once the store
    // has been asked for, and till then the choice can be made, and waits.
    this.unavailable = false;
    this.shown = () => this.showCount();  // the section, once open, shows more
    // Told each time what is kept has changed (in this tab or another): the
    // what-if, once open, follows the choice.
    this.keptChanged = () => {};
    this.chain = this.start();
  }

  async start() {
    try {
      this.store = await ResultStore.open();
    } catch (error) {
      this.unavailable = true;
      const why = error instanceof StoreUnavailable ? error.message :
        'this browser keeps nothing for this page';
      this.say(`${why[0].toUpperCase()}${why.slice(1)},${kCannotKeep}`);
      this.shown();
      return;
    }
    this.store.onChange(() => this.serially(() => this.reload()));
    try {
      this.legacy = await this.store.moveLegacy();
    } catch (error) {
      this.say(`What an earlier version of this page kept was not moved: ${whyNot(error)}.`);
    }
    await this.reload();
  }

  async reload() {
    this.hold(await this.store.load());
  }

  // What is kept now, shown wherever it is shown.
  hold(kept) {
    this.kept = kept;
    this.forgetDeleted();
    this.shown();
    this.keptChanged();
  }

  // A result of this visit once kept and kept no longer was deleted, in this
  // tab or another: it is no longer this visit's, so that keeping again does
  // not bring it back.
  forgetDeleted() {
    if (this.visit.length === 0) {
      return;
    }
    const times = new Set(this.visit.map(({at}) => at));
    const there = new Set();
    for (const {at} of this.kept.results) {
      if (times.has(at)) {
        there.add(at);
      }
    }
    this.visit = this.visit.filter((result) => {
      if (there.has(result.at)) {
        this.keptOfVisit.add(result);
        return true;
      }
      return !this.keptOfVisit.has(result);
    });
  }

  showCount() {
    const count = this.kept.results.length;
    this.count.textContent = this.unavailable && count === 0 ?
      ': not kept in this browser' : `: ${count} kept on this device`;
  }

  say(text) {
    this.status.textContent = text;
  }

  // Runs `task` after this tab's changes before it, so that they are made
  // in the order the person made them.
  serially(task) {
    this.chain = this.chain.then(task).catch((error) => this.say(`Something went wrong: ` +
        `${whyNot(error)}. What was kept is as it was.`));
    return this.chain;
  }

  // Makes a change to the store and gives the change's value; or says why
  // not, after `refusal`, and gives undefined. What is shown then follows
  // the change: `follow(kept, value)` gives what is kept after it, where
  // that is plain, for reading ten thousand results again after each
  // change held the page up; otherwise the store is read again. A change
  // another tab made meanwhile is read when that tab's word of it comes.
  async change(refusal, make, follow = null) {
    try {
      const value = await make(this.store);
      if (follow === null) {
        await this.reload();
      } else {
        this.hold(follow(this.kept, value));
      }
      return value;
    } catch (error) {
      this.say(`${refusal}: ${whyNot(error)}. What was kept is as it was.`);
      await this.reload();
      return undefined;
    }
  }

  // Keeps the what-if of `hours` as the person's goal; gives what to say.
  async keepGoal(hours) {
    const calls = await this.calls;
    const figures = calls.figures(hours);
    if (figures === null) {
      return 'Those hours are not ones Quorvane takes.';
    }
    const goal = {hours: hoursByDevice(hours), ...figures};
    const kept = await this.serially(() => this.change('Your goal was not kept', (store) =>
      store.setGoal(goal), (now) => ({...now, goal})));
    return kept === undefined ? this.status.textContent :
      `Your goal is kept: ${figures.hourly} gCO2e an hour.`;
  }

  // The result of a report the program printed, with the hours it took;
  // kept where results are kept.
  async reported(report, hours) {
    const calls = await this.calls;
    this.lastAt = Math.max(Date.now(), this.lastAt + 1);
    const result = {at: new Date(this.lastAt).toISOString(), hours: hoursByDevice(hours),
      hourly: report.hourly, daily: report.daily, yearly: report.yearly, band: report.band,
      name: report.name};
    if (!agrees(calls.figures(hours), result)) {
      this.say('This result was not kept: the page could not tell which hours it was for.');
      return;
    }
    this.visit.push(result);
    this.serially(async () => {
      if (this.store !== null && this.kept.choice.keep) {
        await this.change('This result was not kept', (store) =>
          store.add([result], {moveAside: true}), (kept, {added}) => withAdded(kept, added));
      }
    });
  }
}
