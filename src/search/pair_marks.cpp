/*
 * Decides how the men of two levels already found equal relate, and counts the goals that -T
 * weighs. Under a strip or check mode the men are ignored. Otherwise equal man indices in the
 * normal form settle the pair; failing that, the candidate's man is mapped into the level's grid
 * and a walk to it is sought.
 */
#include "search/pair_marks.h"

#include <cstdio>
#include <utility>

#include "analysis/walk_distance.h"
#include "collection/cells.h"

uint32_t CountTargets(const Level& level, StripMode strip) {
  if (!level.cells || strip == StripMode::kBoxesAndGoals) return 0;
  uint32_t targets = 0;
  const int32_t count = level.width * level.height;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t code = level.cells[i];
    // A goal on a wall-like cell does not count.
    if (HasGoal(code) && !IsWallLike(code)) targets++;
  }
  return targets;
}

int32_t MapManSquare(const Level& level, const NormalForm& form, const LevelEntry& candidate) {
  const int32_t w = candidate.normWidth;
  const int32_t h = candidate.normHeight;
  const int32_t p = candidate.normManPos;
  if (w <= 0 || h <= 0 || p < 0) return -1;
  int32_t r = p / w;
  int32_t c = p % w;
  const uint32_t t = form.transform;
  // The flips use the normal form's height and width, so they come before the axes swap, and the
  // offsets last. With w 4, h 3, p 6 and transform 5, (1, 2) keeps row 3 - 1 - 1 = 1, swaps to (2,
  // 1), and offsets of 1 give (3, 2).
  if (t & 1) r = h - 1 - r;
  if (t & 2) c = w - 1 - c;
  if (t > 3) std::swap(r, c);
  r += form.offsetY;
  c += form.offsetX;
  // A head of another shape (-C -m) can map beyond the level's grid.
  if (r < 0 || r >= level.height || c < 0 || c >= level.width) return -1;
  return r * level.width + c;
}

namespace {

void SetText(PairMark& m, const char* text) {
  std::snprintf(m.text, sizeof m.text, "%s", text);
}

// A pair whose men cannot meet: reported only under -m.
void MarkApart(const SearchSettings& s, PairMark& m) {
  SetText(m, kMarkApart);
  m.character = '#';
  m.full = false;
  m.reported = s.reportManMoved;
}

// -b -t -E -i -T: the men do not matter; -T also weighs the goal count.
void MarkLoose(const SearchSettings& s, PairMark& m, uint32_t targets) {
  m.full = true;
  SetText(m, kMarkLoose);
  if (s.checkMode != CheckMode::kTargets) return;
  // The cast turns a threshold of -1 into 4294967295, so a count of 900 stays below it.
  if (targets < static_cast<uint32_t>(s.targetThreshold)) {
    m.full = false;
    m.reported = s.reportManMoved;
  } else {
    std::snprintf(m.text, sizeof m.text, kMarkTargets, targets);
  }
}

}  // namespace

PairMark ClassifyPair(const SearchSettings& s, const Level& level, const NormalForm& form,
                      const LevelEntry& e, const LevelEntry& candidate, uint32_t targets) {
  PairMark m;
  const bool bothMain = !e.variant && !candidate.variant;
  if (s.stripMode != StripMode::kNone || s.checkMode != CheckMode::kDefault) {
    MarkLoose(s, m, targets);
  } else if (bothMain && e.normManPos >= 0 && e.normManPos == candidate.normManPos) {
    SetText(m, kMarkSame);
    m.full = true;
  } else if (bothMain) {
    const int32_t square = MapManSquare(level, form, candidate);
    if (square >= 0 && WalkDistance(level, level.manPos, square) >= 0) {
      SetText(m, kMarkWalk);
      m.character = '~';
      m.full = true;
    } else {
      MarkApart(s, m);
    }
  } else {
    MarkApart(s, m);
  }
  return m;
}
