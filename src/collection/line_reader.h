// Reads one line of a collection file, with its control-character verdict.
#pragma once

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/counted_string.h"
#include "foundation/stream.h"

// ReadLine results.
constexpr uint8_t kLineClean = 0;
constexpr uint8_t kLineControl = '?';  // 1 to 11 control characters
constexpr uint8_t kLineBinary = 'b';   // 12 or more

// Replaces line with the next line of stream (terminator removed, tabs
// expanded); mask gets bit c per control character c. A binary line keeps
// the whole 256-byte loads before its twelfth control character. Scans the
// stream's window where it has one, else reads 256-byte loads.
uint8_t ReadLine(Stream& stream, CountedString& line, uint32_t& mask);

// Index of the first byte below 0x20 in p[i, n), at most n; eight bytes
// at a time (sixteen with SSE2), since nearly every byte of a collection
// is printable.
__attribute__((always_inline)) inline uint32_t SkipPrintable(const uint8_t* p, uint32_t i,
                                                             uint32_t n) {
#ifdef __SSE2__
  const __m128i blank = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // 0xFF where the byte is 0x20 or more (unsigned)
    uint32_t printable =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, blank), v)));
    if (printable != 0xFFFFu) return i + static_cast<uint32_t>(__builtin_ctz(~printable));
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101u;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (((word - 0x20 * kOnes) & ~word & 0x80 * kOnes) != 0) break;  // a byte < 0x20
  }
  while (i < n && p[i] >= 0x20) ++i;
  return i;
}
