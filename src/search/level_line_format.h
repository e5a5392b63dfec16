// Which report's level lines are made in pieces ahead (level_line.h).
#pragma once

#include <cstdint>

// The JSON or TSV lines; kNone: none.
enum class LineFormat : uint8_t { kNone, kJson, kTsv };
