// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The page on every screen: on a phone (360 by 740, touch) and at 320 CSS
// pixels nothing is cut or scrolled sideways and the field is in view; the
// report's figure is drawn on the scale, with words; and axe finds nothing
// to fault, in the light scheme and the dark.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {axeViolations} from './accessibility.mjs';
import {browserForTheseTests, inEachColourScheme, kBandSessions, kEndOfInput, kEngine,
  kNameQuestion, kProgramConstants, kRepeatQuestion, kSessionInBand, openPage, saveScreenshot,
  transcript, waitForEnd, waitForStdout} from './page_harness.mjs';

const browser = browserForTheseTests();
const [aroundFrom, aboveFrom] = kProgramConstants.bands.slice(1).map(({from}) => from);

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
    for (const {input} of kBandSessions) {
      const {tab, finish} = await openPage(browser.browser, {viewport});
      await tab.press(input);
      await waitForStdout(tab, kRepeatQuestion);
      const seen = await tab.evaluate(layout);
      assert.equal(seen.pageOverflow, 0, 'the page is not wider than the screen');
      assert.equal(seen.transcriptOverflow, 0, 'the transcript is not wider than its box');
      assert.equal(seen.longestCut, 0, `"${seen.longest}" is wholly visible`);
      assert.ok(seen.fieldVisible, 'the field is in view');
      assert.deepEqual(seen.fontSizes, ['16px', '16px']);
      if (viewport.mobile && input === kSessionInBand.around.input && kEngine === 'chromium') {
        await saveScreenshot(tab, 'web-page-phone');
      }
      await finish();
    }
  });
}

test(`${kEngine}: after each report the figure is drawn on the scale, in its band, with words`,
    async () => {
      const {tab, finish} = await openPage(browser.browser);
      for (const {band, figure, input} of kBandSessions) {
        await tab.press(input);
        await waitForStdout(tab, kRepeatQuestion);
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
        assert.equal(drawn.caption, `Your hourly carbon emissions, ${figure} gCO2e, are ${band} ` +
            `the global average (below: under ${aroundFrom}; around: ${aroundFrom} to ` +
            `${aboveFrom}; above: ${aboveFrom} and more).`);
        assert.ok(kRepeatQuestion.startsWith(drawn.before), drawn.before);
        await tab.press('y\n');
        await waitForStdout(tab, kNameQuestion);
      }
      assert.equal(await tab.evaluate(() => document.querySelectorAll('#transcript figure').length),
          kBandSessions.length, 'one figure a report');
      await finish();
    });

// axe's checks (accessibility.mjs), on the page as it runs and once it has
// ended with a report on standard error, in each colour scheme.
test(`${kEngine}: axe finds no violation`, async () => {
  const expected = await transcript('end_at_name');
  await inEachColourScheme(browser, async ({scheme, open}) => {
    const {tab, finish} = await open({viewport: {width: 1000, height: 760}});
    await tab.press(kSessionInBand.above.input);
    await waitForStdout(tab, kRepeatQuestion);
    assert.deepEqual(await axeViolations(tab), [], `${scheme}, running`);
    await tab.press('y\n', kEndOfInput);
    const ended = await waitForEnd(tab);
    assert.equal(ended.stderr, expected.stderr);
    assert.deepEqual(await axeViolations(tab), [], `${scheme}, ended`);
    if (scheme === 'dark') {
      await saveScreenshot(tab, `web-page-dark-${kEngine}`);
    }
    await finish();
  });
});
