/*
 * Turns the state of a built level into a verdict, counts a verdict in the run's counters, and
 * packs level, entry and verdict into a record for reporting.
 */
#include "search/level_verdict.h"

LevelProblem JudgeLevel(const c_SokobanLevel& level) {
  // A level with both faults is reported for its counts only, as this test comes first.
  if (level.boxes != level.goals) return LevelProblem::BoxesGoals;
  if (level.notClosed) return LevelProblem::NotClosed;
  return LevelProblem::None;
}

void CountProblem(RunCounters& counters, LevelProblem problem) {
  switch (problem) {
    case LevelProblem::None:
      break;
    // JudgeLevel never returns NoMan; the caller has to supply it.
    case LevelProblem::NoMan:
      ++counters.noManLevels;
      break;
    case LevelProblem::BoxesGoals:
      ++counters.boxGoalLevels;
      break;
    case LevelProblem::NotClosed:
      ++counters.notClosedLevels;
      break;
  }
}

LevelRecord RecordOfLevel(const FileRecord& file, const c_SokobanLevel& level,
                          const LevelEntry* entry, int32_t number, LevelProblem problem) {
  // The record keeps the addresses of file and level, so both must outlive it. Two comes off each
  // side for the border: a grid of 8 by 10 is reported as 6 by 8.
  return LevelRecord{
      &file,           &level,           entry,           number,      level.firstLine,
      level.lastLine,  level.height - 2, level.width - 2, level.boxes, level.goals,
      level.freeBoxes, problem,          level.Title()};
}
