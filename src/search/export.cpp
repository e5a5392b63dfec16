#include "search/export.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "foundation/counted_string.h"
#include "foundation/export_writer.h"
#include "foundation/source_lines.h"
#include "search/drawing_lines.h"
#include "search/solution_export.h"

namespace {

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

// The lines of level index (0-based) of the file could not be copied
// (error: SourceLines::ReadError()): an input failure.
void RefuseCopy(RunContext& run, const FileRecord& file, int32_t index, int error) {
  // A file that ended early was cut since it was read: it changed.
  run.sink->OnCopyRefused(CopyRefusal{file.path, index + 1, error > 0 ? error : 0});
  ++run.inputFailures;
}

// The text lines between the previous level and this one, without blank
// lines: the comments of -U in the RLE form. SourceLines::ReadError() tells
// whether all could be read.
std::vector<std::string> TextBefore(SourceLines& source, const Collection& collection,
                                    const Level& level, int32_t index, const char* path) {
  const Level* previous = index == 0 ? nullptr : collection.LevelAt(index - 1);
  const int32_t first = previous != nullptr ? previous->lastLine + 1 : 1;
  std::vector<std::string> lines;
  if (index > 0 && previous == nullptr) return lines;
  if (source.ConsumedLines() < 0) source.Open(path);
  LineText text;
  if (level.firstLine - 1 >= first) source.CopyLines(first, level.firstLine - 1, text);
  if (source.ReadError() != 0) return lines;
  for (size_t at = 0; at < text.text.size();) {
    const size_t end = text.text.find("\r\n", at);
    const size_t stop = end == std::string::npos ? text.text.size() : end;
    if (stop > at) lines.push_back(text.text.substr(at, stop - at));
    at = stop + 2;
  }
  return lines;
}

// -u / -U in the SLC or RLE form: the level's drawing as read, named by its
// title or its file (as reported) and number; under -U in RLE the text
// before it (read from path) as comments: without them, no level.
void WriteUniqueInForm(RunContext& run, const Level& level, int32_t index,
                       const Collection& collection, const char* path, const FileRecord& file) {
  const ExportFormat form = run.settings.exportFormat;
  std::vector<std::string> comments;
  if (form == ExportFormat::kRle && run.settings.exportMode == ExportMode::kUniqueWithText) {
    SourceLines& source = run.exportTarget.source;
    comments = TextBefore(source, collection, level, index, path);
    if (source.ReadError() != 0) {
      RefuseCopy(run, file, index, source.ReadError());
      return;
    }
  }
  ExportWriter& writer = *run.exportTarget.writer;
  WriteFormattedLevel(form, level, ExportId(level, file.path, index + 1), comments, writer);
  if (form != ExportFormat::kRle) return;
  ExportLevelSolutions(run, writer, 0, 0);  // --solutions: all that solve it
  writer.WriteLineEnds(1);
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
                  const FileRecord& file) {
  ExportWriter* writer = run.exportTarget.writer.get();
  if (writer == nullptr) return;
  const char* path = file.copyPath != nullptr ? file.copyPath : file.path;
  SourceLines& source = run.exportTarget.source;
  const Level* level = collection.LevelAt(static_cast<uint32_t>(index));
  if (run.settings.exportFormat != ExportFormat::kPlain) {
    if (level != nullptr) WriteUniqueInForm(run, *level, index, collection, path, file);
    return;
  }
  if (level != nullptr && level->drawn && level->cells) {
    WriteDrawingLines(*level, *writer);
    ExportLevelSolutions(run, *writer, 0, 0);
    writer->WriteLineEnds(2);
    return;
  }
  if (source.ConsumedLines() < 0) source.Open(path);
  int32_t first = 0;
  int32_t last = -1;
  if (collection.LevelCount() > 2) {
    UniqueRange(run.settings.exportMode, collection, e, index, first, last);
  }
  // A level whose lines cannot all be read gives its line ends only, as one
  // whose file cannot be opened: what was copied of it is taken back.
  const int64_t mark = writer->Mark();
  source.CopyLines(first, last, *writer);
  int error = source.ReadError();
  // A copy to the end of the file meets no bound of its own: a file that
  // now ends before the level's last line was cut since it was read.
  if (error == 0 && last < 0 && source.ConsumedLines() < e.lastLine) {
    error = SourceLines::kEndedEarly;
  }
  if (error != 0) {
    writer->CutBackTo(mark);
    RefuseCopy(run, file, index, error);
  }
  ExportLevelSolutions(run, *writer, first, last);
  writer->WriteLineEnds(2);
}

void ExportDuplicate(RunContext& run, const LevelEntry& candidate, const LevelEntry& e,
                     int32_t index) {
  if (run.exportTarget.writer == nullptr) return;
  run.exportTarget.duplicates.Add(run.settings.collectionFolder.Text(), NameOf(candidate),
                                  candidate.number, candidate.firstLine, candidate.lastLine,
                                  candidate.Drawn(), CopyLabel{index + 1, e.firstLine, e.lastLine},
                                  CopySolutionSections(run, candidate, e));
}

void NoteFolderLevels(RunContext& run, const char* name, const Collection& collection) {
  if (run.settings.exportMode != ExportMode::kDuplicates || !run.exportTarget.writer) return;
  run.exportTarget.duplicates.NoteFolderFile(name, collection);
}

void StartExport(RunContext& run) {
  ExportWriter* writer = run.exportTarget.writer.get();
  if (writer == nullptr) return;
  const ExportFormat form = run.settings.exportFormat;
  // The other forms are made from the drawing as read, plain levels' too.
  if (form != ExportFormat::kPlain) run.settings.formats.keepDrawings = true;
  const bool duplicates = run.settings.exportMode == ExportMode::kDuplicates;
  WriteExportHead(form, duplicates ? "Duplicate levels" : "Unique levels", *writer);
}

uint32_t FinishExport(RunContext& run, int workers) {
  ExportTarget& target = run.exportTarget;
  if (target.writer == nullptr) return 0;
  const ExportFormat form = run.settings.exportFormat;
  const uint32_t leftOut =
      target.duplicates.WriteAll(*target.writer, *run.sink, run.settings.formats, form,
                                 workers > 1 ? static_cast<uint32_t>(workers) : 1u);
  WriteExportTail(form, *target.writer);
  return leftOut;
}

void StartDuplicateReads(RunContext& run, int workers) {
  ExportTarget& target = run.exportTarget;
  if (target.writer == nullptr || run.settings.exportMode != ExportMode::kDuplicates) return;
  target.duplicates.StartReads(run.settings.formats, run.settings.exportFormat,
                               workers > 1 ? static_cast<uint32_t>(workers) : 1u);
}

void ResetCopySource(RunContext& run) {
  if (!ExportsUnique(run.settings.exportMode) || run.exportTarget.writer == nullptr) return;
  run.exportTarget.source.Close();
}
