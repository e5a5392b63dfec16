/*
 * Walks the format once, copying plain bytes and laying out each integer right-aligned in its
 * field, with the room checked before every write.
 */
#include "foundation/int_format.h"

namespace {

// Digits of a magnitude below 10^10.
size_t DigitCount(uint32_t v) {
  size_t n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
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
    // Takes two digits at most, so "%100d" stops at its last 0, which is not 'd', and is refused.
    for (int n = 0; n < 2 && *f >= '0' && *f <= '9'; ++n, ++f) width = width * 10 + (*f - '0');
    if (*f != 'd' || next == count) return -1;
    const int32_t value = values[next++];
    // The magnitude as unsigned, so that the lowest int32 has one too.
    const uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    const size_t length = DigitCount(magnitude) + (value < 0 ? 1 : 0);
    const size_t pad = width > length ? width - length : 0;
    // at never exceeds room, so the difference cannot wrap.
    if (room - at < pad + length) return -1;
    for (size_t i = 0; i < pad; ++i) out[at++] = ' ';
    if (value < 0) out[at++] = '-';
    // The digits from the last one back.
    at += length - (value < 0 ? 1 : 0);
    char* p = out + at;
    uint32_t v = magnitude;
    // Runs at least once, so that 0 gives a digit. For -7 in %5d: three spaces, '-', then '7'.
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
  }
  return static_cast<int>(at);
}
