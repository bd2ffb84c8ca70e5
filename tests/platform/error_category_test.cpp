// SPDX-License-Identifier: MIT

#include "platform/error_category.h"

#include <gtest/gtest.h>

#include <utility>

namespace quorvane {
namespace {

// Every category by its own name, in the order of the enumeration.
TEST(CategoryName, NamesEveryCategory) {
  using enum ErrorCategory;
  // A row's position is the numeric value its category must have, so a category added in the
  // middle of the enumeration needs its row at the same place here.
  const std::pair<ErrorCategory, std::string_view> names[] = {
      {NotFound, "NotFound"},
      {PermissionDenied, "PermissionDenied"},
      {ConnectionRefused, "ConnectionRefused"},
      {ConnectionReset, "ConnectionReset"},
      {HostUnreachable, "HostUnreachable"},
      {NetworkUnreachable, "NetworkUnreachable"},
      {ConnectionAborted, "ConnectionAborted"},
      {NotConnected, "NotConnected"},
      {AddrInUse, "AddrInUse"},
      {AddrNotAvailable, "AddrNotAvailable"},
      {NetworkDown, "NetworkDown"},
      {BrokenPipe, "BrokenPipe"},
      {AlreadyExists, "AlreadyExists"},
      {WouldBlock, "WouldBlock"},
      {NotADirectory, "NotADirectory"},
      {IsADirectory, "IsADirectory"},
      {DirectoryNotEmpty, "DirectoryNotEmpty"},
      {ReadOnlyFilesystem, "ReadOnlyFilesystem"},
      {FilesystemLoop, "FilesystemLoop"},
      {StaleNetworkFileHandle, "StaleNetworkFileHandle"},
      {InvalidInput, "InvalidInput"},
      {InvalidData, "InvalidData"},
      {TimedOut, "TimedOut"},
      {WriteZero, "WriteZero"},
      {StorageFull, "StorageFull"},
      {NotSeekable, "NotSeekable"},
      {FilesystemQuotaExceeded, "FilesystemQuotaExceeded"},
      {FileTooLarge, "FileTooLarge"},
      {ResourceBusy, "ResourceBusy"},
      {ExecutableFileBusy, "ExecutableFileBusy"},
      {Deadlock, "Deadlock"},
      {CrossesDevices, "CrossesDevices"},
      {TooManyLinks, "TooManyLinks"},
      {InvalidFilename, "InvalidFilename"},
      {ArgumentListTooLong, "ArgumentListTooLong"},
      {Interrupted, "Interrupted"},
      {Unsupported, "Unsupported"},
      {UnexpectedEof, "UnexpectedEof"},
      {OutOfMemory, "OutOfMemory"},
      {Other, "Other"},
      {Uncategorized, "Uncategorized"},
  };
  // The array takes its size from the rows, so without this count a dropped last row would only
  // shorten the loop and go unnoticed. Changing the number of rows means changing the 41 too.
  static_assert(sizeof(names) / sizeof(names[0]) == 41);
  for (std::size_t i = 0; i < std::size(names); ++i) {
    const auto [category, name] = names[i];
    // BrokenPipe is the twelfth row, so i is 11 and its enumerator must be 11. These checks do not
    // stop the test, so one misplaced category reports every row it shifted.
    EXPECT_EQ(static_cast<std::size_t>(category), i) << name;
    // Looks the name up from the enumerator, not from i, so a wrong position and a wrong name are
    // reported separately.
    EXPECT_EQ(category_name(category), name);
  }
}

}  // namespace
}  // namespace quorvane
