#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// A browser, or a WebDriver, that never answers, for unstarted_browser.mjs.
// In WebKitWebDriver's place (given --port=N) it listens on that port and
// takes every connection; in Chromium's place it never says where its
// DevTools listen. QUORVANE_STAND_IN says how far it goes:
//   silent    it answers nothing at all, so the driver never starts
//   no-tabs   as a driver it answers GET /status, ready, and nothing else,
//             so the driver starts and no tab (a session) ever does
// It notes its process id in the folder QUORVANE_STAND_IN_PIDS, for the
// check that whoever started it also ended it.

import {writeFileSync} from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const kPortOption = '--port=';

writeFileSync(path.join(process.env.QUORVANE_STAND_IN_PIDS, String(process.pid)), '');
const port = process.argv.find((argument) => argument.startsWith(kPortOption))
    ?.slice(kPortOption.length);
if (port === undefined) {
  // Alive and silent until it is ended.
  setInterval(() => {}, 2 ** 30);
} else {
  http.createServer((request, response) => {
    if (process.env.QUORVANE_STAND_IN === 'no-tabs' && request.method === 'GET' &&
        request.url === '/status') {
      response.writeHead(200, {'Content-Type': 'application/json; charset=utf-8'});
      response.end(JSON.stringify({value: {ready: true, message: 'a stand-in'}}));
    }
    // Any other request is held, unanswered, until its client gives up.
  }).listen(Number(port), '127.0.0.1');
}
