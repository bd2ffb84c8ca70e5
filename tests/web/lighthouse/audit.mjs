// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Lighthouse's audit of the page, with its mobile settings (a mid-range
// phone on a slow 4G network, simulated), the page served gzipped from the
// loopback as a static host serves it. Prints the four scores and the
// timings, writes the whole report beside the build, and fails when a score
// is below what the page promises: performance 0.95, the others 1.
//
//   npm ci --prefix tests/web/lighthouse      (once: Lighthouse, as its lock file pins it)
//   cmake --workflow --preset web-lighthouse  (or, with the page built:)
//   QUORVANE_PAGE_DIR=build/web/site node tests/web/lighthouse/audit.mjs [report.json]

import {writeFile} from 'node:fs/promises';

import {servePage} from '../page_harness.mjs';

let chromeLauncher;
let lighthouse;
try {
  chromeLauncher = await import('chrome-launcher');
  lighthouse = (await import('lighthouse')).default;
} catch (error) {
  console.error(`${error.message}\nLighthouse is not installed: npm ci --prefix tests/web/lighthouse`);
  process.exit(1);
}

const kLeast = {'performance': 0.95, 'accessibility': 1, 'best-practices': 1, 'seo': 1};

const server = await servePage();
const chrome = await chromeLauncher.launch({
  chromePath: process.env.QUORVANE_CHROMIUM ?? '/usr/bin/chromium',
  chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic',
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync'],
});
let failed = false;
try {
  const {lhr} = await lighthouse(server.url, {port: chrome.port, output: 'json', logLevel: 'error'});
  if (process.argv[2]) {
    await writeFile(process.argv[2], JSON.stringify(lhr, null, 1));
  }
  console.log(`Lighthouse ${lhr.lighthouseVersion}, ${lhr.configSettings.formFactor}, ` +
      `${lhr.configSettings.throttlingMethod} throttling, on ${lhr.environment.hostUserAgent}`);
  for (const [id, least] of Object.entries(kLeast)) {
    const score = lhr.categories[id].score;
    const ok = score >= least;
    failed ||= !ok;
    console.log(`${ok ? 'ok' : 'BELOW'}  ${id}: ${score} (at least ${least})`);
    if (!ok) {
      for (const ref of lhr.categories[id].auditRefs) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
          console.log(`       ${audit.id}: ${audit.score} ${audit.displayValue ?? ''}`);
        }
      }
    }
  }
  for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time',
    'cumulative-layout-shift', 'speed-index', 'total-byte-weight']) {
    console.log(`     ${id}: ${lhr.audits[id].displayValue}`);
  }
} finally {
  await chrome.kill();
  await server.close();
}
process.exit(failed ? 1 : 0);
