// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The page's account of the figures and its scale follow the program's own
// constants, which program_constants.cpp writes from the program's headers:
// the page of this build shows the numbers the program has and its modules
// are given the constants they use, and a page put together from other
// constants (a factor, the hours of a year, a band's edge) shows those.
// Run by ctest as page.constants (web/CMakeLists.txt), with the build's
// files named in the environment.

import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {mkdtemp, readFile, rm, writeFile} from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';
import {promisify} from 'node:util';

import {kAssembleSeconds, within} from './bounds.mjs';

const execute = promisify(execFile);

// `command` run to its end within `seconds`; one that outlives them is
// stopped, and the failure says what was waited for.
function run(what, seconds, command, args) {
  return within(seconds, what, (signal) => execute(command, args, {signal}));
}

const {QUORVANE_SOURCE_DIR: sourceDir, QUORVANE_PROGRAM_DIR: programDir,
  QUORVANE_PAGE_DIR: pageDir, QUORVANE_PROGRAM_CONSTANTS: constantsFile} = process.env;
assert.ok(sourceDir && programDir && pageDir && constantsFile, 'QUORVANE_SOURCE_DIR, ' +
    'QUORVANE_PROGRAM_DIR, QUORVANE_PAGE_DIR and QUORVANE_PROGRAM_CONSTANTS must be set');
const webDir = path.join(sourceDir, 'web');

async function assemble(scratch, constantsText) {
  const constants = path.join(scratch, 'constants.json');
  const site = path.join(scratch, 'site');
  await writeFile(constants, constantsText);
  await run('assemble_page.mjs to put the page together', kAssembleSeconds, process.execPath,
      [path.join(webDir, 'build', 'assemble_page.mjs'), webDir, programDir, constants, site]);
  return {html: await readFile(path.join(site, 'index.html'), 'utf8'),
    modules: await givenToModules(path.join(scratch, 'page-modules'))};
}

// The constants the build gave the page's modules (program_constants.js
// beside them, before they are bundled).
async function givenToModules(modulesDir) {
  const text = await readFile(path.join(modulesDir, 'program_constants.js'), 'utf8');
  return JSON.parse(text.match(/^export const kProgram = (\{.*\});$/m)[1]);
}

// What the page says and draws with, read back from its files.
function shownNumbers({html, modules}) {
  const factors = Object.fromEntries([...html.matchAll(
      /<tr><th scope="row">([^<]+)<\/th><td>([^<]+)<\/td><\/tr>/g)].map((m) => [m[1], m[2]]));
  return {
    factors,
    perDay: html.match(/daily = hourly × ([0-9.]+);/)[1],
    perYear: html.match(/yearly = hourly × ([0-9.]+) /)[1],
    bands: html.match(/below it under\s+([0-9.]+); around it from\s+([0-9.]+) up to\s+([0-9.]+);/)
        .slice(1),
    drawnWith: modules,
  };
}

// What of the constants the page's modules are given, no more.
const kForThePage = ['devices', 'largestHourly', 'bands', 'hoursQuestion', 'fewestHours',
  'mostHours', 'reportLines', 'streams'];

test('the page of this build shows the program\'s factors, hours and band edges',
    async () => {
      const constants = JSON.parse(await readFile(constantsFile, 'utf8'));
      const shown = shownNumbers({html: await readFile(path.join(pageDir, 'index.html'), 'utf8'),
        modules: await givenToModules(path.join(pageDir, '..', 'page-modules'))});
      assert.deepEqual(shown.factors, {'Laptop': '28', 'Smartphone': '5.32',
        'Earphone, Airpod or Headset': '1.68', 'Wifi': '5.6'});
      assert.deepEqual([shown.perDay, shown.perYear], ['24', '8760']);
      assert.deepEqual(shown.bands, ['300', '300', '700']);
      assert.deepEqual(shown.drawnWith, Object.fromEntries(kForThePage.map((key) =>
        [key, constants[key]])));
      assert.deepEqual(shown.drawnWith.bands.map(({name, from}) => [name, from]),
          [['below', '0'], ['around', '300'], ['above', '700']]);
      for (const {name, adviceEnding} of shown.drawnWith.bands) {
        assert.match(adviceEnding, /^[^\n]*\w[^\n]*\n\s*$/,
            `${name}: a last line with words, to the end`);
      }
    });

test('other constants give a page that shows and draws with them',
    {timeout: kAssembleSeconds * 1000}, async () => {
      const scratch = await mkdtemp(path.join(os.tmpdir(), 'quorvane-constants-'));
      try {
        const constants = JSON.parse(await readFile(constantsFile, 'utf8'));
        constants.devices[1].factor = '6.25';
        constants.hoursPerYear = '8784';
        constants.bands[1].from = '250';
        constants.largestHourly = '996.72';
        const changed = shownNumbers(await assemble(scratch, JSON.stringify(constants)));
        assert.equal(changed.factors.Smartphone, '6.25');
        assert.equal(changed.factors.Laptop, '28', 'the rest as it was');
        assert.equal(changed.perYear, '8784');
        assert.equal(changed.perDay, '24');
        assert.deepEqual(changed.bands, ['250', '250', '700']);
        assert.equal(changed.drawnWith.bands[1].from, '250', 'the scale\'s edge moves too');
        assert.equal(changed.drawnWith.largestHourly, '996.72');
      } finally {
        await rm(scratch, {recursive: true, force: true});
      }
    });
