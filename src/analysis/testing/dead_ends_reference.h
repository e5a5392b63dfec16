// A plain dead-end fill for the tests: whole scans of the interior, each
// square judged from its neighbours as they are, until a scan fills nothing.
// It keeps no counters and no work lists, so it shares nothing with the
// fill it checks but the rule: the same cells, man and count are expected.
#pragma once

#include <cstdint>

int32_t FillDeadEndsByPasses(uint8_t* cells, int32_t width, int32_t height, int32_t& man);
