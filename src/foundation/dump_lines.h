// The export writer: copies line ranges of collection files into the export file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/counted_string.h"
#include "foundation/file_stream.h"
#include "foundation/stream.h"

// Printed on standard error when the export file cannot be created or reused,
// followed by the path and the reason.
constexpr char kCanNotCreateFormat[] = "Can not create <%s>!\n";
constexpr char kRefusalReasonFormat[] = "sokotwin: %s: %s\n";
constexpr char kReasonNotEmpty[] = "file exists and is not empty";
constexpr char kReasonNotRegular[] = "not a regular file";

// Owns the copy source (read forward line by line) and the export file.
// An existing export file is taken over only when it is a regular file from
// which reading yields no byte; files on proc and sysfs are never taken.
class DumpLines : public KObject {
 public:
  // Creates the export file, or reuses an existing empty one. On failure
  // prints "Can not create <%s>!\n" and the reason on standard error;
  // ready stays false.
  explicit DumpLines(const char* path);
  ~DumpLines() override;  // closes output, then source

  // Closes an open source; opens path (may be null) with mode 33.
  void OpenSource(const char* path);
  // OpenSource, except that the source already open from the same path,
  // still naming the same file, is only moved back to its start: its line
  // index stays, so copies skip to known lines without reading them again.
  void ReopenSource(const char* path);
  // Copies source lines first .. last (last < 0: to the end), folding runs of
  // blank lines into one empty line; never moves backwards.
  void CopyLines(int32_t first, int32_t last);
  // Writes the line's characters and one "\r\n"; false when nothing could be
  // written (then no line end).
  static bool WriteLine(AtomicCountedString line, KStream& stream);

  KFileStream source;
  KFileStream output;
  int32_t sourceLines = -1;  // lines consumed from source; -1: none open
  bool ready = false;

 private:
  // Reads one source line; on success counts it and notes every
  // kIndexStep-th line start the index does not hold yet.
  bool NextSourceLine(AtomicCountedString& line);
  // Moves the source forward to the furthest indexed line start at or
  // before the start of line `lines` + 1.
  void JumpTowards(int64_t lines);

  static constexpr int32_t kIndexStep = 32;
  // lineIndex[k]: source offset after k * kIndexStep lines.
  std::vector<int64_t> lineIndex;
  std::string indexedPath;  // the source the index describes; empty: none
  uint64_t indexedDevice = 0;
  uint64_t indexedInode = 0;
};
