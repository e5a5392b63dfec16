// The solutions of a run (--solutions): each level's stored ones checked by
// replay on the level as read, the solving ones kept for the level's later
// copies, and carried to each copy turned into its orientation (after the
// shortest walk to where the copy's man starts), when they solve there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/normal_form.h"
#include "analysis/replay.h"
#include "collection/level.h"
#include "search/level_entry.h"
#include "search/run_counters.h"

// A stored solution (or saved game) of the current level and its replay.
struct CheckedSolution {
  std::string moves;  // one letter per step; the text as written when it cannot be read
  ReplayResult result;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  bool savedGame = false;  // not played: a saved game is not meant to solve
};

// A solution of an earlier copy that solves the current level.
struct CarriedSolution {
  // The copy: its collection as the folder pass names it (null: an earlier
  // level of this file; valid while the run lasts) and its number.
  const char* fromName = nullptr;
  int32_t fromNumber = 0;
  std::string moves;  // turned, after the walk to the copy's man square
  uint32_t walk = 0;  // steps of that walk at the start
  uint32_t moveCount = 0;
  uint32_t pushCount = 0;
};

// The current level's solutions.
struct LevelSolutions {
  std::vector<CheckedSolution> own;      // in file order, saved games among them
  std::vector<CarriedSolution> carried;  // from every copy, without repeats
};

class SolutionBook {
 public:
  // Checks the stored solutions of the level about to be judged, on its
  // cells as read (before any strip), and counts them into counters.
  void CheckLevel(const Level& level, RunCounters& counters);
  const LevelSolutions& Current() const { return current_; }

  // Keeps the checked level's solving solutions for its later copies: e is
  // its main entry, just built from form (its normal form's place in the
  // level), registered for the run (folder pass) or for this file only.
  // keepGrid (-l) keeps a copy of a folder level's grid, solved or not, so
  // that the solutions of its later copies can be carried back to it.
  void Remember(const Level& level, const NormalForm& form, const LevelEntry& e, bool forRun,
                bool keepGrid);
  // Carries the solutions kept for candidate to the current level (whose
  // main entry, built from form, equals candidate's form); appends those
  // that solve to Current().carried and returns how many were added.
  uint32_t Carry(const Level& level, const NormalForm& form, const LevelEntry& candidate,
                 RunCounters& counters);
  // True while no level has a solution kept for its copies.
  bool NothingKept() const { return folder_.empty() && file_.empty(); }
  // Forgets the levels kept for this file only.
  void ForgetFile() { file_.clear(); }

  // For the export of the current level: its solving solutions that were
  // not read from its file lines first .. last (last < 0: to the end), then
  // those carried to it, into out.
  void SolutionsToExport(int32_t first, int32_t last, std::vector<std::string>& out) const;
  // For the -l export of folder level candidate, equal to the current
  // level: the candidate's solving solutions as drawn, then (carry set: the
  // default comparison, the level's main turn) the current level's carried
  // to the candidate's grid (kept by Remember) where they solve.
  void SolutionsOfCopy(const LevelEntry& candidate, bool carry, std::vector<std::string>& out);

 private:
  // What is kept of a registered level: its solving solutions turned into
  // its normal form's orientation, its man's square there (it may lie
  // outside the form), and, for -l, its grid with the form's placement.
  // Where a level's normal form lies in its grid.
  struct Placement {
    uint32_t transform = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t width = 0;
    int32_t height = 0;
  };
  struct Kept {
    int32_t manRow = 0;
    int32_t manColumn = 0;
    std::vector<std::string> moves;
    std::unique_ptr<Level> grid;
    Placement place;  // the grid's
  };
  static Placement PlacementOf(const NormalForm& form);
  static void FormSquare(const Level& level, const Placement& p, int32_t cell, int32_t& row,
                         int32_t& column);
  static int32_t DrawnCell(const Level& level, const Placement& p, int32_t row, int32_t column);
  bool Known(const std::string& moves) const;
  // Each of moves (in the normal form's orientation, the man starting at
  // row, column of the form) turned onto target and played there after the
  // shortest walk to that square: calls take(steps, walk, result) for each
  // that solves. False when the square cannot be reached.
  template <typename Take>
  bool CarryOnto(const Level& target, const Placement& place, int32_t row, int32_t column,
                 const std::vector<std::string>& moves, Take take);

  LevelSolutions current_;
  const Level* level_ = nullptr;  // the current level, during its turns
  Placement place_;               // its main turn's form, once remembered
  bool currentCarried_ = false;   // the current level was counted as gaining one
  // By entry: the folder pass's main entries live as long as the run, a
  // file's entries until ForgetFile.
  std::unordered_map<const LevelEntry*, Kept> folder_;
  std::unordered_map<const LevelEntry*, Kept> file_;
  std::vector<uint8_t> work_;
  std::vector<int32_t> queue_;
  std::string steps_;
};
