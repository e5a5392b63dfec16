#include "collection/read_formats.h"

#include <cstring>

namespace {

// Turns on the format named by text[0, n); false for an unknown name.
bool SetFormat(const char* text, size_t n, ReadFormats& formats) {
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

bool ParseReadFormats(const char* list, ReadFormats& formats) {
  if (list == nullptr || *list == '\0') return false;
  ReadFormats chosen{false, false, false, formats.reports, formats.solutions};
  for (const char* p = list;;) {
    const char* comma = std::strchr(p, ',');
    size_t n = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
    if (!SetFormat(p, n, chosen)) return false;
    if (!comma) break;
    p = comma + 1;
  }
  formats = chosen;
  return true;
}
