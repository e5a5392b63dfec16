#include "foundation/dump_lines.h"

#include <cstdio>

#include "platform/file.h"

namespace {

// Empty, or only blanks and tabs.
bool IsBlank(const AtomicCountedString& line) {
  for (uint32_t i = 0; i < line.Size(); ++i) {
    char c = line.Text()[i];
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

}  // namespace

DumpLines::DumpLines(const char* path) {
  if (path && output.Open(path, kModeCreateExport)) {
    ready = true;
    return;
  }
  if (path && output.Open(path, kModeProbeExport)) {
    int64_t size = output.GetSize();
    output.Close();
    // The second size check closes the gap in which the file may have gained data.
    ready = size == 0 && output.Open(path, kModeReuseExport) && output.GetSize() == 0;
    if (!ready) output.Close();
  }
  if (!ready) std::fprintf(stderr, kCanNotCreateFormat, path ? path : "");
}

DumpLines::~DumpLines() = default;  // members go in reverse order: output, then source

void DumpLines::OpenSource(const char* path) {
  if (sourceLines >= 0) source.Close();
  sourceLines = -1;
  lineIndex.assign(1, 0);
  indexedPath.clear();
  if (path && source.Open(path, kModeReadShared)) sourceLines = 0;
  source.FixSize();
}

void DumpLines::ReopenSource(const char* path) {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool known = path && platform::FileIdentity(path, &device, &inode);
  if (known && sourceLines >= 0 && source.HasFile() && indexedPath == path &&
      device == indexedDevice && inode == indexedInode) {
    source.SeekKeepingReadAhead(0);
    sourceLines = 0;
    return;
  }
  OpenSource(path);
  if (!known || sourceLines < 0) return;
  indexedPath = path;
  indexedDevice = device;
  indexedInode = inode;
}

bool DumpLines::NextSourceLine(AtomicCountedString& line) {
  if (!source.GetLine(line)) return false;
  ++sourceLines;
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
  if (static_cast<int64_t>(k) * kIndexStep <= sourceLines) return;
  source.SeekKeepingReadAhead(lineIndex[k]);
  sourceLines = static_cast<int32_t>(k) * kIndexStep;
}

void DumpLines::CopyLines(int32_t first, int32_t last) {
  AtomicCountedString line;
  int64_t skipTo = int64_t{first} - 1;
  JumpTowards(skipTo);
  while (sourceLines < skipTo) {
    if (!NextSourceLine(line)) {
      sourceLines = static_cast<int32_t>(skipTo);  // at the end the count still advances
      break;
    }
  }
  bool inBlankRun = false;
  if (source.GetPosition() >= source.GetSize()) return;
  for (;;) {
    if (last >= 0 && sourceLines >= last) break;
    if (!NextSourceLine(line)) ++sourceLines;
    if (!IsBlank(line)) {
      inBlankRun = false;
      WriteLine(line, output);
    } else if (!inBlankRun) {
      inBlankRun = true;
      WriteLine(AtomicCountedString(), output);
    }
    if (source.GetPosition() >= source.GetSize()) break;
  }
}

bool DumpLines::WriteLine(AtomicCountedString line, KStream& stream) {
  if (line.Size() > 0 && stream.Write(line.Text(), line.Size()) == 0) return false;
  stream.WriteLineEnd(1);
  return true;
}
