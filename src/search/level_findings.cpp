/*
 * Derives a level's status word; a match outranks the later tests.
 */
#include "search/level_findings.h"

const char* LevelFindings::Status() const {
  if (!matches.empty()) return "duplicate";
  if (unique) return "unique";
  if (problem != LevelProblem::None) return "invalid";
  return "registered";
}
