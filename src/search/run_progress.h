// What a long run tells of itself on its progress line: the path and file
// it is at, the levels searched and their rate, and for a large file the
// share of its bytes gone through (of its levels, when the reader noted no
// positions).
//
// Thread safety: for the search's thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/progress_line.h"

class RunProgress {
 public:
  explicit RunProgress(ProgressLine& line) : line_(line) {}

  // The paths the run walks (the collection folder among them).
  void SetPaths(uint32_t paths) { paths_ = paths; }
  void OnPath() { ++path_; }
  // A file read, about to be searched. marks (null: none) holds the reading
  // positions of every Collection::kMarkedLevels levels of a file of size
  // bytes; it must stay while the file is searched.
  void OnFile(const char* name, uint32_t levels, const std::vector<int64_t>* marks = nullptr,
              int64_t size = 0);
  // Level `index` of the current file searched.
  void OnLevel(uint32_t index) {
    ++levels_;
    if ((levels_ & 255) == 0) Tick(index);
  }
  void Finish() { line_.Erase(); }

 private:
  void Tick(uint32_t index);
  unsigned Percent(uint32_t index) const;

  ProgressLine& line_;
  uint32_t paths_ = 0;
  uint32_t path_ = 0;
  uint64_t files_ = 0;
  uint64_t levels_ = 0;
  std::string file_;
  uint32_t fileLevels_ = 0;
  const std::vector<int64_t>* marks_ = nullptr;
  int64_t fileSize_ = 0;
  std::string text_;
};
