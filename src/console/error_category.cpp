/*
 * Turns an error category into the name shown in failure reports, by using the enumerator's value
 * as an index into a constant table.
 */
#include "console/error_category.h"

#include <array>
#include <cstddef>

namespace quorvane {
namespace {

// In the order of the enumeration; the static_assert below keeps them in step.
constexpr std::array<std::string_view, 41> kCategoryNames = {
    "NotFound",
    "PermissionDenied",
    "ConnectionRefused",
    "ConnectionReset",
    "HostUnreachable",
    "NetworkUnreachable",
    "ConnectionAborted",
    "NotConnected",
    "AddrInUse",
    "AddrNotAvailable",
    "NetworkDown",
    "BrokenPipe",
    "AlreadyExists",
    "WouldBlock",
    "NotADirectory",
    "IsADirectory",
    "DirectoryNotEmpty",
    "ReadOnlyFilesystem",
    "FilesystemLoop",
    "StaleNetworkFileHandle",
    "InvalidInput",
    "InvalidData",
    "TimedOut",
    "WriteZero",
    "StorageFull",
    "NotSeekable",
    "FilesystemQuotaExceeded",
    "FileTooLarge",
    "ResourceBusy",
    "ExecutableFileBusy",
    "Deadlock",
    "CrossesDevices",
    "TooManyLinks",
    "InvalidFilename",
    "ArgumentListTooLong",
    "Interrupted",
    "Unsupported",
    "UnexpectedEof",
    "OutOfMemory",
    "Other",
    "Uncategorized",
};
// Uncategorized is 40 and the table has 41 names. Only the count is compared, so two swapped names
// would still compile: a new category needs its name at the same position in the table, and
// Uncategorized must stay last.
static_assert(static_cast<std::size_t>(ErrorCategory::Uncategorized) + 1 == kCategoryNames.size());

}  // namespace

std::string_view category_name(ErrorCategory category) {
  // The index is not checked at run time, so `category` must be one of the declared enumerators.
  return kCategoryNames[static_cast<std::size_t>(category)];
}

}  // namespace quorvane
