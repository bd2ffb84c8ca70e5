// SPDX-License-Identifier: MIT

// The page's account of the figures and its scale follow the program's own
// constants: with a factor, the hours of a year and a band's edge changed in
// copies of the program's headers, the page built from them shows the new
// numbers and draws with them, and the page of this build shows the
// numbers the program has. Run by ctest as page.constants (web/CMakeLists.txt),
// with the build's compiler and files named in the environment.

import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {mkdtemp, readFile, rm, writeFile, mkdir} from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';
import {promisify} from 'node:util';

import {kAssembleSeconds, kBuildSeconds, kCallSeconds, within} from './bounds.mjs';

const execute = promisify(execFile);

// `command` run to its end within `seconds`; one that outlives them is
// stopped, and the failure says what was waited for.
function run(what, seconds, command, args) {
  return within(seconds, what, (signal) => execute(command, args, {signal}));
}

const {QUORVANE_CXX: compiler, QUORVANE_CORE_LIBRARY: coreLibrary, QUORVANE_SOURCE_DIR: sourceDir,
  QUORVANE_PROGRAM_DIR: programDir, QUORVANE_PAGE_DIR: pageDir,
  QUORVANE_PROGRAM_CONSTANTS: constantsFile} = process.env;
assert.ok(compiler && coreLibrary && sourceDir && programDir && pageDir && constantsFile,
    'QUORVANE_CXX, QUORVANE_CORE_LIBRARY, QUORVANE_SOURCE_DIR, QUORVANE_PROGRAM_DIR, ' +
    'QUORVANE_PAGE_DIR and QUORVANE_PROGRAM_CONSTANTS must be set');
const webDir = path.join(sourceDir, 'web');

// Each change, made in a copy of the header: the text it replaces and the new.
const kChanges = [
  {header: 'main/device_catalogue.h', from: '{"Smartphone", 5.32F}', to: '{"Smartphone", 6.25F}'},
  {header: 'report/figures.h', from: 'kHoursPerYear = 8760.0F', to: 'kHoursPerYear = 8784.0F'},
  {header: 'report/figures.h', from: 'kAroundAverageMin = 300.0F',
    to: 'kAroundAverageMin = 250.0F'},
  {header: 'report/advice.h', from: 'Even small changes can make a big difference over time!',
    to: 'Small changes add up!'},
];

// The program's constants, as program_constants.cpp writes them from the
// headers in `includeFirst` (before the program's own).
async function constantsFrom(scratch, includeFirst) {
  const output = path.join(scratch, 'program_constants.js');
  await run('emscripten to build program_constants.cpp', kBuildSeconds, compiler, ['-std=c++20',
    '-ffp-contract=off', `-I${includeFirst}`, `-I${path.join(sourceDir, 'src')}`,
    path.join(webDir, 'program_constants.cpp'), coreLibrary, '-sENVIRONMENT=node',
    '-sSINGLE_FILE=1', '-o', output]);
  const {stdout} = await run('program_constants to write the constants', kCallSeconds,
      process.execPath, [output]);
  return stdout;
}

async function assemble(scratch, constantsText) {
  const constants = path.join(scratch, 'constants.json');
  const site = path.join(scratch, 'site');
  await writeFile(constants, constantsText);
  await run('assemble_page.mjs to put the page together', kAssembleSeconds, process.execPath,
      [path.join(webDir, 'build', 'assemble_page.mjs'), webDir, programDir, constants, site]);
  return {html: await readFile(path.join(site, 'index.html'), 'utf8'),
    script: await readFile(path.join(site, 'page.js'), 'utf8')};
}

// What the page says and draws with, read back from its files.
function shownNumbers({html, script}) {
  const factors = Object.fromEntries([...html.matchAll(
      /<tr><th scope="row">([^<]+)<\/th><td>([^<]+)<\/td><\/tr>/g)].map((m) => [m[1], m[2]]));
  return {
    factors,
    perDay: html.match(/daily = hourly × ([0-9.]+);/)[1],
    perYear: html.match(/yearly = hourly × ([0-9.]+) /)[1],
    bands: html.match(/below it under\s+([0-9.]+); around it from\s+([0-9.]+) up to\s+([0-9.]+);/)
        .slice(1),
    drawnWith: JSON.parse(script.match(/const kProgram = Object\.freeze\((\{.*\})\);/)[1]),
  };
}

test('the page of this build shows the program\'s factors, hours and band edges',
    async () => {
      const constants = JSON.parse(await readFile(constantsFile, 'utf8'));
      const shown = shownNumbers({html: await readFile(path.join(pageDir, 'index.html'), 'utf8'),
        script: await readFile(path.join(pageDir, 'page.js'), 'utf8')});
      assert.deepEqual(shown.factors, {'Laptop': '28', 'Smartphone': '5.32',
        'Earphone, Airpod or Headset': '1.68', 'Wifi': '5.6'});
      assert.deepEqual([shown.perDay, shown.perYear], ['24', '8760']);
      assert.deepEqual(shown.bands, ['300', '300', '700']);
      assert.deepEqual(shown.drawnWith, {devices: constants.devices.map(({name}) => name),
        aroundFrom: 300, aboveFrom: 700, largestHourly: 974.4,
        adviceEndings: constants.adviceEndings,
        hoursQuestion: constants.hoursQuestion.map((part) => part.replace(/\n/g, ''))});
      assert.deepEqual(shown.drawnWith.adviceEndings.map(({band}) => band),
          ['below', 'around', 'above']);
      for (const {band, ending} of shown.drawnWith.adviceEndings) {
        assert.match(ending, /^[^\n]*\w[^\n]*\n\s*$/, `${band}: a last line with words, to the end`);
      }
    });

test('a change in the program\'s headers changes what the page shows and draws with',
    {timeout: (kBuildSeconds + kCallSeconds + kAssembleSeconds) * 1000}, async () => {
      const scratch = await mkdtemp(path.join(os.tmpdir(), 'quorvane-constants-'));
      try {
        const overlay = path.join(scratch, 'include');
        for (const {header, from, to} of kChanges) {
          const target = path.join(overlay, header);
          await mkdir(path.dirname(target), {recursive: true});
          let text;
          try {
            text = await readFile(target, 'utf8');
          } catch {
            text = await readFile(path.join(sourceDir, 'src', header), 'utf8');
          }
          assert.ok(text.includes(from), `${header} has ${from}`);
          await writeFile(target, text.replace(from, to));
        }
        const changed = shownNumbers(await assemble(scratch, await constantsFrom(scratch, overlay)));
        assert.equal(changed.factors.Smartphone, '6.25');
        assert.equal(changed.factors.Laptop, '28', 'the rest as it was');
        assert.equal(changed.perYear, '8784');
        assert.equal(changed.perDay, '24');
        assert.deepEqual(changed.bands, ['250', '250', '700']);
        assert.equal(changed.drawnWith.aroundFrom, 250, 'the scale\'s edge moves too');
        // 24 hours of each: 24 × (28 + 6.25 + 1.68 + 5.6), in binary32.
        assert.equal(changed.drawnWith.largestHourly, 996.72);
        const around = changed.drawnWith.adviceEndings.find(({band}) => band === 'around');
        assert.equal(around.ending, 'Small changes add up!\n',
            'the scale knows the Around advice by its new last line');
      } finally {
        await rm(scratch, {recursive: true, force: true});
      }
    });
