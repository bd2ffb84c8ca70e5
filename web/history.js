// SPDX-License-Identifier: MIT

// Your results: each report kept on this device, in the browser's local
// storage and nowhere else, once the person chooses to keep them; shown as
// a table, newest first, and as a chart of the hourly figure over time; sent
// to another device and back as a file. What is kept is what the program
// printed (the three figures and the band, as texts) with the date and time
// and the hours given, and the name only if the person says so.
//
// Whether a result's figures are the ones its hours give is asked of the
// program itself: it is run once more, out of sight, with a session that
// answers its questions with those hours, and what it prints must be what
// the result says. So the page has no second copy of the arithmetic, its
// rounding or its bands to fall out of step with the program's.
'use strict';

class ResultHistory {
  static kStorageKey = 'quorvane-results';
  static kExportKind = 'Quorvane results';
  static kExportVersion = 1;
  // An export of some thousands of results; anything larger is not one.
  static kLargestImport = 1024 * 1024;
  static kCannotKeep = ' so your results cannot be kept here. Everything else works as usual.';

  // `program` is the compiled program, for the checks.
  constructor(program) {
    const element = (id) => document.getElementById(id);
    this.program = program;
    this.ui = {count: element('results-count'), keep: element('keep-results'),
      names: element('keep-names'), question: element('results-question'),
      asked: element('results-asked'), yes: element('results-yes'), no: element('results-no'),
      status: element('results-status'), shown: element('results-shown'),
      chart: element('results-chart'), table: element('results-table'),
      exports: element('results-exports'), importing: element('results-import'),
      file: element('results-file')};
    this.visit = [];  // this visit's results, kept or not, oldest first
    this.lastAt = 0;
    this.chain = Promise.resolve();  // changes to what is kept, one at a time
    this.stored = ResultHistory.read();
    const {ui} = this;
    ui.keep.addEventListener('change', () => this.serially(() => this.choose(ui.keep.checked)));
    ui.names.addEventListener('change', () => this.serially(() => this.chooseNames()));
    ui.no.addEventListener('click', () => this.answer(false));
    ui.yes.addEventListener('click', () => this.answer(true));
    element('results-csv').addEventListener('click', () => this.exportAs('csv'));
    element('results-json').addEventListener('click', () => this.exportAs('json'));
    element('results-delete-all').addEventListener('click', () => this.ask(
        `Delete ${ResultHistory.all(this.stored.results.length)} kept on this device?`,
        () => this.deleteAll(), true));
    ui.importing.addEventListener('click', () => ui.file.click());
    ui.file.addEventListener('change', () => {
      const [file] = ui.file.files;
      ui.file.value = '';
      if (file) {
        this.serially(() => this.importFile(file));
      }
    });
    ui.table.addEventListener('click', (event) => {
      const at = event.target.closest('button')?.dataset.at;
      if (at !== undefined) {
        this.serially(() => this.deleteOne(at));
      }
    });
    // Another tab of the page changed what is kept.
    addEventListener('storage', (event) => {
      if (event.key === ResultHistory.kStorageKey && this.stored !== null) {
        this.stored = ResultHistory.read() ?? this.stored;
        this.show();
      }
    });
    if (this.stored === null) {
      this.cannotKeep('This browser keeps nothing for this page (a private window, or storage ' +
          'turned off),');
    }
    this.show();
  }

  // What is kept: {keep, names, results}; null where the browser keeps
  // nothing for the page (local storage turned off, or not there).
  static read() {
    try {
      const text = localStorage.getItem(ResultHistory.kStorageKey);
      const stored = text === null ? null : ResultHistory.parse(text);
      return stored ?? {keep: false, names: false, results: []};
    } catch {
      return null;
    }
  }

  static parse(text) {
    try {
      const stored = JSON.parse(text);
      return Array.isArray(stored?.results) ? stored : null;
    } catch {
      return null;
    }
  }

  // Writes `stored`, or says, once, why the browser will not keep it.
  write(stored) {
    try {
      if (!stored.keep && stored.results.length === 0) {
        localStorage.removeItem(ResultHistory.kStorageKey);
      } else {
        localStorage.setItem(ResultHistory.kStorageKey, JSON.stringify(stored));
      }
      return true;
    } catch (error) {
      this.cannotKeep(error?.name === 'QuotaExceededError' ?
        'This browser\'s storage for this page is full,' : 'This browser keeps nothing for this ' +
          'page (a private window, or storage turned off),');
      return false;
    }
  }

  cannotKeep(why) {
    if (!this.unable) {
      this.unable = true;
      this.say(why + ResultHistory.kCannotKeep);
    }
  }

  say(text) {
    this.ui.status.textContent = text;
  }

  // Runs `task` after the changes before it, so that none is lost.
  serially(task) {
    this.chain = this.chain.then(task).catch((error) => this.say(`Something went wrong: ` +
        `${error?.message ?? error}. What was kept is as it was.`));
    return this.chain;
  }

  // Reads what is kept (another tab may have changed it), changes it and
  // writes it; nothing changes where it cannot be written.
  change(edit) {
    const stored = ResultHistory.read();
    if (stored === null || this.unable) {
      this.cannotKeep('This browser keeps nothing for this page,');
      return false;
    }
    edit(stored);
    const written = this.write(stored);
    if (written) {
      this.stored = stored;
    }
    this.show();
    return written;
  }

  // A report the program printed, with the hours it was given.
  reported({figure, daily, yearly, band, name}, hours) {
    this.lastAt = Math.max(Date.now(), this.lastAt + 1);
    const result = {at: new Date(this.lastAt).toISOString(), hours, hourly: figure, daily,
      yearly, band, name};
    this.visit.push(result);
    if (this.stored?.keep) {
      this.serially(() => this.keep([result], 'This result was not kept'));
    }
  }

  // Keeping turned on: this visit's results are kept too. Turned off: kept
  // results stay until the person says whether to delete them.
  async choose(keep) {
    if (!this.change((stored) => {
      stored.keep = keep;
    })) {
      return;
    }
    if (keep) {
      this.say('Your results are kept on this device from now on.');
      await this.keep(this.visit, 'This visit\'s results were not kept');
    } else if (this.stored.results.length > 0) {
      this.ask(`Results are no longer kept. Delete ` +
          `${ResultHistory.all(this.stored.results.length)} kept on this device too?`,
      () => this.deleteAll(), false);
    } else {
      this.say('Results are no longer kept.');
    }
  }

  // Names kept only while the person says so; taken back, those kept go.
  chooseNames() {
    const names = this.ui.names.checked;
    if (this.change((stored) => {
      stored.names = names;
      if (!names) {
        stored.results = stored.results.map(({name, ...rest}) => rest);
      }
    })) {
      this.say(names ? 'Your name is kept with your next results.' :
        'Names are not kept; the ones kept were deleted.');
    }
  }

  ask(text, onYes, focus) {
    const {ui} = this;
    ui.asked.textContent = text;
    ui.question.hidden = false;
    this.onYes = onYes;
    if (focus) {
      ui.yes.focus();
    }
  }

  answer(yes) {
    const {ui} = this;
    ui.question.hidden = true;
    if (yes) {
      this.serially(() => this.onYes() && this.say('The results kept were deleted.'));
    }
    ui.keep.focus();
  }

  // Deleted, a result of this visit is not kept again when keeping is
  // turned on again.
  deleteAll() {
    this.visit = [];
    return this.change((stored) => {
      stored.results = [];
    });
  }

  deleteOne(at) {
    this.visit = this.visit.filter((result) => result.at !== at);
    if (this.change((stored) => {
      stored.results = stored.results.filter((result) => result.at !== at);
    })) {
      this.say(`The result of ${ResultHistory.when(at)} was deleted.`);
      // The keyboard goes on from the newest result left, or from the choice.
      (this.ui.table.querySelector('button') ?? this.ui.keep).focus();
    }
  }

  static all(count) {
    return count === 1 ? 'the result' : `all ${count} results`;
  }

  static identity({at, hours}) {
    return JSON.stringify([at, hours]);
  }

  // Adds the results that are not kept yet, once the program agrees with
  // their figures, and gives how many; or gives why not, and says it after
  // `refusal` where there is one.
  async keep(results, refusal) {
    const have = new Set((ResultHistory.read()?.results ?? []).map(ResultHistory.identity));
    const fresh = results.filter((result) => !have.has(ResultHistory.identity(result)) &&
        have.add(ResultHistory.identity(result)));
    const wrong = await this.check(fresh);
    let why = null;
    if (wrong !== null) {
      why = `the result of ${ResultHistory.when(fresh[wrong].at)} has figures that are not ` +
          'the ones Quorvane gives for its hours';
    } else if (fresh.length > 0 && !this.change((stored) => {
      stored.results.push(...fresh.map(({name, ...rest}) =>
        (stored.names && name !== undefined ? {...rest, name} : rest)));
    })) {
      why = 'the browser did not keep them';
    }
    if (why !== null && refusal !== undefined && !this.unable) {
      this.say(`${refusal}: ${why}.`);
    }
    return why ?? fresh.length;
  }

  // The index of the first result whose figures or band are not what the
  // program prints for its hours, or null. One run answers for them all: a
  // session of one report each, the program's pause waited out at once.
  async check(results) {
    if (results.length === 0) {
      return null;
    }
    const script = results.map(({hours}, index) => ['-', ...kProgram.devices.map((device) =>
      (hours[device] > 0 ? `y\n${hours[device]}` : 'n')), index + 1 < results.length ? 'y' : 'n']
        .join('\n')).join('\n') + '\n';
    const reports = new FootprintScale().completed(await this.runHidden(script));
    const wrong = results.findIndex((result, index) => {
      const report = reports[index];
      return report === undefined || report.figure !== result.hourly ||
          report.daily !== result.daily || report.yearly !== result.yearly ||
          report.band !== result.band;
    });
    return wrong < 0 ? null : wrong;
  }

  // The program run with `script` as its whole input; gives what it wrote
  // to standard output.
  runHidden(script) {
    const input = new TextEncoder().encode(script);
    const decoder = new TextDecoder();
    let read = 0;
    let written = '';
    return new Promise((resolve, reject) => {
      const failed = () => reject(new Error('the program stopped'));
      createQuorvane({
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(this.program, imports)
              .then((instance) => receive(instance, this.program), reject);
          return {};
        },
        quorvaneRead: (capacity) => {
          const piece = input.subarray(read, read + capacity);
          read += piece.length;
          return Promise.resolve(piece);
        },
        quorvaneWrite: (stream, bytes) => {
          if (stream === Transcript.kStandardOutput) {
            written += decoder.decode(bytes, {stream: true});
          }
        },
        quorvanePause: () => Promise.resolve(),
        quorvaneExit: () => resolve(written + decoder.decode()),
        quorvaneFailFast: failed,
        onAbort: failed,
      });
    });
  }

  // A result as an export has it, checked for its shape, or null. The
  // hours are whole numbers, one for each of the program's devices; whether
  // they and the figures go together is the program's to say (check()).
  static fromExport(entry) {
    const {at, hours, hourly, daily, yearly, band, name} = entry ?? {};
    const devices = kProgram.devices;
    const isText = (value) => typeof value === 'string';
    if (!isText(at) || Number.isNaN(Date.parse(at)) || new Date(at).toISOString() !== at ||
        typeof hours !== 'object' || hours === null ||
        Object.keys(hours).length !== devices.length ||
        !devices.every((device) => Number.isInteger(hours[device])) ||
        ![hourly, daily, yearly, band].every(isText) || !(name === undefined || isText(name))) {
      return null;
    }
    const result = {at, hours: Object.fromEntries(devices.map((device) => [device, hours[device]])),
      hourly, daily, yearly, band};
    return name === undefined ? result : {...result, name};
  }

  // An import adds the results it does not have yet, and refuses the whole
  // file, changing nothing, when any part of it is wrong.
  async importFile(file) {
    const refuse = (why) => this.say(`${file.name} was not imported: ${why}. The results kept ` +
        'are as they were.');
    if (file.size > ResultHistory.kLargestImport) {
      return refuse(`at ${file.size} bytes it is larger than an export can be ` +
          `(${ResultHistory.kLargestImport} bytes)`);
    }
    let data;
    try {
      data = JSON.parse(await file.text());
    } catch {
      return refuse('it is not JSON, or not whole');
    }
    if (data?.kind !== ResultHistory.kExportKind || !Array.isArray(data.results)) {
      return refuse('it is not an export of Quorvane\'s results');
    }
    if (data.version !== ResultHistory.kExportVersion) {
      return refuse(`it is an export of version ${data.version}, and this page reads version ` +
          `${ResultHistory.kExportVersion}`);
    }
    const results = data.results.map(ResultHistory.fromExport);
    const broken = results.indexOf(null);
    if (broken >= 0) {
      return refuse(`its result ${broken + 1} is not a whole result, with a date and time, the ` +
          `hours for ${kProgram.devices.join(', ')} and the figures`);
    }
    const added = await this.keep(results);
    if (typeof added === 'string') {
      return refuse(added);
    }
    this.say(`${file.name}: ${added} result${added === 1 ? '' : 's'} added, ` +
        `${results.length - added} kept already.`);
  }

  exportAs(format) {
    const results = this.sorted();
    const name = KeptResult.fileName(new Date(), format, '-results');
    if (format === 'json') {
      KeptResult.download(JSON.stringify({kind: ResultHistory.kExportKind,
        version: ResultHistory.kExportVersion, results}, null, 1) + '\n',
      'application/json', name);
      return;
    }
    // RFC 4180: every field quoted, lines ended with CR LF.
    const rows = [['date and time', ...kProgram.devices.map((device) => `${device} hours`),
      'hourly gCO2e', 'daily gCO2e', 'yearly gCO2e', 'band', 'name'],
    ...results.map((result) => [result.at, ...kProgram.devices.map((device) =>
      result.hours[device]), result.hourly, result.daily, result.yearly, result.band,
    result.name ?? ''])];
    KeptResult.download(rows.map((row) => row.map((field) =>
      `"${String(field).replace(/"/g, '""')}"`).join(',')).join('\r\n') + '\r\n',
    'text/csv;charset=utf-8', name);
  }

  // Newest first.
  sorted() {
    return [...(this.stored?.results ?? [])].sort((a, b) => (a.at < b.at ? 1 : -1));
  }

  static when(at) {
    return new Date(at).toLocaleString(undefined, {dateStyle: 'medium', timeStyle: 'short'});
  }

  show() {
    const {ui, stored} = this;
    const results = this.sorted();
    ui.keep.checked = stored?.keep === true;
    ui.keep.disabled = stored === null || this.unable === true;
    ui.names.checked = stored?.names === true;
    ui.names.disabled = !ui.keep.checked || ui.keep.disabled;
    ui.count.textContent = ui.keep.disabled && results.length === 0 ? ': not kept in this browser' :
      `: ${results.length} kept on this device`;
    ui.importing.hidden = !ui.keep.checked || ui.keep.disabled;
    ui.shown.hidden = results.length === 0;
    for (const button of ui.exports.querySelectorAll('.when-kept')) {
      button.hidden = results.length === 0;
    }
    ui.chart.replaceChildren(...(results.length > 0 ?
      ResultHistory.chart([...results].reverse()) : []));
    ui.table.replaceChildren(...(results.length > 0 ? [ResultHistory.table(results)] : []));
  }

  static table(results) {
    const cell = (tag, text, attributes = {}) => {
      const element = document.createElement(tag);
      element.textContent = text;
      Object.assign(element, attributes);
      return element;
    };
    const withNames = results.some(({name}) => name !== undefined);
    const head = ['Date and time', 'Hours a day', 'Hourly', 'Daily', 'Yearly', 'Band',
      ...(withNames ? ['Name'] : []), 'Delete'];
    const table = document.createElement('table');
    table.setAttribute('aria-labelledby', 'results-table-title');
    table.createTHead().insertRow().append(...head.map((text) =>
      cell('th', text, {scope: 'col'})));
    const body = table.createTBody();
    for (const result of results) {
      const row = body.insertRow();
      const when = ResultHistory.when(result.at);
      const used = kProgram.devices.filter((device) => result.hours[device] > 0)
          .map((device) => `${device} ${result.hours[device]}`).join(', ');
      const time = cell('time', when, {dateTime: result.at});
      const button = cell('button', 'Delete', {type: 'button'});
      button.dataset.at = result.at;
      button.setAttribute('aria-label', `Delete the result of ${when}`);
      row.append(cell('th', '', {scope: 'row'}), cell('td', used || 'none'),
          ...[result.hourly, result.daily, result.yearly].map((figure) =>
            cell('td', figure, {className: 'figure'})),
          cell('td', result.band), ...(withNames ? [cell('td', result.name ?? '')] : []),
          cell('td', ''));
      row.cells[0].append(time);
      row.lastChild.append(button);
    }
    return table;
  }

  // The hourly figure of each result, oldest to newest along the time they
  // were reported, over the bands drawn as the scale draws them.
  static chart(results) {
    const make = FootprintScale.make;
    const {kAroundFrom, kAboveFrom, kScaleEnd} = FootprintScale;
    const [left, right, top, bottom] = [30, 292, 6, 96];
    const y = (value) => bottom - (Math.min(value, kScaleEnd) / kScaleEnd) * (bottom - top);
    const times = results.map(({at}) => Date.parse(at));
    const span = times.at(-1) - times[0];
    const x = (time) => (span === 0 ? (left + right) / 2 :
      left + ((time - times[0]) / span) * (right - left));
    const svg = make('svg', {'viewBox': '0 0 300 116', 'role': 'img',
      'aria-labelledby': 'results-chart-caption'});
    for (const [name, from, to] of [['below', 0, kAroundFrom], ['around', kAroundFrom, kAboveFrom],
      ['above', kAboveFrom, kScaleEnd]]) {
      svg.append(make('rect', {class: `band ${name}`, x: left, y: y(to), width: right - left,
        height: y(from) - y(to)}));
    }
    for (const edge of [kAroundFrom, kAboveFrom]) {
      svg.append(make('line', {class: 'edge', x1: left, y1: y(edge), x2: right, y2: y(edge)}),
          make('text', {'x': left - 3, 'y': y(edge) + 4, 'text-anchor': 'end'}, edge));
    }
    const points = results.map(({hourly}, index) => [x(times[index]), y(Number(hourly))]);
    svg.append(make('polyline', {class: 'line', points: points.join(' ')}),
        ...points.map(([cx, cy]) => make('circle', {class: 'marker', cx, cy, r: 3})));
    // The days, or the times on a day of its own.
    const day = (index) => new Date(times[index]).toLocaleDateString();
    const date = day(0) !== day(times.length - 1) ? day : (index) =>
      new Date(times[index]).toLocaleTimeString(undefined, {timeStyle: 'short'});
    const labels = span === 0 ? [[(left + right) / 2, 'middle', 0]] :
      [[left, 'start', 0], [right, 'end', times.length - 1]];
    for (const [at, anchor, index] of labels) {
      svg.append(make('text', {'x': at, 'y': 112, 'text-anchor': anchor}, date(index)));
    }
    const caption = document.createElement('figcaption');
    caption.id = 'results-chart-caption';
    caption.textContent = `Your hourly carbon emissions over time, from ${results[0].hourly} ` +
        `to ${results.at(-1).hourly} gCO2e, against the bands' edges at ${kAroundFrom} and ` +
        `${kAboveFrom}; the table gives each result.`;
    return [svg, caption];
  }

  // The hours the program took for each device, from the answers it read
  // since its last report ({question, text}): a device's hours are the last
  // answer to its hours question, which is the one it accepted, and none
  // when it was not asked. check() has the program confirm them.
  static hoursFrom(answers) {
    return Object.fromEntries(kProgram.devices.map((device) => {
      const question = kProgram.hoursQuestion.join(device);
      const answer = answers.findLast((given) => given.question === question);
      return [device, answer === undefined ? 0 : Number(answer.text)];
    }));
  }
}
