/*
 * Parses format lists into a copy that replaces the caller's settings only once every name is
 * accepted, and derives a cell budget from file size.
 */
#include "collection/read_formats.h"

#include <cstring>

namespace {

// Turns on the format named by text[0, n); false for an unknown name.
bool SetFormat(const char* text, size_t n, ReadFormats& formats) {
  // The length test refuses prefixes such as "pl" and the empty piece, which strncmp over n bytes
  // alone would match.
  auto is = [text, n](const char* name) {
    return std::strlen(name) == n && std::strncmp(text, name, n) == 0;
  };
  if (is("plain")) {
    formats.plain = true;
  } else if (is("rle")) {
    formats.rle = true;
  } else if (is("slc")) {
    formats.slc = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

uint64_t CellBudgetOf(int64_t size) {
  constexpr uint64_t kLeast = uint64_t{1} << 24;
  const uint64_t bytes = size > 0 ? static_cast<uint64_t>(size) : 0;
  // 5,000,000 bytes give 20,000,000 cells; up to 4,194,304 bytes the floor holds.
  return bytes > kLeast / 4 ? 4 * bytes : kLeast;
}

bool ParseReadFormats(const char* list, ReadFormats& formats) {
  if (list == nullptr || *list == '\0') return false;
  ReadFormats chosen = formats;
  chosen.plain = chosen.rle = chosen.slc = false;
  for (const char* p = list;;) {
    const char* comma = std::strchr(p, ',');
    size_t n = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
    if (!SetFormat(p, n, chosen)) return false;
    if (!comma) break;
    // After a trailing comma, p is at the terminator, so "plain," fails on an empty name.
    p = comma + 1;
  }
  formats = chosen;
  return true;
}
