// Levels built from drawn rows given as strings. Built only into the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/build_level.h"
#include "foundation/counted_string.h"

// BuildLevelFromRows (from the heap) over strings; consumes the rows (each
// is released). The caller owns the level.
Level* BuildLevel(std::vector<CountedString>& rows, int32_t number);

// The level BuildLevel makes of the drawn rows as level 1 (null likewise).
std::unique_ptr<Level> BuildRows(const std::vector<std::string>& rows);
