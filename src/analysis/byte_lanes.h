// Eight cells at a time: per-byte tests on 64-bit words of a grid. Each
// test gives 0x01 in every byte where it holds, 0x00 elsewhere.
#pragma once

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

constexpr uint64_t kLanes = 0x0101010101010101ull;
constexpr int32_t kLaneCount = 8;

inline uint64_t LoadLanes(const uint8_t* cells) {
  uint64_t word;
  std::memcpy(&word, cells, sizeof word);
  return word;
}

inline void StoreLanes(uint8_t* cells, uint64_t word) {
  std::memcpy(cells, &word, sizeof word);
}

// Bytes with a bit of mask set (mask below 0x80).
inline uint64_t AnyBitsLanes(uint64_t word, uint8_t mask) {
  const uint64_t bits = word & (kLanes * mask);
  return (((bits + kLanes * 0x7F) | bits) >> 7) & kLanes;
}

// Bytes equal to value.
inline uint64_t EqualLanes(uint64_t word, uint8_t value) {
  const uint64_t x = word ^ (kLanes * value);
  const uint64_t nonZero = (((x & (kLanes * 0x7F)) + kLanes * 0x7F) | x) >> 7;
  return ~nonZero & kLanes;
}

// 0xFF in the bytes of flags (0x01 / 0x00 bytes).
inline uint64_t MaskOfLanes(uint64_t flags) {
  return flags * 0xFF;
}

// Number of 0x01 bytes in flags.
inline int32_t CountLanes(uint64_t flags) {
  return static_cast<int32_t>((flags * kLanes) >> 56);
}

// The flags of a word loaded from cells c..c+7 as bits 0..7, cell c first.
inline uint64_t GatherLanes(uint64_t flags) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return (flags * 0x0102040810204080ull) >> 56;
#else
  uint64_t bits = 0;
  for (int32_t i = 0; i < kLaneCount; ++i) bits |= ((flags >> (56 - 8 * i)) & 1) << i;
  return bits;
#endif
}

// 0x01 in byte i where bit i of bits is set: GatherLanes the other way.
struct BitLaneTable {
  uint64_t of[256];
  constexpr BitLaneTable() : of() {
    for (int32_t b = 0; b < 256; ++b) {
      for (int32_t i = 0; i < 8; ++i) {
        if (b >> i & 1) of[b] |= uint64_t{1} << (8 * i);
      }
    }
  }
};
inline constexpr BitLaneTable kBitLanes;

// The flags (0x01 bytes) of bits c..c+7 of bits, bit c in the first byte.
inline uint64_t LanesOfBits(uint64_t bits, int32_t c) {
  return kBitLanes.of[(bits >> c) & 0xFF];
}

// Bit c set where test (a per-byte lane test) holds for cell c of a row of
// at most 64 cells.
template <typename Test>
__attribute__((always_inline)) inline uint64_t RowBits(const uint8_t* row, int32_t width,
                                                       Test test) {
  uint64_t bits = 0;
  int32_t c = 0;
  for (; c + kLaneCount <= width; c += kLaneCount)
    bits |= GatherLanes(test(LoadLanes(row + c))) << c;
  for (; c < width; ++c) bits |= (test(uint64_t{row[c]}) & 1) << c;
  return bits;
}

// RowBits with the cells past the last whole word taken from one more word
// that ends at the row's end (overlapping the word before it; test must
// look at each byte alone). Rows under eight cells go cell by cell.
template <typename Test>
__attribute__((always_inline)) inline uint64_t RowBitsOverlapped(const uint8_t* row, int32_t width,
                                                                 Test test) {
  if (width < kLaneCount) {
    uint64_t bits = 0;
    for (int32_t c = 0; c < width; ++c) bits |= (test(uint64_t{row[c]}) & 1) << c;
    return bits;
  }
  uint64_t bits = 0;
  int32_t c = 0;
  for (; c + kLaneCount <= width; c += kLaneCount)
    bits |= GatherLanes(test(LoadLanes(row + c))) << c;
  if (c < width) {
    const int32_t last = width - kLaneCount;
    bits |= GatherLanes(test(LoadLanes(row + last))) << last;
  }
  return bits;
}

#ifdef __SSE2__
// Bit i set where byte i of v has a bit of bitsOf (every byte the mask).
__attribute__((always_inline)) inline uint64_t ChunkBits(__m128i v, __m128i bitsOf) {
  const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(v, bitsOf), _mm_setzero_si128());
  return uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(none)) ^ 0xFFFFu};
}
#endif

// Bit c set where cell c of a row of at most 64 cells has a bit of mask
// (below 0x80) set. The grid ends at end: a row under sixteen cells is read
// sixteen cells at once where they lie inside the grid (the bits past the
// row's end are dropped); longer rows in chunks of sixteen, the last one
// ending at the row's end.
__attribute__((always_inline)) inline uint64_t GridRowBits(const uint8_t* row, int32_t width,
                                                           uint8_t mask, const uint8_t* end) {
#ifdef __SSE2__
  const __m128i bitsOf = _mm_set1_epi8(static_cast<char>(mask));
  auto chunk = [bitsOf](const uint8_t* at) {
    return ChunkBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), bitsOf);
  };
  if (width >= 16) {
    uint64_t bits = 0;
    int32_t c = 0;
    for (; c + 16 <= width; c += 16) bits |= chunk(row + c) << c;
    if (c < width) bits |= chunk(row + width - 16) << (width - 16);
    return bits;
  }
  if (end - row >= 16) return chunk(row) & ((uint64_t{1} << width) - 1);
#else
  (void)end;
#endif
  return RowBitsOverlapped(row, width, [mask](uint64_t w) { return AnyBitsLanes(w, mask); });
}

// GridRowBits for two masks at once (each cell read once): *first for
// maskFirst, *second for maskSecond.
__attribute__((always_inline)) inline void GridRowBitsTwice(const uint8_t* row, int32_t width,
                                                            uint8_t maskFirst, uint8_t maskSecond,
                                                            const uint8_t* end, uint64_t* first,
                                                            uint64_t* second) {
#ifdef __SSE2__
  const __m128i bitsOfFirst = _mm_set1_epi8(static_cast<char>(maskFirst));
  const __m128i bitsOfSecond = _mm_set1_epi8(static_cast<char>(maskSecond));
  uint64_t a = 0;
  uint64_t b = 0;
  auto chunk = [&](const uint8_t* at, int32_t shift) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    a |= ChunkBits(v, bitsOfFirst) << shift;
    b |= ChunkBits(v, bitsOfSecond) << shift;
  };
  if (width >= 16) {
    int32_t c = 0;
    for (; c + 16 <= width; c += 16) chunk(row + c, c);
    if (c < width) chunk(row + width - 16, width - 16);
    *first = a;
    *second = b;
    return;
  }
  if (end - row >= 16) {
    chunk(row, 0);
    const uint64_t inRow = (uint64_t{1} << width) - 1;
    *first = a & inRow;
    *second = b & inRow;
    return;
  }
#endif
  *first = GridRowBits(row, width, maskFirst, end);
  *second = GridRowBits(row, width, maskSecond, end);
}
