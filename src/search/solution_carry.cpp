/*
 * Checks the solutions stored with a level and carries working ones between copies that share a
 * normal form. CheckLevel starts a level and replays its solutions; Remember then files the
 * working ones under the level's entry, turned into the normal form's orientation. Carry turns a
 * candidate's moves into the current level's orientation, and SolutionsOfCopy does the reverse for
 * a kept copy. Carried moves count only after a replay on the receiving grid. current_, level_ and
 * place_ describe the level in hand, so CheckLevel and Remember must have run for it before
 * SolutionsOfCopy carries its solutions over.
 */
#include "search/solution_carry.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "analysis/square_moves.h"

void SolutionBook::CheckLevel(const Level& level, RunCounters& counters) {
  // Only the address is kept, so the level must stay alive while SolutionsOfCopy may still read
  // it.
  level_ = &level;
  current_.own.clear();
  current_.carried.clear();
  currentCarried_ = false;
  if (!level.solutions) return;
  bool solved = false;
  for (const StoredSolution& stored : *level.solutions) {
    current_.own.emplace_back();
    CheckedSolution& c = current_.own.back();
    c.firstLine = stored.firstLine;
    c.lastLine = stored.lastLine;
    c.savedGame = stored.savedGame;
    // A cut text is incomplete, so it is not replayed; its failure is placed one step past the
    // limit.
    if (stored.cut) {
      c.moves = stored.text;
      c.result.stop = ReplayStop::kTooLong;
      c.result.failsAt = kMaxSolutionSteps + 1;
    } else if (ExpandMoves(stored.text.data(), stored.text.size(), c.moves, c.result)) {
      if (!c.savedGame) c.result = ReplayMoves(level, c.moves, work_);
    } else {
      c.moves = stored.text;
      // Moves that can't be expanded but are written in square notation get a stop reason of their
      // own, in place of what ExpandMoves reported.
      if (IsSquareNotation(stored.text.data(), stored.text.size())) {
        c.result = ReplayResult{};
        c.result.stop = ReplayStop::kOtherNotation;
        c.result.failsAt = 1;
      }
    }
    // A saved game is kept in the list but neither replayed nor counted.
    if (c.savedGame) continue;
    ++counters.storedSolutions;
    if (c.result.solves) {
      solved = true;
    } else {
      ++counters.failedSolutions;
    }
  }
  if (solved) ++counters.solvedLevels;
}

SolutionBook::Placement SolutionBook::PlacementOf(const NormalForm& form) {
  return Placement{form.transform, form.offsetX, form.offsetY, form.width, form.height};
}

// The square (row, column) of cell in the level's normal form (its grid
// turned by its orientation code after the trim); may lie outside the form.
void SolutionBook::FormSquare(const Level& level, const Placement& p, int32_t cell, int32_t& row,
                              int32_t& column) {
  const uint32_t t = p.transform;
  row = cell / level.width - p.offsetY;
  column = cell % level.width - p.offsetX;
  if (t & 4) std::swap(row, column);
  if (t & 2) column = p.width - 1 - column;
  if (t & 1) row = p.height - 1 - row;
}

// The level's cell of a square of its normal form; -1 outside the grid.
int32_t SolutionBook::DrawnCell(const Level& level, const Placement& p, int32_t row,
                                int32_t column) {
  const uint32_t t = p.transform;
  if (t & 1) row = p.height - 1 - row;
  if (t & 2) column = p.width - 1 - column;
  if (t & 4) std::swap(row, column);
  row += p.offsetY;
  column += p.offsetX;
  if (row < 0 || row >= level.height || column < 0 || column >= level.width) return -1;
  return row * level.width + column;
}

namespace {

// A copy of what a replay reads of a level.
std::unique_ptr<Level> CopyGrid(const Level& level) {
  std::unique_ptr<Level> copy(new (std::nothrow) Level);
  const size_t cells = static_cast<size_t>(level.width) * level.height;
  if (!copy || !level.cells) return nullptr;
  copy->cells.reset(new (std::nothrow) uint8_t[cells]);
  if (!copy->cells) return nullptr;
  std::memcpy(copy->cells.get(), level.cells.get(), cells);
  copy->width = level.width;
  copy->height = level.height;
  copy->manPos = level.manPos;
  return copy;
}

}  // namespace

void SolutionBook::Remember(const Level& level, const NormalForm& form, const LevelEntry& e,
                            bool forRun, bool keepGrid) {
  place_ = PlacementOf(form);
  Kept kept;
  kept.place = place_;
  for (const CheckedSolution& c : current_.own) {
    if (c.savedGame || !c.result.solves) continue;
    // Turns a copy, since Known and SolutionsToExport need the moves as drawn. In the form's
    // orientation, equal solutions of differently turned copies have equal text.
    std::string moves = c.moves;
    TurnMoves(moves, form.transform, true);
    if (std::find(kept.moves.begin(), kept.moves.end(), moves) != kept.moves.end()) continue;
    kept.moves.push_back(std::move(moves));
  }
  // Grids are looked up only in folder_, so one filed under file_ would never be used.
  keepGrid = keepGrid && forRun;
  // The width test also guards FormSquare, which divides by it.
  if ((kept.moves.empty() && !keepGrid) || level.width <= 0) return;
  FormSquare(level, kept.place, level.manPos, kept.manRow, kept.manColumn);
  if (keepGrid) kept.grid = CopyGrid(level);
  (forRun ? folder_ : file_)[&e] = std::move(kept);
}

bool SolutionBook::Known(const std::string& moves) const {
  for (const CheckedSolution& c : current_.own) {
    if (!c.savedGame && c.result.solves && c.moves == moves) return true;
  }
  for (const CarriedSolution& c : current_.carried) {
    if (c.moves == moves) return true;
  }
  return false;
}

// Copies may start the man on different squares, so the walk from the target's man to the source's
// starting square goes in front of each solution. Returns false if that square lies off the grid
// or can't be reached. take receives steps_, which the next solution overwrites, so it must copy
// what it keeps.
template <typename Take>
bool SolutionBook::CarryOnto(const Level& target, const Placement& place, int32_t row,
                             int32_t column, const std::vector<std::string>& moves, Take take) {
  if (moves.empty()) return true;
  const int32_t square = DrawnCell(target, place, row, column);
  std::string walk;
  if (square < 0 || !ShortestWalk(target, target.manPos, square, walk, queue_)) {
    return false;
  }
  for (const std::string& m : moves) {
    if (walk.size() + m.size() > kMaxSolutionSteps) continue;
    std::string turned = m;
    TurnMoves(turned, place.transform, false);
    steps_ = walk;
    steps_ += turned;
    const ReplayResult result = ReplayMoves(target, steps_, work_);
    if (result.solves) take(steps_, static_cast<uint32_t>(walk.size()), result);
  }
  return true;
}

uint32_t SolutionBook::Carry(const Level& level, const NormalForm& form,
                             const LevelEntry& candidate, RunCounters& counters) {
  // An entry without a collection name belongs to the file being searched; the others were kept
  // for the whole run.
  auto& map = candidate.collectionName.IsEmpty() ? file_ : folder_;
  auto it = map.find(&candidate);
  if (it == map.end() || level.width <= 0) return 0;
  const Kept& kept = it->second;
  const char* name = candidate.collectionName.IsEmpty() ? nullptr : NameOf(candidate);
  uint32_t added = 0;
  CarryOnto(level, PlacementOf(form), kept.manRow, kept.manColumn, kept.moves,
            [&](const std::string& steps, uint32_t walk, const ReplayResult& r) {
              // Each accepted solution joins current_.carried at once, so a repeat from this or a
              // later candidate is caught here.
              if (Known(steps)) return;
              current_.carried.push_back(
                  CarriedSolution{name, candidate.number, steps, walk, r.moves, r.pushes});
              ++added;
            });
  // Counts the level once, however many candidates give it solutions, until CheckLevel clears the
  // flag.
  if (added > 0 && !currentCarried_) {
    currentCarried_ = true;
    ++counters.carriedLevels;
  }
  return added;
}

void SolutionBook::SolutionsToExport(int32_t first, int32_t last,
                                     std::vector<std::string>& out) const {
  out.clear();
  for (const CheckedSolution& c : current_.own) {
    if (c.savedGame || !c.result.solves) continue;
    if (c.firstLine >= first && (last < 0 || c.lastLine <= last)) continue;  // copied already
    if (std::find(out.begin(), out.end(), c.moves) != out.end()) continue;
    out.push_back(c.moves);
  }
  // Needs no duplicate check, because Carry has already compared these with the level's own and
  // with each other.
  for (const CarriedSolution& c : current_.carried) out.push_back(c.moves);
}

void SolutionBook::SolutionsOfCopy(const LevelEntry& candidate, bool carry,
                                   std::vector<std::string>& out) {
  out.clear();
  auto it = folder_.find(&candidate);
  // Without a kept grid there is nothing to replay on, so out stays empty.
  if (it == folder_.end() || !it->second.grid) return;
  const Kept& kept = it->second;
  const Level& grid = *kept.grid;
  for (const std::string& m : kept.moves) {
    out.push_back(m);
    TurnMoves(out.back(), kept.place.transform, false);
  }
  if (!carry || level_ == nullptr) return;
  const Level& level = *level_;
  // The current level's solutions take the opposite way to Carry: into the normal form through
  // place_, then onto the kept grid.
  std::vector<std::string> own;
  for (const CheckedSolution& c : current_.own) {
    if (c.savedGame || !c.result.solves) continue;
    own.push_back(c.moves);
    TurnMoves(own.back(), place_.transform, true);
  }
  int32_t row = 0;
  int32_t column = 0;
  FormSquare(level, place_, level.manPos, row, column);
  CarryOnto(grid, kept.place, row, column, own,
            [&out](const std::string& steps, uint32_t, const ReplayResult&) {
              if (std::find(out.begin(), out.end(), steps) == out.end()) out.push_back(steps);
            });
}
