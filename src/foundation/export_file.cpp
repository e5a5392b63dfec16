#include "foundation/export_file.h"

#include <errno.h>

#include <cstring>

#include "platform/file.h"

namespace {

// The reason for an open that failed with code.
const char* OpenFailure(int code) {
  if (code == EISDIR || code == ENXIO) return kReasonNotRegular;
  return code != 0 ? std::strerror(code) : "unknown error";
}

// Why the existing file open in probe may not be written; null when it may.
// A size of 0 is not enough: proc files report 0 and hold data.
const char* TakeOverRefusal(FileStream& probe) {
  if (platform::OnPseudoFileSystem(probe.Handle())) return kReasonNotRegular;
  uint8_t byte = 0;
  int error = 0;
  int64_t n = platform::ReadAt(probe.Handle(), 0, &byte, 1, &error);
  if (n < 0) return std::strerror(error);
  return n > 0 ? kReasonNotEmpty : nullptr;
}

}  // namespace

// A file this run created is still refused when another run took it over
// before the lock was taken: that run writes it.
const char* OpenOutputFile(FileStream& output, const char* path) {
  OpenResult opened = output.Open(path, OpenMode::kCreateNew);
  if (opened.ok()) {
    if (platform::TryLockExclusive(output.Handle())) return nullptr;
    output.Close();
    return kReasonInUse;
  }
  if (opened.status != OpenStatus::kExists) return OpenFailure(opened.error);
  opened = output.Open(path, OpenMode::kReadExisting);
  if (!opened.ok()) return OpenFailure(opened.error);
  // A file another run holds is named as such, whatever it holds by now.
  const char* reason =
      platform::TryLockExclusive(output.Handle()) ? TakeOverRefusal(output) : kReasonInUse;
  output.Close();
  if (reason != nullptr) return reason;
  opened = output.Open(path, OpenMode::kWriteExisting);
  if (!opened.ok()) return OpenFailure(opened.error);
  // The second look closes the gap in which the file may have gained data,
  // been replaced by another or been taken by another run.
  if (!platform::TryLockExclusive(output.Handle())) {
    reason = kReasonInUse;
  } else if (platform::OnPseudoFileSystem(output.Handle())) {
    reason = kReasonNotRegular;
  } else if (output.GetSize() != 0) {
    reason = kReasonNotEmpty;
  }
  if (reason != nullptr) output.Close();
  return reason;
}

void PrintOutputRefusal(ReportOut& messages, const char* path, const char* reason) {
  messages.PrintError(kCanNotCreateFormat, path);
  messages.PrintError(kRefusalReasonFormat, path, reason);
}
