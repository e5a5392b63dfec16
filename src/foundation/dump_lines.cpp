/*
 * Writes text lines to an output file through a buffer and copies line ranges into it from a
 * source file. Output passes through Put, and the first error stops further writing and is what
 * Finish reports on. On the source side, sourceLines counts the lines passed (-1 when none is
 * open), and lineIndex remembers positions so that CopyLines can skip ahead without reading every
 * line.
 */
#include "foundation/dump_lines.h"

#include <errno.h>

#include <cstdio>
#include <cstring>

#include "platform/file.h"

namespace {

// Empty, or only blanks and tabs.
bool IsBlank(const std::string& line) {
  for (char c : line) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

}  // namespace

DumpLines::DumpLines(const char* path, ReportOut& messages) {
  const char* name = path ? path : "";
  const char* reason = OpenOutputFile(output, name);
  ready = reason == nullptr;
  if (ready) {
    buffer.reset(new char[kBufferSize]);
    return;
  }
  PrintOutputRefusal(messages, name, reason);
}

DumpLines::~DumpLines() {
  Finish();
}

bool DumpLines::Finish() {
  if (output.HasFile()) {
    WriteBuffer();
    output.Close();
    // A failed close counts only when no write failed before it.
    if (output.ErrorKind() == kErrSystem && firstError_ == 0) {
      firstError_ = static_cast<int>(output.SystemError());
    }
  }
  return firstError_ == 0;
}

void DumpLines::WriteThrough(const char* bytes, uint32_t count) {
  while (count > 0 && firstError_ == 0) {
    const uint32_t n = output.Write(bytes, count);
    if (n == 0) {
      const bool system = output.ErrorKind() == kErrSystem && output.SystemError() != 0;
      // Zero means no error in firstError_, so a failure without a system code is stored as EIO.
      firstError_ = system ? static_cast<int>(output.SystemError()) : EIO;
      return;
    }
    bytes += n;
    count -= n;
  }
}

void DumpLines::WriteBuffer() {
  WriteThrough(buffer.get(), buffered);
  buffered = 0;
}

void DumpLines::Put(const char* bytes, uint32_t count) {
  if (firstError_ != 0 || !buffer) return;
  if (count > kBufferSize - buffered) {
    // Earlier bytes go out first to keep the order; a text of kBufferSize or more then bypasses
    // the buffer.
    WriteBuffer();
    if (count >= kBufferSize) {
      WriteThrough(bytes, count);
      return;
    }
  }
  std::memcpy(buffer.get() + buffered, bytes, count);
  buffered += count;
}

void DumpLines::WriteLine(AtomicCountedString line) {
  if (line.Size() > 0) Put(line.Text(), line.Size());
  WriteLineEnds(1);
}

void DumpLines::WriteLineEnds(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Put("\r\n", 2);
}

void DumpLines::OpenSource(const char* path) {
  if (sourceLines >= 0) source.Close();
  sourceLines = -1;
  // Entry k holds the position after k * kIndexStep lines; entry 0 is the file's start.
  lineIndex.assign(1, 0);
  // Stays empty unless ReopenSource gets a stamp, so its shortcut can't match an unstamped file.
  indexedPath.clear();
  if (path && source.Open(path, kModeReadShared)) sourceLines = 0;
  source.FixSize();
}

void DumpLines::ReopenSource(const char* path) {
  // The path is looked up only when it changes; for the same path one fstat
  // tells whether the open file was deleted, replaced or written since.
  platform::FileStamp stamp;
  if (path && sourceLines >= 0 && source.HasFile() && indexedPath == path &&
      platform::StampOf(source.Handle(), &stamp) && stamp.linked && stamp == indexedStamp) {
    source.SeekKeepingReadAhead(0);
    sourceLines = 0;
    return;
  }
  OpenSource(path);
  if (sourceLines < 0 || !platform::StampOf(source.Handle(), &indexedStamp)) return;
  indexedPath = path;
  source.HoldWholeFile(kHeldSourceLimit);
}

bool DumpLines::NextSourceLine(std::string* line) {
  if (!source.ReadLine(line)) return false;
  ++sourceLines;
  // Only the next missing entry is added, so lines read again after a rewind leave the index
  // alone.
  if (sourceLines % kIndexStep == 0 &&
      static_cast<size_t>(sourceLines / kIndexStep) == lineIndex.size()) {
    lineIndex.push_back(source.GetPosition());
  }
  return true;
}

void DumpLines::JumpTowards(int64_t lines) {
  if (lineIndex.empty() || sourceLines < 0) return;
  size_t k = static_cast<size_t>(lines / kIndexStep);
  if (k >= lineIndex.size()) k = lineIndex.size() - 1;
  // Jumps only forward: with three entries and lines at 5 * kIndexStep, k becomes 2, used only if
  // sourceLines is below 2 * kIndexStep.
  if (static_cast<int64_t>(k) * kIndexStep <= sourceLines) return;
  source.SeekKeepingReadAhead(lineIndex[k]);
  sourceLines = static_cast<int32_t>(k) * kIndexStep;
}

void DumpLines::CopyLines(int32_t first, int32_t last) {
  std::string& line = lineText;
  int64_t skipTo = int64_t{first} - 1;
  JumpTowards(skipTo);
  while (sourceLines < skipTo) {
    if (!NextSourceLine(nullptr)) {
      sourceLines = static_cast<int32_t>(skipTo);  // at the end the count still advances
      break;
    }
  }
  bool inBlankRun = false;
  if (source.GetPosition() >= source.GetSize()) return;
  for (;;) {
    // A negative last copies to the end of the source.
    if (last >= 0 && sourceLines >= last) break;
    if (!NextSourceLine(&line)) ++sourceLines;
    if (!IsBlank(line)) {
      inBlankRun = false;
      Put(line.data(), static_cast<uint32_t>(line.size()));
      WriteLineEnds(1);
    } else if (!inBlankRun) {
      // A run of blank lines comes out as one empty line.
      inBlankRun = true;
      WriteLineEnds(1);
    }
    if (source.GetPosition() >= source.GetSize()) break;
  }
}
