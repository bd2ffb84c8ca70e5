// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The browser tests' one accessibility check: axe-core (pinned in
// package-lock.json) on the page as it is at that moment, against WCAG 2.2
// A and AA and axe's best practices.

import {createRequire} from 'node:module';
import {readFile} from 'node:fs/promises';

const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    'utf8');
const kRuleTags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

// Each violation axe finds in the tab's page, as "rule: where, where"; []
// when it finds none.
export async function axeViolations(tab) {
  // The page's policy would refuse axe as a script of its own; a script the
  // test runs through the browser's driver is not the page's.
  if (!(await tab.evaluate(() => 'axe' in window))) {
    await tab.run(axeSource);
  }
  return tab.evaluate(async (values) => {
    const results = await window.axe.run(document, {runOnly: {type: 'tag', values}});
    return results.violations.map((violation) =>
      `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  }, kRuleTags);
}
