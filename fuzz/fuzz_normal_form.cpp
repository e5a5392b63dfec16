// Fuzz target: the normal form on small arbitrary grids with a man.
// Checks that a grid and its seven other orientations give the same
// (normWidth, normHeight, encoding), and so do copies placed in frames of
// wall of different thickness (and, for a closed level, the bare grid).
// Checks too that a -b/-t strip or the -E/-T modes keep the form of their
// own cells and the counts the default mode takes of the cells as drawn,
// and that the analysis leaves the level as it was drawn.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/normal_form.h"
#include "collection/cells.h"
#include "collection/level.h"

namespace {

const uint8_t kCodes[] = {kCellFloor, kCellFloor, kCellWall,      kCellWall,
                          kCellBox,   kCellGoal,  kCellBoxOnGoal, kCellFloor};
const CheckMode kModes[] = {CheckMode::kDefault, CheckMode::kDefault, CheckMode::kInternalWalls,
                            CheckMode::kEmptySpaces, CheckMode::kTargets};

// A drawing of h x w interior codes and the man's interior row and column.
struct Drawing {
  int32_t h = 0, w = 0;
  std::vector<uint8_t> codes;
  int32_t manRow = 0, manCol = 0;
};

// Frames the drawing with `frame` extra wall rings plus the 0xFF border.
std::unique_ptr<Level> MakeLevel(const Drawing& d, int32_t frame) {
  auto level = std::make_unique<Level>();
  level->width = d.w + 2 + 2 * frame;
  level->height = d.h + 2 + 2 * frame;
  const int32_t n = level->width * level->height;
  level->cells = std::make_unique<uint8_t[]>(n);
  memset(level->cells.get(), kCellOutside, n);
  for (int32_t r = 1; r < level->height - 1; ++r)
    for (int32_t c = 1; c < level->width - 1; ++c) level->cells[r * level->width + c] = kCellWall;
  for (int32_t r = 0; r < d.h; ++r)
    for (int32_t c = 0; c < d.w; ++c)
      level->cells[(r + 1 + frame) * level->width + c + 1 + frame] = d.codes[r * d.w + c];
  level->manPos = (d.manRow + 1 + frame) * level->width + d.manCol + 1 + frame;
  return level;
}

// Orientation t: bit 2 transposes, then bit 0 flips rows, bit 1 columns.
Drawing Orient(const Drawing& d, int t) {
  Drawing o;
  o.h = (t & 4) ? d.w : d.h;
  o.w = (t & 4) ? d.h : d.w;
  o.codes.resize(d.codes.size());
  for (int32_t r = 0; r < d.h; ++r) {
    for (int32_t c = 0; c < d.w; ++c) {
      int32_t rr = r, cc = c;
      if (t & 4) std::swap(rr, cc);
      if (t & 1) rr = o.h - 1 - rr;
      if (t & 2) cc = o.w - 1 - cc;
      o.codes[rr * o.w + cc] = d.codes[r * d.w + c];
      if (r == d.manRow && c == d.manCol) o.manRow = rr, o.manCol = cc;
    }
  }
  return o;
}

// The harness's own analysis and mode (one input at a time).
Analysis fuzzAnalysis;
AnalysisMode fuzzMode;

struct Form {
  int32_t w, h, size;
  std::vector<uint8_t> bytes;
  bool operator==(const Form& o) const {
    return w == o.w && h == o.h && size == o.size && bytes == o.bytes;
  }
};

Form FormOf(const Drawing& d, int32_t frame, bool* notClosed = nullptr, bool* manMoved = nullptr) {
  auto level = MakeLevel(d, frame);
  const NormalForm form = Analyze(*level, fuzzMode, fuzzAnalysis);
  if (notClosed) *notClosed = form.counts.notClosed;
  if (manMoved) *manMoved = form.manMoved;
  return Form{form.width, form.height, static_cast<int32_t>(form.encoding.size()), form.encoding};
}

// Takes strip's bits off the interior cells (the border keeps its code).
void Strip(Level& level, StripMode strip) {
  const uint8_t bits = strip == StripMode::kBoxes           ? kCellBox
                       : strip == StripMode::kBoxesAndGoals ? kCellBox | kCellGoal
                                                            : 0;
  for (int32_t r = 1; r < level.height - 1; ++r) {
    for (int32_t c = 1; c < level.width - 1; ++c) {
      level.cells[r * level.width + c] &= static_cast<uint8_t>(~bits);
    }
  }
}

// The analysis under a strip against the form of the stripped cells: the
// drawn level's default counts, the stripped level's form; the level untouched.
void CheckDrawnCounts(const Drawing& d, StripMode strip) {
  Analysis& a = fuzzAnalysis;
  AnalysisMode mode = fuzzMode;
  auto drawn = MakeLevel(d, 1);
  const LevelCounts dc = Analyze(*drawn, AnalysisMode{}, a).counts;
  auto reference = MakeLevel(d, 1);
  Strip(*reference, strip);
  const NormalForm expected = Analyze(*reference, mode, a);
  mode.strip = strip;
  auto level = MakeLevel(d, 1);
  const NormalForm form = Analyze(*level, mode, a);
  const size_t cells = static_cast<size_t>(level->width) * level->height;
  const bool sameForm = form.manMoved == expected.manMoved && form.width == expected.width &&
                        form.height == expected.height && form.manPos == expected.manPos &&
                        form.offsetX == expected.offsetX && form.offsetY == expected.offsetY &&
                        form.encoding == expected.encoding;
  const bool untouched = memcmp(level->cells.get(), drawn->cells.get(), cells) == 0;
  if (!(form.counts == dc) || !sameForm || !untouched) {
    fprintf(stderr, "strip %d: %s differ\n", static_cast<int>(strip),
            !untouched ? "cells"
            : sameForm ? "counts"
                       : "forms");
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzMode = AnalysisMode{};
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Drawing d;
  d.h = 1 + data[0] % 10;
  d.w = 1 + data[1] % 10;
  constexpr size_t kModeCount = sizeof(kModes) / sizeof(kModes[0]);
  fuzzMode.checkMode = kModes[data[2] % kModeCount];
  const size_t cells = static_cast<size_t>(d.h * d.w);
  d.codes.resize(cells);
  for (size_t i = 0; i < cells; ++i) d.codes[i] = kCodes[(4 + i < size ? data[4 + i] : 0) % 8];
  const int32_t man = data[3] % cells;
  d.manRow = man / d.w;
  d.manCol = man % d.w;
  d.codes[man] &= kCellGoal;  // the man stands on floor or a goal
  const StripMode strips[] = {StripMode::kNone, StripMode::kBoxes, StripMode::kBoxesAndGoals};
  CheckDrawnCounts(d, strips[data[2] / kModeCount % 3]);
  bool notClosed = false, manMoved = false;
  const Form base = FormOf(d, 0, &notClosed, &manMoved);
  // Known scan-order effects: internal walls (-i) are removed in scan order,
  // and when the cleaning walks the man out of dead ends (pushing boxes),
  // whether a box is still pushable depends on which dead box became a wall
  // first. Orientations are compared where neither applies.
  const CheckMode mode = fuzzMode.checkMode;
  if (mode == CheckMode::kEmptySpaces || mode == CheckMode::kTargets ||
      (mode == CheckMode::kDefault && !manMoved)) {
    for (int t = 1; t < 8; ++t) {
      bool moved = false;
      const Form other = FormOf(Orient(d, t), 0, nullptr, &moved);
      if (moved) break;
      if (!(other == base)) {
        fprintf(stderr, "orientation %d gives another normal form\n", t);
        abort();
      }
    }
  }
  // Dead ends count only interior walls, so an open level drawn up to the
  // border differs from the same level inside a wall; framed copies agree.
  bool framedMoved = false;
  const Form framed = FormOf(d, 1, nullptr, &framedMoved);
  const bool comparable = mode == CheckMode::kDefault && !notClosed && !manMoved && !framedMoved;
  if (!(FormOf(d, 3) == framed) || (comparable && !(framed == base))) {
    fprintf(stderr, "a thicker frame gives another normal form\n");
    abort();
  }
  return 0;
}
