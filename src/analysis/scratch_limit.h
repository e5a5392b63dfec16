// Giving back the scratch a huge level grew: an Analysis keeps its buffers
// from level to level, so without this one huge level would hold its
// grid-sized scratch for the rest of the run (beside the next huge level's).
#pragma once

#include <cstddef>
#include <cstdint>

struct Analysis;

// Buffers over this many bytes are freed by KeepScratchSmall: far more than
// any level drawn by hand needs, so their analyses keep theirs.
constexpr size_t kKeptScratchBytes = size_t{1} << 20;

// No buffer takes more than 16 bytes a cell of the level it serves, so a
// level of at most this many cells grows none past kKeptScratchBytes.
constexpr int64_t kSmallLevelCells = static_cast<int64_t>(kKeptScratchBytes / 16);

// Frees every buffer of a (the form's, the codes' and the playfield's) that
// holds more than kKeptScratchBytes; the others stay as they are.
void FreeLargeScratch(Analysis& a);

// After a level of `cells` cells: FreeLargeScratch when the level may have
// grown a buffer that far (small levels cost a comparison).
inline void KeepScratchSmall(Analysis& a, int64_t cells) {
  if (cells > kSmallLevelCells) FreeLargeScratch(a);
}
