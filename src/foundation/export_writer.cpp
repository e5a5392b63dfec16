/*
 * Gathers the export's bytes in one fixed buffer and hands them to the output stream in large
 * pieces. Text, raw bytes and line ends all go through Put, which calls WriteBuffer and
 * WriteThrough when room runs out. The first failure stays in firstError_ and turns later writes
 * into no-ops; Finish writes the remainder and closes.
 */
#include "foundation/export_writer.h"

#include <errno.h>

#include <cstring>

ExportWriter::ExportWriter(const char* path, ReportOut& messages) {
  const char* name = path ? path : "";
  const char* reason = OpenOutputFile(output_, name);
  ready_ = reason == nullptr;
  if (ready_) {
    buffer_.reset(new char[kBufferSize]);
    return;
  }
  PrintOutputRefusal(messages, name, reason);
}

ExportWriter::~ExportWriter() {
  Finish();
}

bool ExportWriter::Finish() {
  if (output_.HasFile()) {
    WriteBuffer();
    output_.Close();
    // A successful close clears the stream's error, so kSystem here comes from the close itself;
    // an earlier write failure keeps its place.
    if (output_.Error() == StreamError::kSystem && firstError_ == 0) {
      firstError_ = output_.SystemError();
    }
  }
  return firstError_ == 0;
}

void ExportWriter::WriteThrough(const char* bytes, uint32_t count) {
  while (count > 0 && firstError_ == 0) {
    const uint32_t n = output_.Write(bytes, count);
    // No progress counts as a failure, or the loop would never end; EIO is used when the stream
    // has no errno, since 0 means no failure.
    if (n == 0) {
      const bool system = output_.Error() == StreamError::kSystem && output_.SystemError() != 0;
      firstError_ = system ? output_.SystemError() : EIO;
      return;
    }
    bytes += n;
    count -= n;
  }
}

// With 65536 bytes in the file and 34474 buffered, a mark of 100000 only shortens the buffer to
// 34464; a mark of 60000 empties it and truncates the file.
void ExportWriter::CutBackTo(int64_t mark) {
  if (firstError_ != 0 || !buffer_) return;
  const int64_t written = output_.GetPosition();
  if (mark >= written) {
    if (mark - written < buffered_) buffered_ = static_cast<uint32_t>(mark - written);
    return;
  }
  buffered_ = 0;
  if (!output_.Truncate(mark)) {
    const bool system = output_.Error() == StreamError::kSystem && output_.SystemError() != 0;
    firstError_ = system ? output_.SystemError() : EIO;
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
    // The buffered bytes were handed on just before, so writing a large piece directly keeps the
    // order.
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

void ExportWriter::WriteBytes(const char* bytes, size_t size) {
  const char* at = bytes;
  for (size_t left = size; left > 0;) {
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
