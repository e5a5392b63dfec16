/*
 * Derives a level's verdict from its findings and gives the fixed words for verdicts and problems.
 */
#include "search/level_findings.h"

LevelStatus LevelFindings::StatusOf() const {
  // The order decides when several hold: a level with a match is a duplicate even if it also has a
  // problem, and unique likewise comes before invalid.
  if (!matches.empty()) return LevelStatus::kDuplicate;
  if (unique) return LevelStatus::kUnique;
  if (problem != LevelProblem::kNone) return LevelStatus::kInvalid;
  return LevelStatus::kRegistered;
}

const char* LevelFindings::Status() const {
  switch (StatusOf()) {
    case LevelStatus::kDuplicate:
      return "duplicate";
    case LevelStatus::kUnique:
      return "unique";
    case LevelStatus::kInvalid:
      return "invalid";
    case LevelStatus::kRegistered:
      break;
  }
  return "registered";
}

const char* ProblemName(LevelProblem p) {
  switch (p) {
    case LevelProblem::kNone:
      break;
    case LevelProblem::kNoMan:
      return "no man";
    case LevelProblem::kBoxesGoals:
      return "boxes != goals";
    case LevelProblem::kNotClosed:
      return "not closed";
    case LevelProblem::kTooLarge:
      return "too large";
  }
  return nullptr;
}
