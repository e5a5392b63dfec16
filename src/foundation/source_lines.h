// The copy source of the exports: a collection file read forward by line
// number, whose line ranges are copied with each run of blank lines folded
// into one empty line. Its line starts are indexed as they are passed, so a
// file kept open (Reopen) serves copies in any order with one read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/file_stream.h"
#include "platform/file.h"

// Where copied lines go: each line's characters without their line end.
class LineTarget {
 public:
  virtual ~LineTarget() = default;
  virtual void PutLine(const char* text, uint32_t size) = 0;
};

// Collects lines as the export file holds them, each ended by "\r\n".
class LineText : public LineTarget {
 public:
  void PutLine(const char* text, uint32_t size) override;
  std::string text;
};

// Lines are 1-based and end at LF, CR LF or a lone CR; ConsumedLines() = n
// means lines 1 .. n were read and line n + 1 comes next.
class SourceLines {
 public:
  SourceLines() = default;
  SourceLines(const SourceLines&) = delete;
  SourceLines& operator=(const SourceLines&) = delete;

  // Reads through stream (not owned; null: a stream of its own) from the
  // next open on: a seam for streams that fail on purpose.
  void UseStream(FileStream* stream) { stream_ = stream != nullptr ? stream : &ownStream_; }

  // Closes an open source; opens path (may be null) for reading. A source
  // that cannot be opened leaves ConsumedLines() at -1: copies then write
  // nothing, and ReadError() holds the reason.
  void Open(const char* path);
  // Open, except that the source already open from the same path, neither
  // deleted, replaced nor written since, is only moved back to its start:
  // its line index and (up to kHeldLimit bytes) its bytes stay.
  void Reopen(const char* path);
  // Open, noting the source's stamp (see Stamp), read through a window of
  // kWindow bytes: for copies in line order, which need no more.
  void OpenStamped(const char* path);
  // True when the open stamped source has its stamp still: neither written,
  // deleted nor replaced since it was opened.
  bool StillSame() const;
  // Moves an open source back to its start; its line index stays, so a
  // copy then starts at most kIndexStep lines before its first line.
  void Rewind();
  void Close();
  // The stamp of the open source when it was opened by Reopen or
  // OpenStamped; false when none is known.
  bool Stamp(platform::FileStamp* stamp) const;
  // Lines read since the open; -1 while no source is open (a copy without
  // a source still advances it).
  int32_t ConsumedLines() const { return consumed_; }
  // Lines read from the sources since construction, skipped ones included:
  // the cost of the copies, which a caller can hold against the lines copied.
  uint64_t LinesRead() const { return linesRead_; }
  // Why the source fails: the errno of its failed open or of a read that
  // failed since (ENOMEM when no window could be had), kEndedEarly when a
  // copy met the end of the file before the last line it was asked for;
  // 0 when nothing failed. Cleared by an open. After a failed read copies
  // copy nothing more from this source, so nothing after a gap is taken for
  // the lines that belong there.
  int ReadError() const { return error_; }
  static constexpr int kEndedEarly = -1;

  // Copies lines first .. last (last < 0: to the end) into target, folding
  // runs of blank lines (empty, or only blanks and tabs) into one empty
  // line; never moves backwards, so a range already passed starts at the
  // next unread line. Without a source the count still advances to first - 1.
  // A line that cannot be read ends the copy and sets ReadError(); the
  // lines before it are in target.
  void CopyLines(int32_t first, int32_t last, LineTarget& target);

  // A source up to this size is held whole while it stays the source.
  static constexpr uint32_t kHeldLimit = 64u << 20;
  // The window of a source not held whole: reads of the file system's size.
  static constexpr uint32_t kWindow = 64u << 10;

 private:
  // Reads one line and points text and size at its characters, valid until
  // the next read: in the stream's window when the line and its end lie
  // there (the window asked for once, not per line), else copied into
  // lineText_. On success counts it and notes every
  // kIndexStep-th line start the index does not hold yet. False at the end
  // of the source and when a read fails (ReadError() then set).
  bool NextLine(const char** text, uint32_t* size);
  // After a read that gave no line or a cut one: notes the stream's failure,
  // if any; true when there was one.
  bool NoteFailure();
  // No byte left before the end of the source (or no source).
  bool AtEnd() { return viewLeft_ == 0 && stream_->GetPosition() >= stream_->GetSize(); }
  // Moves forward to the furthest indexed line start at or before the start
  // of line `lines` + 1.
  void JumpTowards(int64_t lines);

  static constexpr int32_t kIndexStep = 32;
  FileStream ownStream_;
  FileStream* stream_ = &ownStream_;
  int32_t consumed_ = -1;
  int error_ = 0;
  uint64_t linesRead_ = 0;
  // lineIndex_[k]: offset after k * kIndexStep lines.
  std::vector<int64_t> lineIndex_;
  std::string lineText_;  // the line being copied; keeps its capacity
  // The unread bytes of the stream's window, from its position on, while
  // nothing else moved or filled it (0: ask the stream).
  const uint8_t* view_ = nullptr;
  uint32_t viewLeft_ = 0;
  std::string indexedPath_;           // the source the index describes; empty: none
  platform::FileStamp indexedStamp_;  // the source's stamp when it was opened
};
