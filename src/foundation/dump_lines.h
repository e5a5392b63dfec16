// The export writer: copies line ranges of collection files into the export file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/counted_string.h"
#include "foundation/export_file.h"
#include "foundation/file_stream.h"
#include "foundation/report_out.h"
#include "foundation/stream.h"

// Owns the copy source (read forward line by line) and the export file.
// An existing export file is taken over only when it is a regular file from
// which reading yields no byte; files on proc and sysfs are never taken.
// Writes to the export file are buffered; the first failed write is kept,
// and every write after it is dropped (the file keeps what was written).
class DumpLines : public KObject {
 public:
  // Creates the export file, or reuses an existing empty one. On failure
  // prints "Can not create <%s>!\n" and the reason through messages (its
  // error stream); ready stays false.
  DumpLines(const char* path, ReportOut& messages);
  ~DumpLines() override;  // Finish, then closes the source

  // Closes an open source; opens path (may be null) with mode 33.
  void OpenSource(const char* path);
  // OpenSource, except that the source already open from the same path,
  // neither deleted, replaced nor written since, is only moved back to its
  // start: its line index and (up to kHeldSourceLimit bytes) its bytes stay,
  // so copies in any order read the file once.
  void ReopenSource(const char* path);
  // Copies source lines first .. last (last < 0: to the end), folding runs of
  // blank lines into one empty line; never moves backwards.
  void CopyLines(int32_t first, int32_t last);
  // Writes the line's characters and one "\r\n".
  void WriteLine(AtomicCountedString line);
  // Writes count times "\r\n".
  void WriteLineEnds(uint32_t count);
  // Writes out the buffered bytes, then closes the export file (once).
  // False when a write or the close of the export file ever failed.
  bool Finish();

  // errno of the first failed write or close of the export file; 0: none.
  int FirstError() const { return firstError_; }

  KFileStream source;
  int32_t sourceLines = -1;  // lines consumed from source; -1: none open
  bool ready = false;

 private:
  // Appends count bytes to the buffer, writing it out whenever it is full.
  void Put(const char* bytes, uint32_t count);
  // Writes out the buffered bytes; keeps the first failure.
  void WriteBuffer();
  // Writes count bytes at once; keeps the first failure.
  void WriteThrough(const char* bytes, uint32_t count);

  // Reads one source line into line (null: skips it); on success counts it
  // and notes every kIndexStep-th line start the index does not hold yet.
  bool NextSourceLine(std::string* line);
  // Moves the source forward to the furthest indexed line start at or
  // before the start of line `lines` + 1.
  void JumpTowards(int64_t lines);

  static constexpr int32_t kIndexStep = 32;
  // lineIndex[k]: source offset after k * kIndexStep lines.
  std::vector<int64_t> lineIndex;
  std::string lineText;              // the line being copied; keeps its capacity
  std::string indexedPath;           // the source the index describes; empty: none
  platform::FileStamp indexedStamp;  // the source's stamp when it was opened
  // A source up to this size is held whole while it stays the source.
  static constexpr uint32_t kHeldSourceLimit = 64u << 20;

  // Bytes not written yet: buffer[0, buffered) of kBufferSize.
  static constexpr uint32_t kBufferSize = 64 * 1024;
  KFileStream output;
  std::unique_ptr<char[]> buffer;
  uint32_t buffered = 0;
  int firstError_ = 0;
};
