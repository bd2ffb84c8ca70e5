// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Makes the page's folder from its sources, the program as emscripten built
// it, and the program's own constants (program_constants.cpp, as JSON):
//
//   index.html            the page, with the program's opening in its
//                         transcript and the account of how the figures are
//                         worked out filled in from the constants
//   page.css              the style sheet, minified by clean-css
//   page.js               the page's ES modules and emscripten's glue (an ES
//                         module too) bundled by esbuild into one, and the
//                         chunk-*.js files of the parts the page imports
//                         only when they are opened, minified by terser
//   quorvane.wasm         the program
//   sw.js                 the service worker, told this build's files,
//                         minified by terser
//   manifest.webmanifest  and icon-192.png, icon-512.png (icon.svg rendered
//                         by rsvg-convert, and made small by pngquant): for
//                         a home screen
//
// The modules import the program's constants as ./program_constants.js and
// the glue as ./quorvane.js: both are put beside the modules in
// page-modules/, next to OUTPUT_DIR, which is what esbuild bundles and what
// the build itself runs the program from, in Node, for its opening.
//
// terser and clean-css are Debian's (node-terser, node-clean-css), found
// through NODE_PATH; esbuild, rsvg-convert (librsvg2-bin) and pngquant are
// QUORVANE_ESBUILD, QUORVANE_RSVG_CONVERT and QUORVANE_PNGQUANT, or the ones
// on the PATH. The same inputs always give the same bytes.
//
//   node assemble_page.mjs WEB_SOURCES PROGRAM_DIR CONSTANTS.json OUTPUT_DIR

import {execFile} from 'node:child_process';
import {createHash} from 'node:crypto';
import {copyFile, mkdir, readdir, readFile, rm, writeFile} from 'node:fs/promises';
import {createRequire} from 'node:module';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {promisify} from 'node:util';

import {programOpening} from './program_opening.mjs';

// Debian's Node modules are CommonJS, found through NODE_PATH by require().
const require = createRequire(import.meta.url);
const CleanCSS = require('clean-css');
const {minify} = require('terser');

// The page's first module; what it imports, esbuild finds.
const kEntry = 'page.js';
// Sources of web/ that are not the page's modules.
const kNotModules = new Set(['service_worker.js']);
const kIconSizes = [192, 512];
// The licence line each file of the page starts with; `reuse lint` reads
// past it, as it is not this file's own.
// REUSE-IgnoreStart
const kLicence = 'SPDX-License-Identifier: MIT';
// REUSE-IgnoreEnd
const kRsvgConvert = process.env.QUORVANE_RSVG_CONVERT || 'rsvg-convert';
const kEsbuild = process.env.QUORVANE_ESBUILD || 'esbuild';
const kPngquant = process.env.QUORVANE_PNGQUANT || 'pngquant';
// The page's scripts and the worker are modules, which are strict and whose
// top-level names nothing outside sees: terser shortens those names.
const kScriptOptions = {module: true, compress: {passes: 2}};
const run = promisify(execFile);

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
    aroundFrom: constants.bands[1].from,
    aboveFrom: constants.bands[2].from,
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

// What of the program's constants the page's modules use.
const kForThePage = ['devices', 'largestHourly', 'bands', 'hoursQuestion', 'fewestHours',
  'mostHours', 'reportLines', 'streams'];

// The page's modules beside the constants and the glue, in `dir`.
async function stageModules(dir, constants) {
  await rm(dir, {recursive: true, force: true});
  await mkdir(dir, {recursive: true});
  for (const name of (await readdir(webDir)).sort()) {
    if (name.endsWith('.js') && !kNotModules.has(name)) {
      await copyFile(path.join(webDir, name), path.join(dir, name));
    }
  }
  const forThePage = Object.fromEntries(kForThePage.map((key) => [key, constants[key]]));
  await writeFile(path.join(dir, 'program_constants.js'), `// The program's own constants, ` +
      `written by the page's build.
export const kProgram = ${JSON.stringify(forThePage)};
`);
  await copyFile(path.join(programDir, 'quorvane.js'), path.join(dir, 'quorvane.js'));
  await writeFile(path.join(dir, 'package.json'), '{"type": "module"}\n');
}

// The modules bundled: page.js, and a chunk for each part imported later.
// Gives {name: text}.
async function bundle(dir) {
  const out = path.join(dir, 'bundled');
  await run(kEsbuild, [path.join(dir, kEntry), '--bundle', '--format=esm', '--splitting',
    `--outdir=${out}`, '--entry-names=[name]', '--chunk-names=chunk-[hash]', '--log-level=warning',
    '--target=es2022']);
  const scripts = {};
  for (const name of (await readdir(out)).sort()) {
    const code = await minified({[name]: await readFile(path.join(out, name), 'utf8')},
        kScriptOptions);
    scripts[name] = `// ${kLicence}
${code}
`;
  }
  return scripts;
}

async function main() {
  const constants = JSON.parse(await readFile(constantsFile, 'utf8'));
  const modules = path.join(path.dirname(path.resolve(outputDir)), 'page-modules');
  await stageModules(modules, constants);
  const {runProgram} = await import(pathToFileURL(path.join(modules, 'program.js')).href);
  const opening = await programOpening(runProgram, path.join(programDir, 'quorvane.wasm'));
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
  const scripts = await bundle(modules);
  Object.assign(files, scripts);

  // What the service worker keeps for the page to work offline: the page
  // itself ('' is its folder's address), its style sheet, every script and
  // the program; the icons are for an install, which fetches them itself.
  const wasm = await readFile(path.join(programDir, 'quorvane.wasm'));
  const bytesOf = (name) => (name === 'quorvane.wasm' ? wasm : Buffer.from(files[name], 'utf8'));
  const offline = ['', 'page.css', ...Object.keys(scripts), 'quorvane.wasm'].map((name) =>
    ({url: name === '' ? './' : name, integrity: integrity(bytesOf(name === '' ? 'index.html' :
      name))}));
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
  // The icons drawn, then in as few colours as look the same (a quarter of
  // the bytes: the small one is fetched on a first visit).
  for (const size of kIconSizes) {
    const icon = path.join(outputDir, `icon-${size}.png`);
    await run(kRsvgConvert, ['--width', String(size), '--height', String(size), '--output', icon,
      path.join(webDir, 'icon.svg')]);
    await run(kPngquant, ['--force', '--strip', '--speed=1', '--output', icon, '64', icon]);
  }
  await copyFile(path.join(programDir, 'quorvane.wasm'), path.join(outputDir, 'quorvane.wasm'));
}

await main();
