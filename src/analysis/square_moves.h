// Solutions written as walks to squares and runs of steps, a form some
// collections store ("1-3r1,6-2l3,3-4u1"): items separated by ',', each an
// optional "COLUMN-ROW" (a square of the drawing the man walks to) and one or
// more runs "dN" (N steps in direction d of l u r d). They are no LURD moves;
// the check names the form instead of the first character it cannot read.
#pragma once

#include <cstddef>

// True when text[0, size) has that form throughout.
bool IsSquareNotation(const char* text, size_t size);
