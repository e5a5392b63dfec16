// The -l export: each copy is noted while the run reports its pairs and
// all are written at the end, in the order noted. The copies are gathered
// per folder file, so each file is read once whatever the order of its
// duplicates, and each copied level is checked against the level the folder
// pass read there: a file rewritten or replaced meanwhile gives no copy, and
// one that cannot be opened or read again gives its labels only. No level is
// written in part.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collection/level.h"
#include "collection/read_formats.h"
#include "foundation/export_writer.h"
#include "foundation/report_out.h"
#include "foundation/source_lines.h"
#include "platform/file.h"
#include "platform/thread.h"
#include "search/export_format.h"
#include "search/report_sink.h"

// A digest of a level as read: its size, lines, man square and cells.
uint64_t LevelDigest(const Level& level);

// What a copy is labelled with: "NAME NUMBER (FIRST -LAST)", NAME the
// folder file's; for -l the level of the pair that matched it.
struct CopyLabel {
  int32_t number;
  int32_t first;
  int32_t last;
};

class DuplicateCopies {
 public:
  DuplicateCopies() = default;
  DuplicateCopies(const DuplicateCopies&) = delete;
  DuplicateCopies& operator=(const DuplicateCopies&) = delete;
  ~DuplicateCopies();  // waits for reads StartReads began

  // Keeps the digests of the levels of the folder file registered as name,
  // and the path it was read from (collection.path).
  void NoteFolderFile(const char* name, const Collection& collection);
  // Notes one copy: level number (lines first .. last; drawn: its drawing,
  // not its lines) of the folder file registered as name, at folder/name,
  // then `after` (whole lines ended by "\r\n", such as solution sections),
  // the label line and one line end.
  void Add(const char* folder, const char* name, int32_t number, int32_t first, int32_t last,
           bool drawn, CopyLabel label, std::string after = std::string());
  // Writes the copies noted, in order and in the form asked for, and
  // forgets them. A level that is not in its file as registered is left
  // out, label too; one whose file cannot be opened or whose lines cannot
  // all be read gives its label and line ends only (silently when its path
  // names no file and is not the one the folder pass read the file from:
  // the paths rebuilt from some folder names are such).
  // Each other level not copied gets a CopyRefusal record to sink first.
  // Returns the number of those records: input failures.
  // The folder files are read on up to workers threads (this one included).
  uint32_t WriteAll(ExportWriter& writer, ReportSink& sink, const ReadFormats& formats,
                    ExportFormat form, uint32_t workers = 1);
  // Begins the reads of WriteAll (which then finishes them) on up to
  // workers - 1 threads of their own, so that they run while the caller
  // does other work; nothing when workers < 2. No Add after it.
  void StartReads(const ReadFormats& formats, ExportFormat form, uint32_t workers);
  // The folder files are opened through streams made by streams (not owned;
  // null: plain ones), for tests whose files fail on purpose.
  void UseStreams(const FileStreams* streams) { streams_ = streams; }

  // What the last WriteAll read: folder files opened and their lines read
  // (skipped lines included). Each file is opened twice (its levels, then
  // its lines) and no line read twice, whatever the order of the copies.
  struct Cost {
    uint64_t opens = 0;
    uint64_t lines = 0;
  };
  Cost LastCost() const { return cost_; }

 private:
  // Kept small: a run notes one per duplicate, on the search's thread.
  struct Copy {
    uint32_t file;  // index into files_
    int32_t number;
    int32_t first;
    int32_t last;
    CopyLabel label;
    int32_t after;  // index into afters_; -1: nothing after the level
    bool drawn;
    // Set by the check of the file's levels: the index of its drawing in
    // the file's drawings (-1: none), and whether it is left out.
    int32_t drawing = -1;
    bool changed = false;
    int error = 0;  // set when settled: the errno that kept its lines out
    // Set by the copy of the file's lines: its label's piece of the file's
    // labels, and the piece of its lines (-1: none; kLinesFailed: a read
    // failed before its last line).
    int32_t labelPiece = -1;
    int32_t lines = -1;
    // Set once the file is read: the text to write (-1: nothing).
    int32_t piece = -1;
    bool fromDrawing = false;
  };
  // Copied text, lines ended by "\r\n", in pieces: piece k is the bytes
  // [offsets[k], offsets[k + 1]) of out.text.
  struct Pieces {
    LineText out;
    std::vector<size_t> offsets{0};
    // Ends the piece written to text since the last one; returns its index.
    int32_t Close();
    void Write(int32_t piece, ExportWriter& writer) const;
  };
  // A folder file is read twice at once, on two threads: its levels, to
  // check each copy against, and its lines. Each part writes only its own
  // fields (and the check its copies' drawing and changed).
  struct SourceFile {
    std::string path;
    std::string name;
    std::vector<uint32_t> copies;  // indexes into copies_, in order noted
    // The check of the levels.
    int levelError = 0;     // errno of a failed open or read: labels only
    bool vanished = false;  // ENOENT at a path the folder pass read the file from
    bool levelsRead = false;
    platform::FileStamp levelStamp;
    Pieces drawings;
    Cost levelCost;
    // The copy of the lines, and the labels.
    bool linesStamped = false;
    platform::FileStamp lineStamp;
    Pieces lines;
    uint32_t ranges = 0;  // line ranges copied
    int lineError = 0;    // SourceLines::ReadError() of the copy
    Pieces labels;
    Cost lineCost;
  };
  // Reads the file's levels and checks its copies against the registered
  // ones; makes the drawings of the copies made from them.
  void CheckLevels(SourceFile& file);
  // Copies the lines of the file's copies not made from drawings (all of
  // them when withDrawn), each range once, in file order.
  void CopyRanges(SourceFile& file, bool withDrawn);
  // The label line of each of the file's copies, in the export's form.
  void WriteLabels(SourceFile& file);
  // After both: the copies' pieces, or all of them changed when the two
  // reads did not see the same file.
  void SettleFile(SourceFile& file);
  // The reads' tasks, handed out by a counter: task 2k checks the levels of
  // file k, task 2k + 1 copies its lines and writes its labels. The two
  // touch distinct fields; the tasks share nothing else.
  struct Reads {
    std::atomic<size_t> next{0};
    std::vector<std::unique_ptr<Thread>> threads;
  };
  // Runs tasks until none is left (on any thread).
  static void RunTasks(void* self);
  // Takes the tasks not yet taken on this thread, waits for the others,
  // then settles every file.
  void FinishReads();
  // Forgets everything noted.
  void Clear();
  // True when the level read now at number is the one the folder pass read
  // (registered: the file's digests, null when it has none).
  static bool Unchanged(const std::vector<uint64_t>* registered, const Copy& copy,
                        const Level* level);

  std::unordered_map<std::string, std::vector<uint64_t>> registered_;  // by name
  std::unordered_map<std::string, std::string> readFrom_;  // by name: the path read, native
  // files_ never moves its elements, so fileIndex_ keys are views of their names.
  std::deque<SourceFile> files_;
  std::unordered_map<std::string_view, uint32_t> fileIndex_;  // by name
  // Deques: growing them moves nothing, and touches each page once.
  std::deque<Copy> copies_;
  std::deque<std::string> afters_;
  static constexpr int32_t kLinesFailed = -2;
  const FileStreams* streams_ = nullptr;
  ExportFormat form_ = ExportFormat::kPlain;
  ReadFormats formats_;
  Cost cost_;
  std::unique_ptr<Reads> reads_;  // once the reads began
};
