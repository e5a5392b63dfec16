/*
 * Turns a level's counts into a verdict, tallies verdicts in the run's counters and packs level,
 * counts and verdict into one record.
 */
#include "search/level_verdict.h"

LevelProblem JudgeLevel(const LevelCounts& counts) {
  // Both tests may hold at once and the first one wins: 3 boxes, 2 goals and notClosed set give
  // kBoxesGoals alone.
  if (counts.boxes != counts.goals) return LevelProblem::kBoxesGoals;
  if (counts.notClosed) return LevelProblem::kNotClosed;
  return LevelProblem::kNone;
}

void CountProblem(RunCounters& counters, LevelProblem problem) {
  switch (problem) {
    case LevelProblem::kNone:
      break;
    case LevelProblem::kNoMan:
      ++counters.noManLevels;
      break;
    case LevelProblem::kBoxesGoals:
      ++counters.boxGoalLevels;
      break;
    case LevelProblem::kNotClosed:
      ++counters.notClosedLevels;
      break;
    case LevelProblem::kTooLarge:
      ++counters.tooLargeLevels;
      break;
  }
}

LevelRecord RecordOfLevel(const FileRecord& file, const Level& level, const LevelEntry* entry,
                          const NormalForm* form, int32_t number, const LevelCounts& counts,
                          LevelProblem problem) {
  // A level without grid (too large to build) has no rows to speak of.
  const int32_t rows = level.cells ? level.height - 2 : 0;
  // Two columns of the grid are left out of the reported size, as two rows are above: a grid 10
  // wide gives 8 columns.
  const int32_t columns = level.cells ? level.width - 2 : 0;
  return LevelRecord{&file,           &level,           entry,   form,         number,
                     level.firstLine, level.lastLine,   rows,    columns,      counts.boxes,
                     counts.goals,    counts.freeBoxes, problem, level.Title()};
}
