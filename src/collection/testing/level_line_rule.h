// The level-line rule written out plainly, the tests' reference for the coder.
#pragma once

#include <cstdint>

// True when line is a level line (floor characters, then '#' or '*', then
// only level characters up to the last non-floor character).
bool IsLevelLine(const char* text, uint32_t length);
