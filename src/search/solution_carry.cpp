#include "search/solution_carry.h"

#include <algorithm>
#include <utility>

void SolutionBook::CheckLevel(const c_SokobanLevel& level, RunCounters& counters) {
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
    if (stored.cut) {
      c.moves = stored.text;
      c.result.stop = ReplayStop::kTooLong;
      c.result.failsAt = kMaxSolutionSteps + 1;
    } else if (!ExpandMoves(stored.text.data(), stored.text.size(), c.moves, c.result)) {
      c.moves = stored.text;
    } else if (!c.savedGame) {
      c.result = ReplayMoves(level, c.moves, work_);
    }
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

void SolutionBook::Remember(const c_SokobanLevel& level, const LevelEntry& e, bool forRun) {
  Kept kept;
  for (const CheckedSolution& c : current_.own) {
    if (c.savedGame || !c.result.solves) continue;
    kept.moves.push_back(c.moves);
    TurnMoves(kept.moves.back(), e.NormTransform(), true);
  }
  if (kept.moves.empty() || level.width <= 0) return;
  const uint32_t t = e.NormTransform();
  const int32_t man = ManCell(level.manPos);
  int32_t r = man / level.width - level.normOffsetY;
  int32_t c = man % level.width - level.normOffsetX;
  if (t & 4) std::swap(r, c);
  if (t & 2) c = e.normWidth - 1 - c;
  if (t & 1) r = e.normHeight - 1 - r;
  kept.manRow = r;
  kept.manColumn = c;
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

uint32_t SolutionBook::Carry(const c_SokobanLevel& level, const LevelEntry& candidate,
                             RunCounters& counters) {
  const Kept* kept = nullptr;
  auto& map = candidate.collectionName.IsEmpty() ? file_ : folder_;
  auto it = map.find(&candidate);
  if (it != map.end()) kept = &it->second;
  if (kept == nullptr || level.width <= 0) return 0;
  // The copy's man square in this level's drawing.
  const uint32_t t = level.normTransform;
  int32_t r = kept->manRow;
  int32_t c = kept->manColumn;
  if (t & 1) r = level.normHeight - 1 - r;
  if (t & 2) c = level.normWidth - 1 - c;
  if (t & 4) std::swap(r, c);
  r += level.normOffsetY;
  c += level.normOffsetX;
  if (r < 0 || r >= level.height || c < 0 || c >= level.width) return 0;
  std::string walk;
  if (!ShortestWalk(level, ManCell(level.manPos), r * level.width + c, walk, queue_)) return 0;
  uint32_t added = 0;
  for (const std::string& moves : kept->moves) {
    if (walk.size() + moves.size() > kMaxSolutionSteps) continue;
    std::string turned = moves;
    TurnMoves(turned, t, false);
    steps_ = walk;
    steps_ += turned;
    if (Known(steps_)) continue;
    const ReplayResult result = ReplayMoves(level, steps_, work_);
    if (!result.solves) continue;
    const char* name = candidate.collectionName.IsEmpty() ? nullptr : NameOf(candidate);
    current_.carried.push_back(CarriedSolution{name, candidate.number, steps_,
                                               static_cast<uint32_t>(walk.size()), result.moves,
                                               result.pushes});
    ++added;
  }
  if (added > 0 && !currentCarried_) {
    currentCarried_ = true;
    ++counters.carriedLevels;
  }
  return added;
}
