// SPDX-License-Identifier: MIT

// The page on every screen: on a phone (360 by 740, touch) and at 320 CSS
// pixels nothing is cut or scrolled sideways and the field is in view; the
// report's figure is drawn on the scale, with words; and axe finds nothing
// to fault, in the light scheme and the dark.

import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import {readFile} from 'node:fs/promises';
import {test} from 'node:test';

import {startBrowser} from './browsers.mjs';
import {browserForTheseTests, kEndOfInput, kEngine, openPage, saveScreenshot, transcript,
  waitForEnd, waitForStdout} from './page_harness.mjs';

const browser = browserForTheseTests();
const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    'utf8');

// Laptop, smartphone, earphones and Wi-Fi hours that give each band, and
// the advice whose longest line is the widest text the program writes.
const kSessions = [
  {band: 'below', figure: '95.2', input: 'Mo\ny\n3\nn\nn\ny\n2\n'},
  {band: 'around', figure: '306.6', input: 'Mo\ny\n10\ny\n5\nn\nn\n'},
  {band: 'above', figure: '974.4', input: 'Mo\ny\n24\ny\n24\ny\n24\ny\n24\n'},
];

// How the page lies out: whether anything is wider than the screen, whether
// the longest line of the transcript is inside its box, and whether the
// field is inside the viewport.
function layout() {
  const transcript = document.getElementById('transcript');
  const field = document.getElementById('reply');
  const box = transcript.getBoundingClientRect();
  const lines = window.quorvane.stdout.split('\n');
  const longest = lines.reduce((a, b) => (b.length > a.length ? b : a));
  const range = document.createRange();
  const node = [...transcript.querySelectorAll('.stdout')].map((span) => span.lastChild)
      .find((text) => text.data.includes(longest));
  const start = node.data.indexOf(longest);
  range.setStart(node, start);
  range.setEnd(node, start + longest.length);
  const outside = [...range.getClientRects()].filter((rect) =>
    rect.left < box.left - 0.5 || rect.right > box.right + 0.5);
  const fieldBox = field.getBoundingClientRect();
  return {
    longest,
    pageOverflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    transcriptOverflow: transcript.scrollWidth - transcript.clientWidth,
    longestCut: outside.length,
    fieldVisible: fieldBox.top >= 0 && fieldBox.bottom <= window.innerHeight &&
      fieldBox.left >= 0 && fieldBox.right <= window.innerWidth,
    fontSizes: [getComputedStyle(transcript).fontSize, getComputedStyle(field).fontSize],
  };
}

// A phone, the smallest width a page should serve, and the phone with its
// on-screen keyboard open, which leaves about 400 pixels of it.
for (const viewport of [{width: 360, height: 740, mobile: true}, {width: 320, height: 568},
  {width: 360, height: 400, mobile: true}]) {
  test(`${kEngine}: at ${viewport.width} by ${viewport.height} nothing is cut or scrolled ` +
      'sideways, text is 16 px and the field is in view', async () => {
    for (const {input} of kSessions) {
      const {tab, finish} = await openPage(browser.browser, {viewport});
      await tab.press(input);
      await waitForStdout(tab, '(Y/N)\n');
      await waitForStdout(tab, 'again? (Y/N)\n');
      const seen = await tab.evaluate(layout);
      assert.equal(seen.pageOverflow, 0, 'the page is not wider than the screen');
      assert.equal(seen.transcriptOverflow, 0, 'the transcript is not wider than its box');
      assert.equal(seen.longestCut, 0, `"${seen.longest}" is wholly visible`);
      assert.ok(seen.fieldVisible, 'the field is in view');
      assert.deepEqual(seen.fontSizes, ['16px', '16px']);
      if (viewport.mobile && input === kSessions[1].input && kEngine === 'chromium') {
        await saveScreenshot(tab, 'web-page-phone');
      }
      await finish();
    }
  });
}

test(`${kEngine}: after each report the figure is drawn on the scale, in its band, with words`,
    async () => {
      const {tab, finish} = await openPage(browser.browser);
      for (const {band, figure, input} of kSessions) {
        await tab.press(input);
        await waitForStdout(tab, 'again? (Y/N)\n');
        const drawn = await tab.evaluate(() => {
          const figures = document.querySelectorAll('#transcript figure');
          const last = figures[figures.length - 1];
          const svg = last.querySelector('svg');
          return {
            count: figures.length,
            className: last.className.baseVal ?? last.className,
            caption: last.querySelector('figcaption').textContent,
            label: document.getElementById(svg.getAttribute('aria-labelledby')).textContent,
            role: svg.getAttribute('role'),
            figureText: svg.querySelector('.figure').textContent,
            // The figure comes after the advice and before the question.
            after: last.previousSibling.textContent.slice(-20),
            before: last.nextSibling.textContent.slice(0, 20),
          };
        });
        assert.equal(drawn.className, `footprint ${band}`);
        assert.equal(drawn.figureText, figure);
        assert.equal(drawn.role, 'img');
        assert.equal(drawn.label, drawn.caption);
        assert.match(drawn.caption, new RegExp(`^Your hourly carbon emissions, ${figure} gCO2e, ` +
            `are ${band} the global average \\(below: under 300; around: 300 to 700; above: 700 ` +
            'and more\\)\\.$'));
        assert.match(drawn.before, /^\nDo you want/);
        await tab.press('y\n');
        await waitForStdout(tab, 'name:\n');
      }
      assert.equal(await tab.evaluate(() => document.querySelectorAll('#transcript figure').length),
          kSessions.length, 'one figure a report');
      await finish();
    });

// axe-core's checks of WCAG A and AA, on the page as it runs and once it
// has ended with a report on standard error, in the light scheme and the
// dark (a browser of its own, told so as it starts).
test(`${kEngine}: axe finds no violation`, async () => {
  for (const scheme of ['light', 'dark']) {
    const started = scheme === 'light' ? browser.browser :
      await startBrowser({colorScheme: scheme});
    try {
      const {tab, finish} = await openPage(started, {viewport: {width: 1000, height: 760}});
      assert.equal(await tab.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches),
          scheme === 'dark', `the page sees the ${scheme} scheme`);
      await tab.press(kSessions[2].input);
      await waitForStdout(tab, 'again? (Y/N)\n');
      const running = await runAxe(tab);
      const expected = await transcript('end_at_name');
      await tab.press('y\n', kEndOfInput);
      const ended = await waitForEnd(tab);
      assert.equal(ended.stderr, expected.stderr);
      const afterEnd = await runAxe(tab);
      assert.deepEqual(running, [], `${scheme}, running`);
      assert.deepEqual(afterEnd, [], `${scheme}, ended`);
      if (scheme === 'dark') {
        await saveScreenshot(tab, `web-page-dark-${kEngine}`);
      }
      await finish();
    } finally {
      if (started !== browser.browser) {
        await started.close();
      }
    }
  }
});

async function runAxe(tab) {
  // The page's policy would refuse axe as a script of its own; a script the
  // test runs through the browser's driver is not the page's.
  if (!(await tab.evaluate(() => 'axe' in window))) {
    await tab.run(axeSource);
  }
  return tab.evaluate(async () => {
    const results = await window.axe.run(document, {
      runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa',
        'best-practice']},
    });
    return results.violations.map((violation) =>
      `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  });
}
