// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quorvane developers

#include "console/error_description.h"

#include <gtest/gtest.h>

#include "support/joined_text.h"
#include "support/scripted_platform.h"

namespace quorvane::testing {
namespace {

// The scripted platform's system texts end with a line break, which the description trims.
struct DescribeCase {
  ConsoleError error;
  // Detailed gives the record with its kind and a quoted message; Plain gives the bare text,
  // followed by the code when the error came from the system.
  DescriptionForm form;
  std::string_view description;
};

class DescribeError : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeError, RendersTheRecordOrThePlainText) {
  // The text of a system error comes from the platform, so the scripted one must be in place
  // before the error is described.
  reset_scripted_platform();
  EXPECT_EQ(describe_error(GetParam().error, GetParam().form), GetParam().description);
}

// Code -5 keeps its sign both in the record and in the text asked for, and falls under
// Uncategorized. A fixed error has no code, so its Plain form is the message with nothing added.
INSTANTIATE_TEST_SUITE_P(
    Errors, DescribeError,
    ::testing::Values(
        DescribeCase{ConsoleError::os(32), DescriptionForm::Detailed,
                     R"(Os { code: 32, kind: BrokenPipe, message: "system text 32" })"},
        DescribeCase{ConsoleError::os(-5), DescriptionForm::Detailed,
                     R"(Os { code: -5, kind: Uncategorized, message: "system text -5" })"},
        DescribeCase{ConsoleError::os(32), DescriptionForm::Plain, "system text 32 (os error 32)"},
        DescribeCase{
            ConsoleError::fixed(ErrorCategory::InvalidData, "stream did not contain valid UTF-8"),
            DescriptionForm::Detailed,
            R"(Error { kind: InvalidData, message: "stream did not contain valid UTF-8" })"},
        DescribeCase{ConsoleError::fixed(ErrorCategory::WriteZero, "failed to write whole buffer"),
                     DescriptionForm::Plain, "failed to write whole buffer"}));

}  // namespace
}  // namespace quorvane::testing
