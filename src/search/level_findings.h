// The findings of one level as the machine-readable reports print them,
// copied out of its records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/level_identity.h"
#include "search/report_records.h"

// One pair of a level, copied out of its record.
struct MatchFinding {
  std::string mark;     // "==", "~=", "##", "~~" or "~n~"
  std::string path;     // the candidate's file as the system names it
  std::string display;  // as the text report names it
  bool folder = true;   // a folder level; false: an earlier level of this file
  int32_t number = 0;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  NamedTransform transform = kId;
  bool listed = true;
  bool variant = false;
};

// A solution carried to a level from one of its copies.
struct CarriedFinding {
  std::string path;  // the copy's file, as MatchFinding names it
  std::string display;
  bool folder = true;
  int32_t number = 0;
  CarriedSolution solution;
};

// A level and its findings, complete once the next record of another kind
// arrives (pairs and the unique verdict follow the level's own record).
struct LevelFindings {
  std::string path;     // the file as the system names it ('/' separators)
  std::string display;  // as the text report names it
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
  std::vector<MatchFinding> matches;  // in the order found
  bool unique = false;
  bool uniqueListed = false;
  // --solutions: its stored solutions as checked, and those carried to it.
  bool showSolutions = false;
  std::vector<CheckedSolution> solutions;
  std::vector<CarriedFinding> carried;

  // "duplicate", "unique", "invalid" (took no part: no man) or "registered"
  // (a folder level not matched).
  const char* Status() const;
};

// The problem as the JSON and TSV reports name it; null for kNone.
const char* ProblemName(LevelProblem p);

// Renders a level's line of a report (its line feed included). Called on
// worker threads: it reads nothing but the level.
class LevelRenderer {
 public:
  virtual void RenderLevel(const LevelFindings& level, std::string& line) const = 0;

 protected:
  ~LevelRenderer() = default;
};
