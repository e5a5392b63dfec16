// The -l export: each copy is noted while the run reports its pairs and
// all are written at the end, in the order noted. The copies are gathered
// per folder file, so each file is read once whatever the order of its
// duplicates, and each copied level is checked against the level the folder
// pass read there: a file rewritten or replaced meanwhile gives no copy.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "collection/level.h"
#include "collection/read_formats.h"
#include "foundation/export_writer.h"
#include "foundation/report_out.h"
#include "foundation/source_lines.h"
#include "search/export_format.h"
#include "search/report_sink.h"

// A digest of a level as read: its size, lines, man square and cells.
uint64_t LevelDigest(const Level& level);

class DuplicateCopies {
 public:
  // Keeps the digests of the levels of the folder file registered as name.
  void NoteFolderFile(const char* name, const Collection& collection);
  // Notes one copy: level number (lines first .. last; drawn: its drawing,
  // not its lines) of the folder file at path, registered as name, then
  // `after` (whole lines ended by "\r\n", such as solution sections), the
  // label line and one line end.
  void Add(const std::string& path, const char* name, int32_t number, int32_t first, int32_t last,
           bool drawn, std::string label, std::string after = std::string());
  // Writes the copies noted, in order and in the form asked for, and
  // forgets them. A file that cannot be opened gives its labels and line
  // ends only; a level that is not in its file as registered is left out,
  // label too, after its CopyRefusal record to sink. Returns the number of
  // levels so left out.
  // The folder files are read on up to workers threads (this one included).
  uint32_t WriteAll(ExportWriter& writer, ReportSink& sink, const ReadFormats& formats,
                    ExportFormat form, uint32_t workers = 1);

 private:
  struct Copy {
    uint32_t file;  // index into files_
    int32_t number;
    int32_t first;
    int32_t last;
    bool drawn;
    std::string label;
    std::string after;
    int32_t piece = -1;    // index into its file's pieces once read; -1: nothing to copy
    bool changed = false;  // left out
  };
  struct SourceFile {
    std::string path;
    std::string name;
    std::vector<uint32_t> copies;     // indexes into copies_, in order noted
    std::vector<std::string> pieces;  // copied text, lines ended by "\r\n"
  };
  // Reads the file's levels and lines once and gives its copies their
  // pieces, or marks them changed. Touches only the file and its copies.
  void ReadFile(SourceFile& file);
  // ReadFile of every file, on up to workers threads.
  void ReadFiles(uint32_t workers);
  // True when the level read now at number is the one the folder pass read.
  bool Unchanged(const SourceFile& file, const Copy& copy, const Level* level) const;

  std::unordered_map<std::string, std::vector<uint64_t>> registered_;  // by name
  std::unordered_map<std::string, uint32_t> fileIndex_;                // by path
  std::vector<SourceFile> files_;
  std::vector<Copy> copies_;
  ExportFormat form_ = ExportFormat::kPlain;
  ReadFormats formats_;
};
