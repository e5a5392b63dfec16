#include "foundation/int_format.h"

namespace {

// The decimal digits of value, sign first, at the end of a buffer of 12
// bytes ending at end; returns where they start.
char* Decimal(int32_t value, char* end) {
  // Through int64, so that the lowest int32 has a magnitude too.
  int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) *--p = '-';
  return p;
}

}  // namespace

int FormatInts(const char* format, const int32_t* values, size_t count, char* out, size_t room) {
  size_t at = 0;
  size_t next = 0;
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f != '%') {
      if (at == room) return -1;
      out[at++] = *f;
      continue;
    }
    ++f;
    if (*f == '%') {
      if (at == room) return -1;
      out[at++] = '%';
      continue;
    }
    size_t width = 0;
    for (int n = 0; n < 2 && *f >= '0' && *f <= '9'; ++n, ++f) width = width * 10 + (*f - '0');
    if (*f != 'd' || next == count) return -1;
    char digits[12];
    char* end = digits + sizeof digits;
    const char* start = Decimal(values[next++], end);
    const size_t length = static_cast<size_t>(end - start);
    const size_t pad = width > length ? width - length : 0;
    if (room - at < pad + length) return -1;
    for (size_t i = 0; i < pad; ++i) out[at++] = ' ';
    for (const char* p = start; p != end; ++p) out[at++] = *p;
  }
  return static_cast<int>(at);
}
