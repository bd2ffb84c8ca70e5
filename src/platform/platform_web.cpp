// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// The platform seam in a web page. The program runs as WebAssembly on the
// page's only thread; the page (web/page.js) is its terminal. A read or the
// pause suspends the program through Asyncify until the page's promise
// settles, so the code above the seam blocks exactly as it does on a console.
//
// The page's side of each call is a function it put on the module object
// before starting the program:
//   quorvaneRead(capacity)        -> Promise of a Uint8Array, at most one line;
//                                    an empty one is the end of input
//   quorvaneWrite(stream, bytes)     stream as web_streams.h numbers it, bytes a
//                                    copy of the text
// A read or write whose page function fails is an I/O error (EIO) of the
// console, reported as on any other platform.
//   quorvanePause(milliseconds)   -> Promise settled when the time is up
//   quorvaneExit(status)             the process has ended with `status`
//   quorvaneFailFast()               the process has stopped at once

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <span>

#include "platform/platform.h"
#include "platform/web_streams.h"
#include "platform/whole_transfer.h"

namespace quorvane::platform {
namespace {

// clang-format off
EM_ASYNC_JS(int, page_read, (char* block, int capacity, int failed), {
  try {
    const bytes = await Module.quorvaneRead(capacity);
    HEAPU8.set(bytes.subarray(0, capacity), block);
    return Math.min(bytes.length, capacity);
  } catch (error) {
    console.error(error);
    return failed;
  }
});

EM_JS(int, page_write, (int stream, const char* bytes, int count, int failed), {
  try {
    Module.quorvaneWrite(stream, HEAPU8.slice(bytes, bytes + count));
    return count;
  } catch (error) {
    console.error(error);
    return failed;
  }
});

EM_ASYNC_JS(void, page_pause, (int milliseconds), {
  await Module.quorvanePause(milliseconds);
});

// The engine's trace of the JavaScript and WebAssembly frames, without the
// line that names the error, cut short at `capacity` bytes.
EM_JS(int, page_trace, (char* trace, int capacity), {
  const stack = new Error().stack;
  const bytes = new TextEncoder().encode(stack.startsWith("Error\n") ? stack.slice(6) : stack);
  HEAPU8.set(bytes.subarray(0, capacity), trace);
  return Math.min(bytes.length, capacity);
});

EM_JS(void, page_exit, (int status), {
  Module.quorvaneExit(status);
});

EM_JS(void, page_fail_fast, (), {
  Module.quorvaneFailFast();
});

// The program's end: its stack is unwound by a throw, so nothing of it runs
// again and the page may start a fresh one. "unwind" is emscripten's word
// for a program that leaves to the page without failing, and its start
// takes it so. After a read or the pause, the run is Asyncify's, which
// would hand the throw on as an unhandled rejection, an error in the
// browser's console; the promise of the run's end, asked for here, takes
// it instead. Ending with a throw, not with a promise that never settles,
// leaves every call on the way to the end out of Asyncify's
// instrumentation, which made the program 7% larger.
EM_JS(void, page_stop, (), {
  Asyncify.whenDone().catch(() => {});
  throw "unwind";
});
// clang-format on

// What the page's functions give back when they fail.
constexpr int kPageFailed = -1;

// The most of a backtrace that is written.
constexpr std::size_t kMostTraced = 4096;

// The page's calls take an int count: a longer transfer is cut short there.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30U;

Transfer write_to_page(int stream, std::span<const char> bytes) {
  const int count = static_cast<int>(std::min(bytes.size(), kMostPerCall));
  if (page_write(stream, bytes.data(), count, kPageFailed) == kPageFailed) {
    return {0, ConsoleError::os(EIO)};
  }
  return {static_cast<std::size_t>(count), std::nullopt};
}

[[noreturn]] void stop() {
  page_stop();
  std::abort();  // not reached: page_stop never returns
}

}  // namespace

// One call hands over at most one line, as a terminal in canonical mode does.
Transfer read_standard_input(std::span<char> block) {
  const int capacity = static_cast<int>(std::min(block.size(), kMostPerCall));
  const int count = page_read(block.data(), capacity, kPageFailed);
  if (count == kPageFailed) {
    return {0, ConsoleError::os(EIO)};
  }
  return {static_cast<std::size_t>(count), std::nullopt};
}

Transfer write_standard_output(std::span<const char> bytes) {
  return write_to_page(web::kStandardOutput, bytes);
}

Transfer write_standard_error(std::span<const char> bytes) {
  return write_to_page(web::kStandardError, bytes);
}

// A page has no environment in which to ask for a backtrace, so none is
// written unless a build of the page asks for one itself: the engine's own
// trace, without emscripten's formatting of it, which would weigh more
// than the rest of the glue between the page and the program.
void write_backtrace() {
  std::array<char, kMostTraced> trace{};
  const int size = page_trace(trace.data(), static_cast<int>(trace.size()));
  StandardErrorPieces error_output;
  error_output.write(kBacktraceHeading);
  error_output.write({trace.data(), static_cast<std::size_t>(size)});
}

void pause_for_seconds(int seconds) { page_pause(seconds * 1000); }

// A page has no environment.
std::optional<std::string_view> environment_variable(const char* /*name*/) { return std::nullopt; }

// EIO is the one code this file gives. Its text is musl's, as strerror
// would say it; strerror itself would bring all of musl's texts into the
// page for that one.
SystemText system_error_text(std::int32_t code) {
  SystemText text;
  text.append(code == EIO ? "I/O error" : "No error information");
  return text;
}

// The one error this file gives is EIO, which has no category of its own on
// any platform; a code the C library could give for memory is named too.
ErrorCategory category_of(std::int32_t code) {
  return code == ENOMEM ? ErrorCategory::OutOfMemory : ErrorCategory::Uncategorized;
}

void exit_process(int status) {
  page_exit(status);
  stop();
}

void fail_fast() {
  page_fail_fast();
  stop();
}

}  // namespace quorvane::platform
