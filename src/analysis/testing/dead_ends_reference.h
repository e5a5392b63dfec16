// The dead-end fill as restarted row-major passes, the tests' reference for
// the work-list fill (same cells, man and count).
#pragma once

#include <cstdint>

int32_t FillDeadEndsByPasses(uint8_t* cells, int32_t width, int32_t height, int32_t& man);
