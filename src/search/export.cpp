#include "search/export.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "collection/collection_reader.h"
#include "foundation/counted_string.h"
#include "foundation/export_writer.h"
#include "foundation/source_lines.h"

namespace {

// Label written after each level exported by -l.
constexpr const char* kDuplicateLabel = "%s %d (%d -%d)";

bool Below(int32_t value, int32_t bound) {
  return bound >= 0 && value < bound;
}
bool Above(int32_t value, int32_t bound) {
  return bound >= 0 && value > bound;
}

// The lines of the unique level at index (with the text up to the next
// level for -u, from the previous one for -U); last -1: the end of file.
void UniqueRange(ExportMode exportMode, const Collection& collection, const LevelEntry& e,
                 int32_t index, int32_t& first, int32_t& last) {
  const int32_t n = static_cast<int32_t>(collection.LevelCount());
  const bool lastLevel = index == n - 1;
  if (exportMode == ExportMode::kUnique) {
    const Level* next = lastLevel ? nullptr : collection.LevelAt(index + 1);
    first = e.firstLine;
    last = lastLevel ? -1 : (next != nullptr ? next->firstLine - 1 : e.lastLine);
    return;
  }
  const Level* previous = index == 0 ? nullptr : collection.LevelAt(index - 1);
  first = index == 0 ? 0 : (previous != nullptr ? previous->lastLine + 1 : e.firstLine);
  last = lastLevel ? -1 : e.lastLine;
}

// Writes a level that has no drawing in its file (RLE, SLC) as plain rows,
// then its title as a "Title:" line when it has one.
void WriteDrawing(const Level& level, ExportWriter& writer) {
  const char* text = level.drawing.Text();
  for (uint32_t at = 0, n = level.drawing.Size(); at < n;) {
    const char* end = static_cast<const char*>(std::memchr(text + at, '\n', n - at));
    uint32_t stop = end ? static_cast<uint32_t>(end - text) : n;
    std::string row(text + at, stop - at);
    writer.WriteLine(AtomicCountedString(row.c_str()));
    at = stop + 1;
  }
  const char* title = level.Title();
  if (title == nullptr || *title == '\0') return;
  std::string line = "Title: ";
  line += title;
  writer.WriteLine(AtomicCountedString(line.c_str()));
}

// The folder file at path read again, without its reports, for the grids
// of its levels as they were read; kept while the same file follows. Null
// when no memory is left for it.
const Collection* DrawnSource(RunContext& run, const std::string& path) {
  ExportTarget& target = run.exportTarget;
  if (!target.drawnSource || target.drawnPath != path) {
    target.drawnSource.reset();  // the old file's levels go before the new file's come
    target.drawnSource.reset(new (std::nothrow) Collection);
    if (!target.drawnSource) return nullptr;
    target.drawnPath = path;
    ReadFormats formats = run.settings.formats;
    formats.reports = false;
    ReadCollection(*target.drawnSource, path.c_str(), *run.messages, formats);
  }
  return target.drawnSource.get();
}

// -l of a folder level without a drawing in its file: its grid from the
// file read again. False when it is not found.
bool WriteDrawnCandidate(RunContext& run, const LevelEntry& candidate, const std::string& path,
                         ExportWriter& writer) {
  const Collection* collection = DrawnSource(run, path);
  const Level* level = collection != nullptr && candidate.number >= 1
                           ? collection->LevelAt(static_cast<uint32_t>(candidate.number - 1))
                           : nullptr;
  if (level == nullptr || level->drawing.IsEmpty()) return false;
  WriteDrawing(*level, writer);
  return true;
}

}  // namespace

bool PassesExportFilter(const SearchSettings& s, const Level& level, const LevelCounts& counts,
                        LevelProblem problem) {
  const int32_t rows = level.height - 2;
  const int32_t columns = level.width - 2;
  if (Below(counts.boxes, s.boxesMin) || Above(counts.boxes, s.boxesMax)) return false;
  if (Below(counts.freeBoxes, s.freeMin) || Above(counts.freeBoxes, s.freeMax)) return false;
  if (s.colsMin != 0 && columns < s.colsMin) return false;
  if (s.colsMax != 0 && columns > s.colsMax) return false;
  if (s.rowsMin != 0 && rows < s.rowsMin) return false;
  if (s.rowsMax != 0 && rows > s.rowsMax) return false;
  return problem == LevelProblem::kNone || s.includeInvalid;
}

void ExportUnique(RunContext& run, const LevelEntry& e, int32_t index, const Collection& collection,
                  const char* path) {
  ExportWriter* writer = run.exportTarget.writer.get();
  if (writer == nullptr) return;
  SourceLines& source = run.exportTarget.source;
  const Level* level = collection.LevelAt(static_cast<uint32_t>(index));
  if (level != nullptr && !level->drawing.IsEmpty()) {
    WriteDrawing(*level, *writer);
    writer->WriteLineEnds(2);
    return;
  }
  if (source.ConsumedLines() < 0) source.Open(path);
  if (collection.LevelCount() <= 2) {
    source.CopyLines(0, -1, *writer);
  } else {
    int32_t first = 0;
    int32_t last = -1;
    UniqueRange(run.settings.exportMode, collection, e, index, first, last);
    source.CopyLines(first, last, *writer);
  }
  writer->WriteLineEnds(2);
}

void ExportDuplicate(RunContext& run, const LevelEntry& candidate, const LevelEntry& e,
                     int32_t index) {
  ExportWriter* writer = run.exportTarget.writer.get();
  if (writer == nullptr) return;
  const char* folder = run.settings.collectionFolder.Text();
  std::string path = folder != nullptr ? folder : "";
  path += '/';
  path += NameOf(candidate);
  if (!candidate.Drawn() || !WriteDrawnCandidate(run, candidate, path, *writer)) {
    SourceLines& source = run.exportTarget.source;
    source.Reopen(path.c_str());
    source.CopyLines(candidate.firstLine, candidate.lastLine, *writer);
  }
  const char* name = NameOf(candidate);
  const int size =
      std::snprintf(nullptr, 0, kDuplicateLabel, name, index + 1, e.firstLine, e.lastLine);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  std::snprintf(&text[0], text.size() + 1, kDuplicateLabel, name, index + 1, e.firstLine,
                e.lastLine);
  writer->WriteLine(AtomicCountedString(text.c_str()));
  writer->WriteLineEnds(1);
}

void ResetCopySource(RunContext& run) {
  if (!ExportsUnique(run.settings.exportMode) || run.exportTarget.writer == nullptr) return;
  run.exportTarget.source.Close();
}
