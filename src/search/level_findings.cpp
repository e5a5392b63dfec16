#include "search/level_findings.h"

const char* LevelFindings::Status() const {
  if (!matches.empty()) return "duplicate";
  if (unique) return "unique";
  if (problem != LevelProblem::kNone) return "invalid";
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
