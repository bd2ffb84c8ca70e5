// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// What is kept of a person's results on this device, in the browser's
// IndexedDB and nowhere else: the person's choice ({keep, names}) and the
// results, one for each date and time. Every change is one transaction
// against what is kept at that moment, so that two tabs changing it at once
// each see the other's change: none is lost, and no deletion is undone by
// another tab's late write. After a change, the other tabs of the page are
// told (a BroadcastChannel) and read what is kept again.
//
// Earlier versions of the page kept results in local storage; they are
// moved here, one tab at a time (the Web Locks API), and what cannot be
// read there is left as it is for the person to export or delete.

import {isKeptResult, readGoal, readResult, sameReport, timeOf} from './results_format.js';

const kDatabase = 'quorvane';
const kVersion = 1;
const kResults = 'results';
const kSettings = 'settings';
const kChoiceKey = 'choice';
const kGoalKey = 'goal';
const kChannel = 'quorvane-results';
const kLegacyKey = 'quorvane-results';
// So many reads, and so many writes, at a time, between which the page can
// do other work: a write copies its result there and then, and five
// hundred of them took most of a long task.
const kReadsAtATime = 500;
const kWritesAtATime = 100;

// A change the store does not make, and why, in words for the person.
export class Refusal extends Error {}

// Why there is no store: the browser keeps nothing for the page, or a
// newer version of the page keeps its results in another form.
export class StoreUnavailable extends Error {}

const settled = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});

function openDatabase() {
  return new Promise((resolve, reject) => {
    let request;
    try {
      request = indexedDB.open(kDatabase, kVersion);
    } catch (error) {
      reject(error);
      return;
    }
    request.onupgradeneeded = () => {
      const database = request.result;
      database.createObjectStore(kResults, {keyPath: 'at'});
      database.createObjectStore(kSettings);
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new StoreUnavailable('another tab of this page is ' +
        'updating what is kept; reload this one'));
  });
}

export class ResultStore {
  // The store, or StoreUnavailable.
  static async open() {
    try {
      return new ResultStore(await openDatabase());
    } catch (error) {
      throw error instanceof StoreUnavailable ? error : new StoreUnavailable(
          error?.name === 'VersionError' ? 'a newer version of this page keeps your results ' +
            'here; reload the page to get it' :
            'this browser keeps nothing for this page (a private window, or storage turned off)');
    }
  }

  constructor(database) {
    this.database = database;
    this.listeners = [];
    this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(kChannel) : null;
    this.channel?.addEventListener('message', () => this.told());
    // A newer version of the page wants the database: this one lets go.
    database.onversionchange = () => database.close();
  }

  // `listener()` is called when another tab has changed what is kept.
  onChange(listener) {
    this.listeners.push(listener);
  }

  told() {
    for (const listener of this.listeners) {
      listener();
    }
  }

  // Runs `work(stores)` in one transaction over both stores and gives its
  // value once the transaction has committed; a throw in it (a Refusal)
  // undoes everything it did.
  async transaction(mode, work) {
    const transaction = this.database.transaction([kResults, kSettings], mode);
    const committed = new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onabort = () => reject(transaction.error);
    });
    let value;
    try {
      value = await work({results: transaction.objectStore(kResults),
        settings: transaction.objectStore(kSettings)});
    } catch (error) {
      try {
        transaction.abort();
      } catch {
        // It had ended already.
      }
      committed.catch(() => {});
      throw error;
    }
    await committed;
    if (mode === 'readwrite') {
      this.channel?.postMessage('changed');
    }
    return value;
  }

  static async choiceIn(settings) {
    const choice = await settled(settings.get(kChoiceKey));
    return {keep: choice?.keep === true, names: choice?.names === true};
  }

  // What is kept: {choice, goal (or null), results (newest first),
  // unreadable (how many records cannot be read as results)}.
  load() {
    return this.transaction('readonly', async ({results, settings}) => {
      const choice = await ResultStore.choiceIn(settings);
      const goal = readGoal(await settled(settings.get(kGoalKey)));
      // The store gives its records in the order of their dates and times
      // as texts, which is their order in time for years 0 to 9999; those
      // before and after, written with a sign, are sorted apart. A record
      // kept as the page keeps it is used as it is: ten thousand copies made
      // at every change held the page up.
      const inOrder = [];
      const signed = [];
      let unreadable = 0;
      await ResultStore.eachPage(results, (records) => {
        for (const record of records) {
          const result = isKeptResult(record) ? record : readResult(record);
          if (result === null) {
            ++unreadable;
          } else {
            (/^[+-]/.test(result.at) ? signed : inOrder).push(result);
          }
        }
      });
      signed.sort((a, b) => timeOf(a) - timeOf(b));
      const before = signed.filter(({at}) => at.startsWith('-'));
      const after = signed.filter(({at}) => at.startsWith('+'));
      return {choice, goal, results: [...before, ...inOrder, ...after].reverse(), unreadable};
    });
  }

  // Changes the choice: `change` holds what changes of {keep, names}.
  // Names no longer kept are taken from every result. `unless(choice)`
  // refuses the change, with its reason, where it gives one.
  setChoice(change, unless = () => null) {
    return this.transaction('readwrite', async ({results, settings}) => {
      const now = await ResultStore.choiceIn(settings);
      const why = unless(now);
      if (why !== null) {
        throw new Refusal(why);
      }
      const choice = {...now, ...change};
      settings.put(choice, kChoiceKey);
      if (!choice.names) {
        const named = (await settled(results.getAll())).filter((record) => 'name' in record);
        await ResultStore.putAll(results, named.map(({name, ...rest}) => rest));
      }
      return choice;
    });
  }

  // Hands every record to `take`, a few hundred at a time, so that the page
  // can do other work between them however many there are.
  static async eachPage(results, take) {
    let after = null;
    for (;;) {
      const range = after === null ? null : IDBKeyRange.lowerBound(after, true);
      const page = await settled(results.getAll(range, kReadsAtATime));
      take(page);
      if (page.length < kReadsAtATime) {
        return;
      }
      after = page.at(-1).at;
    }
  }

  static async putAll(results, records) {
    for (let from = 0; from < records.length; from += kWritesAtATime) {
      const requests = records.slice(from, from + kWritesAtATime).map((record) =>
        results.put(record));
      await settled(requests.at(-1));
    }
  }

  // Keeps `fresh` results while results are kept, each at its own date and
  // time: a result at a kept one's time that says the same is kept already;
  // one that says something else is refused, or, with `moveAside`, kept a
  // millisecond later (a report made at the same moment in another tab).
  // Gives {added, already}.
  add(fresh, {moveAside = false} = {}) {
    return this.transaction('readwrite', async ({results, settings}) => {
      const choice = await ResultStore.choiceIn(settings);
      if (!choice.keep) {
        throw new Refusal('results are no longer kept on this device');
      }
      // The kept results at the times of the fresh ones: the times of all
      // first, which are small, then those results alone.
      const kept = new Map();
      const times = new Set(fresh.length > 16 ? await settled(results.getAllKeys()) :
        fresh.map(({at}) => at));
      for (const {at} of fresh) {
        if (times.has(at) && !kept.has(at)) {
          kept.set(at, await settled(results.get(at)));
        }
      }
      const added = [];
      let already = 0;
      for (const [index, result] of fresh.entries()) {
        let record = choice.names || result.name === undefined ? result :
          (({name, ...rest}) => rest)(result);
        let there = kept.get(record.at);
        while (there !== undefined && moveAside && !sameReport(there, record)) {
          record = {...record, at: new Date(timeOf(record) + 1).toISOString()};
          there = await settled(results.get(record.at));
        }
        if (there === undefined) {
          added.push(record);
          kept.set(record.at, record);
          times.add(record.at);
        } else if (sameReport(there, record)) {
          ++already;
        } else {
          throw new Refusal(`its result ${index + 1} has the date and time of a result kept ` +
              'already, with other hours or figures');
        }
      }
      await ResultStore.putAll(results, added);
      return {added, already};
    });
  }

  // Keeps `goal` (or, null, none) while results are kept; `unless(kept)`
  // refuses with its reason where the goal kept now says so.
  setGoal(goal, unless = () => null) {
    return this.transaction('readwrite', async ({settings}) => {
      if (!(await ResultStore.choiceIn(settings)).keep) {
        throw new Refusal('results are not kept on this device');
      }
      const why = unless(readGoal(await settled(settings.get(kGoalKey))));
      if (why !== null) {
        throw new Refusal(why);
      }
      if (goal === null) {
        settings.delete(kGoalKey);
      } else {
        settings.put(goal, kGoalKey);
      }
      return true;
    });
  }

  // Deletes the result of that date and time; gives whether there was one.
  deleteOne(at) {
    return this.transaction('readwrite', async ({results}) => {
      const there = await settled(results.getKey(at));
      results.delete(at);
      return there !== undefined;
    });
  }

  // Deletes every result, readable or not; `unless(choice)` as setChoice's.
  deleteAll(unless = () => null) {
    return this.transaction('readwrite', async ({results, settings}) => {
      const why = unless(await ResultStore.choiceIn(settings));
      if (why !== null) {
        throw new Refusal(why);
      }
      results.clear();
      return true;
    });
  }

  // The records that cannot be read as results, as they are, for an export.
  unreadable() {
    return this.transaction('readonly', async ({results}) =>
      (await settled(results.getAll())).filter((record) => readResult(record) === null));
  }

  // Deletes those records, and no others.
  deleteUnreadable() {
    return this.transaction('readwrite', async ({results}) => {
      const [keys, records] = await Promise.all([settled(results.getAllKeys()),
        settled(results.getAll())]);
      keys.filter((key, index) => readResult(records[index]) === null)
          .forEach((key) => results.delete(key));
    });
  }

  // What an earlier version of the page left in local storage: moved into
  // the store where all of it can be read, and then removed there. Gives
  // null, or the text that could not be read, which stays where it is.
  async moveLegacy() {
    const move = async () => {
      let text;
      try {
        text = localStorage.getItem(kLegacyKey);
      } catch {
        return null;
      }
      if (text === null) {
        return null;
      }
      let legacy = null;
      try {
        legacy = JSON.parse(text);
      } catch {
        // Not JSON: not readable.
      }
      const results = Array.isArray(legacy?.results) ? legacy.results.map(readResult) : [null];
      if (typeof legacy?.keep !== 'boolean' || results.includes(null)) {
        return text;
      }
      await this.transaction('readwrite', async ({results: kept, settings}) => {
        const choice = await ResultStore.choiceIn(settings);
        settings.put({keep: choice.keep || legacy.keep, names: choice.names || legacy.names === true},
            kChoiceKey);
        const there = new Set(await settled(kept.getAllKeys()));
        const named = choice.names || legacy.names === true;
        await ResultStore.putAll(kept, results.filter(({at}) => !there.has(at))
            .map(({name, ...rest}) => (named && name !== undefined ? {...rest, name} : rest)));
      });
      localStorage.removeItem(kLegacyKey);
      return null;
    };
    return navigator.locks ? navigator.locks.request(kLegacyKey, move) : move();
  }

  // Removes what an earlier version left, unread.
  static deleteLegacy() {
    localStorage.removeItem(kLegacyKey);
  }
}
