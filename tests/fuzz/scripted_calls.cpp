// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "fuzz/scripted_calls.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace quorvane::fuzzing {
namespace {

using testing::PosixCall;
using testing::PosixCallMade;
using testing::PosixStep;

// A script byte: its top two bits say what kind of outcome, the other six
// which one.
enum class Outcome { Count, Interrupted, WouldBlock, Final };
constexpr unsigned kDetailBits = 6;
constexpr unsigned kDetailMask = (1U << kDetailBits) - 1;
// A count's detail: 0 is all that was asked, kUpToLineEnd a terminal's line.
constexpr unsigned kUpToLineEnd = kDetailMask;

// The final faults, the detail picking one; 0 stands for a call that
// transfers nothing (the end of input, or a write of zero bytes).
constexpr std::array<int, 4> kReadFaults = {0, EIO, EBADF, EISDIR};
constexpr std::array<int, 5> kWriteFaults = {0, ENOSPC, EPIPE, EBADF, EIO};
constexpr std::array<int, 2> kPollFaults = {ENOMEM, EINVAL};

// QUORVANE_FUZZ_TRACE=1 shows each call's step as it is taken, to read a
// failing input by.
const bool kTracing = std::getenv("QUORVANE_FUZZ_TRACE") != nullptr;

const char* name_of(const PosixCallMade& call) {
  switch (call.call) {
    case PosixCall::Read: return "read";
    case PosixCall::Write: return call.descriptor == 2 ? "write 2" : "write 1";
    case PosixCall::Poll: return "poll";
    case PosixCall::Sleep: return "nanosleep";
  }
  return "";
}

template <std::size_t N>
int pick(const std::array<int, N>& faults, unsigned detail) {
  return faults[detail % faults.size()];
}

PosixStep final_step(const PosixCallMade& call, unsigned detail) {
  switch (call.call) {
    case PosixCall::Read: {
      const int fault = pick(kReadFaults, detail);
      // A read of nothing is a terminal's end-of-file key: the input goes on.
      return fault == 0 ? PosixStep{PosixStep::Kind::EndsOnce} : PosixStep::fails_from_now(fault);
    }
    case PosixCall::Write: return PosixStep::fails_from_now(pick(kWriteFaults, detail));
    case PosixCall::Poll: return PosixStep::fails_from_now(pick(kPollFaults, detail));
    case PosixCall::Sleep: return {};
  }
  return {};
}

PosixStep step_of(const PosixCallMade& call, std::uint8_t byte) {
  const auto outcome = static_cast<Outcome>(byte >> kDetailBits);
  const unsigned detail = byte & kDetailMask;
  if (call.call == PosixCall::Sleep) {
    // Interrupted some way into the time, or at once.
    if (outcome == Outcome::Interrupted) {
      return PosixStep::interrupted_after(call.asked * detail / (kDetailMask + 1));
    }
    return outcome == Outcome::WouldBlock ? PosixStep::interrupted_after(0) : PosixStep{};
  }
  switch (outcome) {
    case Outcome::Interrupted: return PosixStep::fails_once(EINTR);
    case Outcome::WouldBlock:
      return call.call == PosixCall::Poll ? PosixStep{} : PosixStep::fails_once(EAGAIN);
    case Outcome::Final: return final_step(call, detail);
    case Outcome::Count: break;
  }
  if (call.call == PosixCall::Poll || detail == 0) return {};
  if (detail == kUpToLineEnd && call.call == PosixCall::Read) {
    return {PosixStep::Kind::ToLineEnd};
  }
  return PosixStep::at_most(detail);
}

}  // namespace

testing::PosixSystem& script_calls(std::span<const std::uint8_t> script, std::string_view typed) {
  auto plan = [script, next = std::size_t{0}](const PosixCallMade& call) mutable {
    const std::uint8_t byte = next < script.size() ? script[next++] : 0;
    if (kTracing) {
      std::fprintf(stderr, "[%s: outcome %d detail %u, input at %zu]\n", name_of(call),
                   byte >> kDetailBits, byte & kDetailMask, call.input_taken);
    }
    return step_of(call, byte);
  };
  return testing::start_scripted_posix(typed, false, plan);
}

SessionScript reference_of(const testing::PosixSystem& played, std::string_view typed) {
  // Read one line a block, as a terminal gives them.
  SessionScript reference{.input = std::string(typed), .by_line = true};
  reference.ends_at = played.input_ended_at;
  if (const auto& end = played.input_end) {
    if (end->error == EBADF) {
      reference.input = typed.substr(0, end->at);
    } else if (end->error != 0) {
      reference.input_failure = InputFailure{end->at, end->error};
    }
  }
  if (const auto& end = played.output_end) {
    using Kind = OutputEnd::Kind;
    const Kind kind = end->error == 0       ? Kind::Zero
                      : end->error == EBADF ? Kind::Closed
                                            : Kind::Fails;
    reference.output_end = OutputEnd{end->at, kind, kind == Kind::Fails ? end->error : 0};
  }
  if (const auto& end = played.error_end) reference.error_cut_at = end->at;
  return reference;
}

}  // namespace quorvane::fuzzing
