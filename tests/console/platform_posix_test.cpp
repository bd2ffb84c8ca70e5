#include <gtest/gtest.h>

#include <cerrno>

#include "console/platform.h"

namespace quorvane {
namespace {

TEST(PosixPlatform, SystemTextsAreTheCLibrarysWithoutTrailingSpace) {
  // The wording is the C library's English one, so a library or locale with other texts would fail
  // here.
  EXPECT_EQ(platform::system_error_text(EPIPE), "Broken pipe");
  EXPECT_EQ(platform::system_error_text(EISDIR), "Is a directory");
  EXPECT_EQ(platform::system_error_text(ENOSPC), "No space left on device");
}

TEST(PosixPlatform, CategoriesOfCommonCodes) {
  // Codes are given by name because their numbers differ between systems. EACCES and EPERM share
  // one category, and EIO shows that a code without a category of its own becomes Uncategorized.
  const std::pair<int, ErrorCategory> cases[] = {
      {ENOENT, ErrorCategory::NotFound},        {EACCES, ErrorCategory::PermissionDenied},
      {EPERM, ErrorCategory::PermissionDenied}, {EPIPE, ErrorCategory::BrokenPipe},
      {ENOSPC, ErrorCategory::StorageFull},     {EISDIR, ErrorCategory::IsADirectory},
      {ENOTDIR, ErrorCategory::NotADirectory},  {EINTR, ErrorCategory::Interrupted},
      {EAGAIN, ErrorCategory::WouldBlock},      {EINVAL, ErrorCategory::InvalidInput},
      {ENOMEM, ErrorCategory::OutOfMemory},     {EIO, ErrorCategory::Uncategorized},
      {ETIMEDOUT, ErrorCategory::TimedOut},     {EROFS, ErrorCategory::ReadOnlyFilesystem},
  };
  for (const auto& [code, category] : cases) {
    EXPECT_EQ(platform::category_of(code), category) << code;
  }
}

}  // namespace
}  // namespace quorvane
