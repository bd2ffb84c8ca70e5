// SPDX-License-Identifier: MIT

// Drives the whole program over the fake platform with arbitrary input
// bytes and checks what must hold for any input: the run ends, with status
// 0 after the farewell and the pause, or 101 after exactly one failure
// report; every transfer to standard output ends a line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/dialogue_text.h"
#include "support/fake_platform.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvane::testing;
  // The first byte picks how the input is cut into blocks, as a terminal
  // or a pipe would cut it.
  const std::size_t block = size > 0 ? 1 + data[0] % 64 : 1;
  const std::string input(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                          size > 0 ? size - 1 : 0);

  const ProgramRun run =
      run_program(input, [block](FakePlatform& fake) { fake.read_block_limit = block; });

  check(run.exit_status.has_value());
  for (const auto& transfer : run.transfers) {
    check(!transfer.empty() && transfer.back() == '\n');
  }
  if (*run.exit_status == 0) {
    check(run.error_output.empty());
    check(std::string_view(run.output).ends_with(kFarewell));
    check(run.pauses == std::vector<int>{5});
  } else {
    check(*run.exit_status == 101);
    check(run.pauses.empty());
    check(run.error_output.starts_with("thread 'main' panicked at src/main:"));
    check(run.error_output.find("thread", 1) == std::string::npos);
  }
  return 0;
}
