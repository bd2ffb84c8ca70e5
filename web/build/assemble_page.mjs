// SPDX-License-Identifier: MIT

// Makes the page's folder from its sources, the program as emscripten built
// it, and the program's own constants (program_constants.cpp, as JSON):
//
//   index.html            the page, with the program's opening in its
//                         transcript and the account of how the figures are
//                         worked out filled in from the constants
//   page.css              the style sheet, minified by clean-css
//   page.js               emscripten's glue and the page's scripts as one
//                         file, the constants first, minified by terser
//   quorvane.wasm         the program
//   sw.js                 the service worker, told this build's files,
//                         minified by terser
//   manifest.webmanifest  and icon-192.png, icon-512.png (icon.svg rendered
//                         by rsvg-convert): for a home screen
//
// terser and clean-css are Debian's (node-terser, node-clean-css), found
// through NODE_PATH; rsvg-convert (librsvg2-bin) is QUORVANE_RSVG_CONVERT
// or the one on the PATH. The same inputs always give the same bytes.
//
//   node assemble_page.mjs WEB_SOURCES PROGRAM_DIR CONSTANTS.json OUTPUT_DIR

import {execFile} from 'node:child_process';
import {createHash} from 'node:crypto';
import {copyFile, mkdir, readFile, writeFile} from 'node:fs/promises';
import {createRequire} from 'node:module';
import path from 'node:path';
import {promisify} from 'node:util';

import {programOpening} from './program_opening.mjs';

// Debian's Node modules are CommonJS, found through NODE_PATH by require().
const require = createRequire(import.meta.url);
const CleanCSS = require('clean-css');
const {minify} = require('terser');

// The page's scripts, in the order they build on each other.
const kScripts = ['transcript.js', 'footprint_scale.js', 'answer_line.js', 'keep_result.js',
  'history.js', 'page.js'];
const kIconSizes = [192, 512];
// What the service worker keeps for the page to work offline: the four files
// a visit loads ('' is the page itself, as its folder's address).
const kOffline = ['', 'page.css', 'page.js', 'quorvane.wasm'];
const kLicence = 'SPDX-License-Identifier: MIT';
const kRsvgConvert = process.env.QUORVANE_RSVG_CONVERT || 'rsvg-convert';
// The page's scripts and the worker are read as modules, which are strict
// and whose top-level names nothing outside sees: terser drops their
// 'use strict' lines and shortens those names. The file they go into says
// 'use strict' once, before the constants that it puts ahead of them.
const kScriptOptions = {module: true, compress: {passes: 2}};

const [webDir, programDir, constantsFile, outputDir] = process.argv.slice(2);
if (!outputDir) {
  console.error('usage: node assemble_page.mjs WEB_SOURCES PROGRAM_DIR CONSTANTS.json OUTPUT_DIR');
  process.exit(2);
}

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;')
    .replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// The exact decimal product of two printed figures, such as 95.2 × 24, to
// set beside the binary32 one.
function decimalProduct(a, b) {
  const parse = (text) => {
    const [whole, fraction = ''] = text.split('.');
    return {digits: BigInt(whole + fraction), scale: fraction.length};
  };
  const x = parse(a);
  const y = parse(b);
  const scale = x.scale + y.scale;
  const digits = (x.digits * y.digits).toString().padStart(scale + 1, '0');
  const whole = digits.slice(0, digits.length - scale);
  const fraction = digits.slice(digits.length - scale).replace(/0+$/, '');
  return fraction === '' ? whole : `${whole}.${fraction}`;
}

// What the account of the figures shows, each piece escaped for HTML.
function methodFields(constants) {
  const {devices, example} = constants;
  const used = example.hours.map((hours, position) => ({hours, name: devices[position].name}))
      .filter(({hours}) => hours > 0)
      .map(({hours, name}) => `${hours} hours a day of ${name}`);
  const inDecimals = decimalProduct(example.hourly, constants.hoursPerDay);
  const fields = {
    deviceCount: String(devices.length),
    hoursPerDay: constants.hoursPerDay,
    hoursPerYear: constants.hoursPerYear,
    aroundFrom: constants.aroundFrom,
    aboveFrom: constants.aboveFrom,
    exampleHours: used.join(' and '),
    exampleHourly: example.hourly,
    exampleDaily: example.daily,
    exampleYearly: example.yearly,
    exampleInDecimals: inDecimals,
  };
  const escaped = Object.fromEntries(Object.entries(fields).map(([k, v]) => [k, escapeHtml(v)]));
  escaped.deviceRows = devices.map(({name, factor}) =>
    `<tr><th scope="row">${escapeHtml(name)}</th><td>${escapeHtml(factor)}</td></tr>`).join('');
  return escaped;
}

function fillIn(template, fields, what) {
  return template.replace(/\{\{(\w+)\}\}/g, (_, name) => {
    if (!(name in fields)) {
      throw new Error(`${what}: nothing to put in {{${name}}}`);
    }
    return fields[name];
  });
}

async function minified(sources, options) {
  return (await minify(sources, options)).code;
}

async function source(name) {
  return readFile(path.join(webDir, name), 'utf8');
}

function integrity(bytes) {
  return `sha384-${createHash('sha384').update(bytes).digest('base64')}`;
}

async function main() {
  const constants = JSON.parse(await readFile(constantsFile, 'utf8'));
  const opening = await programOpening(programDir);
  await mkdir(outputDir, {recursive: true});
  const files = {};

  // The comments and the indentation go before the program's text is put
  // in, whose empty lines and spaces stay. No element of the page keeps its
  // source's white space but the transcript, which starts empty of it.
  const template = (await source('index.html')).replace(/\n?<!--[\s\S]*?-->/g, '')
      .replace(/\n\s*\n/g, '\n').replace(/^[ \t]+/gm, '')
      .replace(/^<!DOCTYPE html>\n/, `$&<!-- ${kLicence} -->\n`);
  files['index.html'] = fillIn(template, {
    ...methodFields(constants),
    programOpening: escapeHtml(opening),
  }, 'index.html');

  const css = new CleanCSS({level: 1}).minify(await source('page.css'));
  if (css.errors.length > 0 || css.warnings.length > 0) {
    throw new Error(`page.css: ${[...css.errors, ...css.warnings].join('; ')}`);
  }
  files['page.css'] = `/* ${kLicence} */\n${css.styles}\n`;

  // The scale and the account need the numbers, the scripts the names, and
  // the scale how each band's advice ends.
  const pageConstants = {
    devices: constants.devices.map(({name}) => name),
    aroundFrom: Number(constants.aroundFrom),
    aboveFrom: Number(constants.aboveFrom),
    largestHourly: Number(constants.largestHourly),
    adviceEndings: constants.adviceEndings,
    hoursQuestion: constants.hoursQuestion.map((part) => part.replace(/\n/g, '')),
  };
  const scripts = {};
  for (const name of kScripts) {
    scripts[name] = await source(name);
  }
  // The glue is a classic script whose one name, createQuorvane, the page's
  // scripts call.
  const glue = await minified(await readFile(path.join(programDir, 'quorvane.js'), 'utf8'),
      {compress: {passes: 2}});
  files['page.js'] = `// ${kLicence}\n${glue}\n(() => {\n'use strict';\n` +
      `const kProgram = Object.freeze(${JSON.stringify(pageConstants)});\n` +
      `${await minified(scripts, kScriptOptions)}\n})();\n`;

  const wasm = await readFile(path.join(programDir, 'quorvane.wasm'));
  const bytesOf = (name) => (name === 'quorvane.wasm' ? wasm : Buffer.from(files[name], 'utf8'));
  const offline = kOffline.map((name) => ({url: name === '' ? './' : name,
    integrity: integrity(bytesOf(name === '' ? 'index.html' : name))}));
  const version = createHash('sha256').update(JSON.stringify(offline)).digest('hex').slice(0, 16);
  // The build's line goes ahead of the minified worker, as it is.
  const workerSource = await source('service_worker.js');
  const worker = workerSource.replace(/^const kBuild = .*\/\/ @build$/m, '');
  if (worker === workerSource) {
    throw new Error('service_worker.js: no line "const kBuild = ...; // @build" to fill in');
  }
  files['sw.js'] = `// ${kLicence}\n'use strict';\n` +
      `const kBuild = ${JSON.stringify({version, offline})};\n` +
      `${await minified({'service_worker.js': worker}, kScriptOptions)}\n`;

  const manifest = JSON.parse(await source('manifest.webmanifest'));
  manifest.icons = kIconSizes.flatMap((size) => ['any', 'maskable'].map((purpose) => ({
    src: `icon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png', purpose})));
  files['manifest.webmanifest'] = JSON.stringify(manifest) + '\n';

  for (const [name, text] of Object.entries(files)) {
    await writeFile(path.join(outputDir, name), text);
  }
  for (const size of kIconSizes) {
    await promisify(execFile)(kRsvgConvert, ['--width', String(size), '--height', String(size),
      '--output', path.join(outputDir, `icon-${size}.png`), path.join(webDir, 'icon.svg')]);
  }
  await copyFile(path.join(programDir, 'quorvane.wasm'), path.join(outputDir, 'quorvane.wasm'));
}

await main();
