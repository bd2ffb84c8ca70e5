// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

// Drives the whole program over the real POSIX platform file, its system
// calls played from the input: the first byte says how many of the next
// bytes are the script of the calls' outcomes (one byte a call, in the
// order they are made), and the rest is what is typed.
//
// The oracle is a second run of the same program over the scripted
// platform, built into a library of its own: the typed bytes read one line
// per block, nothing failing but where the POSIX run met a final fault,
// and there the same end (the input ended or failed after the bytes that
// were delivered, standard output failed or closed after the bytes it had
// taken, standard error cut where it failed). Interruptions, waits and
// short transfers must change nothing: both streams, the exit status and
// the time paused must be the reference's exactly. No stream may be used
// again after its final failure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "fuzz/scripted_calls.h"
#include "fuzz/session.h"
#include "platform/platform.h"
#include "support/program_run.h"
#include "support/scripted_posix.h"

namespace {

using namespace quorvane::fuzzing;

// On a failed check, what differs, for whoever reads the crash report.
void check(bool holds, const char* what, std::string_view played = {},
           std::string_view expected = {}) {
  if (holds) return;
  std::fprintf(stderr, "posix_fuzzer: %s\n--- the POSIX run\n%.*s\n--- the reference\n%.*s\n---\n",
               what, static_cast<int>(played.size()), played.data(),
               static_cast<int>(expected.size()), expected.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The report's hint line depends on it; the reference has no environment.
  unsetenv("QUORVANE_BACKTRACE");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t script_size = std::min<std::size_t>(data[0], size - 1);
  const std::span<const std::uint8_t> script(data + 1, script_size);
  const std::string_view typed(reinterpret_cast<const char*>(data) + 1 + script_size,
                               size - 1 - script_size);

  // What an earlier run left in the process's reader and writer goes to a
  // system that takes everything and gives nothing.
  quorvane::testing::start_scripted_posix("");
  quorvane::testing::reset_process_streams();
  const quorvane::testing::PosixSystem& played = script_calls(script, typed);
  const int status = quorvane::testing::run_entry().value_or(kFailedFast);

  SessionScript reference = reference_of(played, typed);
  reference.system_text = &quorvane::platform::system_error_text;
  reference.category = &quorvane::platform::category_of;
  if (std::getenv("QUORVANE_FUZZ_TRACE") != nullptr) {
    std::fprintf(stderr, "[reference: %zu bytes typed, %zu ends of input", reference.input.size(),
                 reference.ends_at.size());
    if (const auto& failure = reference.input_failure) {
      std::fprintf(stderr, ", input fails at %zu with %d", failure->at, failure->code);
    }
    if (const auto& end = reference.output_end) {
      std::fprintf(stderr, ", output ends at %zu (%d, %d)", end->at, static_cast<int>(end->kind),
                   end->code);
    }
    if (const auto& cut = reference.error_cut_at) {
      std::fprintf(stderr, ", error cut at %zu", *cut);
    }
    std::fprintf(stderr, "]\n");
  }
  static SessionRecord expected;
  play_recorded_session(reference, expected);

  check(played.output == expected.output, "standard output differs", played.output,
        expected.output);
  check(played.error_output == expected.error, "standard error differs", played.error_output,
        expected.error);
  check(status == expected.status, "the exit status differs");
  check(played.slept == expected.paused_nanoseconds, "the pause differs");
  check(played.misplaced_reads == 0, "standard input read after its failure");
  check(played.error_writes_after_stop == 0, "standard error written after its failure");
  check(!played.pause_restarted_wrongly, "a pause went on for other than the time left");
  return 0;
}
