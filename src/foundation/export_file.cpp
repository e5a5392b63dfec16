#include "foundation/export_file.h"

#include <errno.h>

#include <cstring>

#include "platform/file.h"

namespace {

// The reason for an open that failed with code.
const char* OpenFailure(uint32_t code) {
  if (code == EISDIR || code == ENXIO) return kReasonNotRegular;
  return code != 0 ? std::strerror(static_cast<int>(code)) : "unknown error";
}

// Why the existing file open in probe may not be written; null when it may.
// A size of 0 is not enough: proc files report 0 and hold data.
const char* TakeOverRefusal(KFileStream& probe) {
  if (platform::OnPseudoFileSystem(probe.Handle())) return kReasonNotRegular;
  uint8_t byte = 0;
  int error = 0;
  int64_t n = platform::ReadAt(probe.Handle(), 0, &byte, 1, &error);
  if (n < 0) return std::strerror(error);
  return n > 0 ? kReasonNotEmpty : nullptr;
}

}  // namespace

const char* OpenOutputFile(KFileStream& output, const char* path) {
  if (output.Open(path, kModeCreateExport)) return nullptr;
  if (output.SystemError() != EEXIST) return OpenFailure(output.SystemError());
  if (!output.Open(path, kModeProbeExport)) return OpenFailure(output.SystemError());
  const char* reason = TakeOverRefusal(output);
  output.Close();
  if (reason != nullptr) return reason;
  if (!output.Open(path, kModeReuseExport)) return OpenFailure(output.SystemError());
  // The second look closes the gap in which the file may have gained data
  // or been replaced by another.
  if (platform::OnPseudoFileSystem(output.Handle())) {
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
