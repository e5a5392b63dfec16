// The findings of one level as the machine-readable reports print them,
// copied out of its records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "search/level_identity.h"
#include "search/report_records.h"

// A file of the run as the machine-readable reports name it. The report
// keeps each for the whole run: findings point to them, copying no name.
struct FileNames {
  std::string path;     // as the system names it ('/' separators)
  std::string display;  // as the text report names it
  // The names as the report's lines show them, made once (MakeNames).
  bool namesMade = false;
  std::string names;
  // The start of a line of one of its own levels, up to its number, and
  // the pass it was made for (MakeLevelOpening; empty: not made).
  std::string levelOpening;
  bool openingSecondPass = false;
};

// What the search made of a level, as its line names it.
enum class LevelStatus : uint8_t { kDuplicate, kUnique, kInvalid, kRegistered };

// One pair of a level, copied out of its record.
struct MatchFinding {
  std::string mark;                 // "==", "~=", "##", "~~" or "~n~"
  const FileNames* file = nullptr;  // the candidate's file
  bool folder = true;               // a folder level; false: an earlier level of this file
  int32_t number = 0;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  NamedTransform transform = kId;
  bool listed = true;
  bool variant = false;
};

// A solution carried to a level from one of its copies.
struct CarriedFinding {
  const FileNames* file = nullptr;  // the copy's file
  bool folder = true;
  int32_t number = 0;
  CarriedSolution solution;
};

// A level and its findings, complete once the next record of another kind
// arrives (pairs and the unique verdict follow the level's own record).
struct LevelFindings {
  const FileNames* file = nullptr;  // its file
  bool secondPass = false;
  int32_t number = 0;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t boxes = 0;
  int32_t goals = 0;
  LevelProblem problem = LevelProblem::kNone;
  bool hasTitle = false;
  std::string title;
  bool hasAuthor = false;  // an Author: line or an SLC Copyright, not empty
  std::string author;
  bool hasIdentity = false;
  LevelIdentity identity;
  std::vector<MatchFinding> matches;  // in the order found (the first only, for a renderer that
                                      // shows no more)
  bool unique = false;
  bool uniqueListed = false;
  // --solutions: its stored solutions as checked, and those carried to it.
  bool showSolutions = false;
  std::vector<CheckedSolution> solutions;
  std::vector<CarriedFinding> carried;

  // Duplicate, unique, invalid (took no part: no man) or registered (a
  // folder level not matched); Status() names it as the lines do.
  LevelStatus StatusOf() const;
  const char* Status() const;
};

// The problem as the JSON and TSV reports name it; null for kNone.
const char* ProblemName(LevelProblem p);

// Renders a level's line of a report (its line feed included). Called on
// worker threads: it reads nothing but the level and its files' names.
class LevelRenderer {
 public:
  virtual void RenderLevel(const LevelFindings& level, std::string& line) const = 0;
  // About the bytes of the level's line, reserved on the owner's thread
  // before a worker renders it: a long line then grows in no worker's heap,
  // where its room would stay. 0: no estimate.
  virtual size_t LineRoom(const LevelFindings& /*level*/) const { return 0; }
  // The level's line from the head and body made ahead with its identity
  // (pieces: headSize bytes, then bodySize), the same bytes RenderLevel
  // gives; on the owner's thread.
  virtual void ComposeLevel(const LevelFindings& level, const char* pieces, size_t headSize,
                            size_t bodySize, std::string& line) const = 0;
  // The file's names as the lines show them, kept in file; on the owner's
  // thread, before any line names the file.
  virtual void MakeNames(FileNames& /*file*/) const {}
  // The start of the lines of the file's own levels (after MakeNames), kept
  // in file; none by default.
  virtual void MakeLevelOpening(FileNames& /*file*/, bool /*secondPass*/) const {}

 protected:
  ~LevelRenderer() = default;
};
