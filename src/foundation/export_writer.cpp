#include "foundation/export_writer.h"

#include <errno.h>

#include <cstring>

#include "platform/file.h"

namespace {

// The reason for an open that failed with code.
const char* OpenFailure(int code) {
  if (code == EISDIR || code == ENXIO) return kReasonNotRegular;
  return code != 0 ? std::strerror(code) : "unknown error";
}

// Why the existing file open in probe may not become the export file; null
// when it may. A size of 0 is not enough: proc files report 0 and hold data.
const char* TakeOverRefusal(FileStream& probe) {
  if (platform::OnPseudoFileSystem(probe.Handle())) return kReasonNotRegular;
  uint8_t byte = 0;
  int error = 0;
  int64_t n = platform::ReadAt(probe.Handle(), 0, &byte, 1, &error);
  if (n < 0) return std::strerror(error);
  return n > 0 ? kReasonNotEmpty : nullptr;
}

// Creates the export file at path, or takes over an existing empty one.
// Null when output is open for writing; else the reason for the refusal.
// A file this run created is still refused when another run took it over
// before the lock was taken: that run writes it.
const char* OpenExport(FileStream& output, const char* path) {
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

}  // namespace

ExportWriter::ExportWriter(const char* path, ReportOut& messages) {
  const char* name = path ? path : "";
  const char* reason = OpenExport(output_, name);
  ready_ = reason == nullptr;
  if (ready_) {
    buffer_.reset(new char[kBufferSize]);
    return;
  }
  messages.PrintError(kCanNotCreateFormat, name);
  messages.PrintError(kRefusalReasonFormat, name, reason);
}

ExportWriter::~ExportWriter() {
  Finish();
}

bool ExportWriter::Finish() {
  if (output_.HasFile()) {
    WriteBuffer();
    output_.Close();
    if (output_.Error() == StreamError::kSystem && firstError_ == 0) {
      firstError_ = output_.SystemError();
    }
  }
  return firstError_ == 0;
}

void ExportWriter::WriteThrough(const char* bytes, uint32_t count) {
  while (count > 0 && firstError_ == 0) {
    const uint32_t n = output_.Write(bytes, count);
    if (n == 0) {
      const bool system = output_.Error() == StreamError::kSystem && output_.SystemError() != 0;
      firstError_ = system ? output_.SystemError() : EIO;
      return;
    }
    bytes += n;
    count -= n;
  }
}

void ExportWriter::WriteBuffer() {
  WriteThrough(buffer_.get(), buffered_);
  buffered_ = 0;
}

void ExportWriter::Put(const char* bytes, uint32_t count) {
  if (firstError_ != 0 || !buffer_) return;
  if (count > kBufferSize - buffered_) {
    WriteBuffer();
    if (count >= kBufferSize) {
      WriteThrough(bytes, count);
      return;
    }
  }
  std::memcpy(buffer_.get() + buffered_, bytes, count);
  buffered_ += count;
}

void ExportWriter::PutLine(const char* text, uint32_t size) {
  if (size > 0) Put(text, size);
  WriteLineEnds(1);
}

void ExportWriter::WriteText(const std::string& text) {
  const char* at = text.data();
  for (size_t left = text.size(); left > 0;) {
    const uint32_t n = left > kBufferSize ? kBufferSize : static_cast<uint32_t>(left);
    Put(at, n);
    at += n;
    left -= n;
  }
}

void ExportWriter::WriteLine(AtomicCountedString line) {
  PutLine(line.Text(), line.Size());
}

void ExportWriter::WriteLineEnds(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Put("\r\n", 2);
}
