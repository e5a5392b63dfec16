#include "collection/testing/level_line_rule.h"

#include "collection/level_line.h"

bool IsLevelLine(const char* text, uint32_t length) {
  if (!text || length == 0) return false;
  static const LevelLineTable chars;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  uint32_t k = 0;
  while (k < length && chars.floor[p[k]]) ++k;
  if (k == length || (p[k] != '#' && p[k] != '*')) return false;
  // Floor characters are level characters too, so the trailing ones pass.
  bool all = true;
  for (uint32_t i = k + 1; i < length; ++i) all &= chars.level[p[i]];
  return all;
}
