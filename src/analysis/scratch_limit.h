// Giving back the scratch a huge level grew: an Analysis keeps its buffers
// from level to level, so without this one huge level would hold its
// grid-sized scratch for the rest of the run (beside the next huge level's).
#pragma once

#include <cstddef>

struct Analysis;

// Buffers over this many bytes are freed by KeepScratchSmall: far more than
// any level drawn by hand needs, so their analyses keep theirs.
constexpr size_t kKeptScratchBytes = size_t{1} << 20;

// Frees every buffer of a (the form's, the codes' and the playfield's) that
// holds more than kKeptScratchBytes; the others stay as they are. Only
// looks at sizes when none does.
void KeepScratchSmall(Analysis& a);
