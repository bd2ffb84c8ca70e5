// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#pragma once

// The POSIX platform file's system calls, played from a fuzz input over
// the scripted system of support/scripted_posix.h: each call in turn takes
// the next byte of a script for its outcome (a count, EINTR, EAGAIN, or a
// final error), and once the script is used up every call goes through
// cleanly. Where each stream met its end is then the reference session's,
// in the terms of the scripted platform that plays the reference.

#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz/session.h"
#include "support/scripted_posix.h"

namespace quorvane::fuzzing {

// Starts the scripted system for one session of `typed` input bytes and
// `script` outcomes.
testing::PosixSystem& script_calls(std::span<const std::uint8_t> script, std::string_view typed);

// The session the scripted platform plays for the same run: the input as
// far as it was delivered, and where each stream met its end.
SessionScript reference_of(const testing::PosixSystem& played, std::string_view typed);

}  // namespace quorvane::fuzzing
