#include "search/level_findings.h"

const char* LevelFindings::Status() const {
  if (!matches.empty()) return "duplicate";
  if (unique) return "unique";
  if (problem != LevelProblem::kNone) return "invalid";
  return "registered";
}
