#include "foundation/dump_lines.h"

#include <cstdio>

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
  if (path && source.Open(path, kModeReadShared)) sourceLines = 0;
}

void DumpLines::CopyLines(int32_t first, int32_t last) {
  AtomicCountedString line;
  int64_t skipTo = int64_t{first} - 1;
  while (sourceLines < skipTo) {
    if (!source.GetLine(line)) {
      sourceLines = static_cast<int32_t>(skipTo);  // at the end the count still advances
      break;
    }
    ++sourceLines;
  }
  bool inBlankRun = false;
  if (source.GetPosition() >= source.GetSize()) return;
  for (;;) {
    if (last >= 0 && sourceLines >= last) break;
    source.GetLine(line);
    ++sourceLines;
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
