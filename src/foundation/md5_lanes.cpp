#include "foundation/md5_lanes.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Four lanes of 32 bits: one SSE2 or NEON register. The eight lanes are two
// groups whose steps interleave, which hides the latency of each step.
using Lanes4 = uint32_t __attribute__((vector_size(16)));
constexpr int kGroups = kMd5Lanes / 4;
constexpr size_t kBlock = 64;

struct State {
  Lanes4 v[4][kGroups];  // a, b, c, d of each group
};

// The mixing functions of the four rounds (RFC 1321).
inline Lanes4 F(Lanes4 b, Lanes4 c, Lanes4 d) {
  return d ^ (b & (c ^ d));
}
inline Lanes4 G(Lanes4 b, Lanes4 c, Lanes4 d) {
  return c ^ (d & (b ^ c));
}
inline Lanes4 H(Lanes4 b, Lanes4 c, Lanes4 d) {
  return b ^ c ^ d;
}
inline Lanes4 I(Lanes4 b, Lanes4 c, Lanes4 d) {
  return c ^ (b | ~d);
}

// One step of every group: word w of the block, constant k, shift s.
#define STEP(f, a, b, c, d, w, k, s)                                                    \
  for (int g = 0; g < kGroups; ++g) {                                                   \
    const Lanes4 sum = a[g] + f(b[g], c[g], d[g]) + static_cast<uint32_t>(k) + m[w][g]; \
    a[g] = b[g] + ((sum << (s)) | (sum >> (32 - (s))));                                 \
  }

// One block of every lane; the lanes of active all ones take it, the others
// keep their state.
void Compress(State& st, const Lanes4 (&m)[16][kGroups], const Lanes4 (&active)[kGroups]) {
  Lanes4 a[kGroups], b[kGroups], c[kGroups], d[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    a[g] = st.v[0][g];
    b[g] = st.v[1][g];
    c[g] = st.v[2][g];
    d[g] = st.v[3][g];
  }
  STEP(F, a, b, c, d, 0, 0xd76aa478, 7);
  STEP(F, d, a, b, c, 1, 0xe8c7b756, 12);
  STEP(F, c, d, a, b, 2, 0x242070db, 17);
  STEP(F, b, c, d, a, 3, 0xc1bdceee, 22);
  STEP(F, a, b, c, d, 4, 0xf57c0faf, 7);
  STEP(F, d, a, b, c, 5, 0x4787c62a, 12);
  STEP(F, c, d, a, b, 6, 0xa8304613, 17);
  STEP(F, b, c, d, a, 7, 0xfd469501, 22);
  STEP(F, a, b, c, d, 8, 0x698098d8, 7);
  STEP(F, d, a, b, c, 9, 0x8b44f7af, 12);
  STEP(F, c, d, a, b, 10, 0xffff5bb1, 17);
  STEP(F, b, c, d, a, 11, 0x895cd7be, 22);
  STEP(F, a, b, c, d, 12, 0x6b901122, 7);
  STEP(F, d, a, b, c, 13, 0xfd987193, 12);
  STEP(F, c, d, a, b, 14, 0xa679438e, 17);
  STEP(F, b, c, d, a, 15, 0x49b40821, 22);
  STEP(G, a, b, c, d, 1, 0xf61e2562, 5);
  STEP(G, d, a, b, c, 6, 0xc040b340, 9);
  STEP(G, c, d, a, b, 11, 0x265e5a51, 14);
  STEP(G, b, c, d, a, 0, 0xe9b6c7aa, 20);
  STEP(G, a, b, c, d, 5, 0xd62f105d, 5);
  STEP(G, d, a, b, c, 10, 0x02441453, 9);
  STEP(G, c, d, a, b, 15, 0xd8a1e681, 14);
  STEP(G, b, c, d, a, 4, 0xe7d3fbc8, 20);
  STEP(G, a, b, c, d, 9, 0x21e1cde6, 5);
  STEP(G, d, a, b, c, 14, 0xc33707d6, 9);
  STEP(G, c, d, a, b, 3, 0xf4d50d87, 14);
  STEP(G, b, c, d, a, 8, 0x455a14ed, 20);
  STEP(G, a, b, c, d, 13, 0xa9e3e905, 5);
  STEP(G, d, a, b, c, 2, 0xfcefa3f8, 9);
  STEP(G, c, d, a, b, 7, 0x676f02d9, 14);
  STEP(G, b, c, d, a, 12, 0x8d2a4c8a, 20);
  STEP(H, a, b, c, d, 5, 0xfffa3942, 4);
  STEP(H, d, a, b, c, 8, 0x8771f681, 11);
  STEP(H, c, d, a, b, 11, 0x6d9d6122, 16);
  STEP(H, b, c, d, a, 14, 0xfde5380c, 23);
  STEP(H, a, b, c, d, 1, 0xa4beea44, 4);
  STEP(H, d, a, b, c, 4, 0x4bdecfa9, 11);
  STEP(H, c, d, a, b, 7, 0xf6bb4b60, 16);
  STEP(H, b, c, d, a, 10, 0xbebfbc70, 23);
  STEP(H, a, b, c, d, 13, 0x289b7ec6, 4);
  STEP(H, d, a, b, c, 0, 0xeaa127fa, 11);
  STEP(H, c, d, a, b, 3, 0xd4ef3085, 16);
  STEP(H, b, c, d, a, 6, 0x04881d05, 23);
  STEP(H, a, b, c, d, 9, 0xd9d4d039, 4);
  STEP(H, d, a, b, c, 12, 0xe6db99e5, 11);
  STEP(H, c, d, a, b, 15, 0x1fa27cf8, 16);
  STEP(H, b, c, d, a, 2, 0xc4ac5665, 23);
  STEP(I, a, b, c, d, 0, 0xf4292244, 6);
  STEP(I, d, a, b, c, 7, 0x432aff97, 10);
  STEP(I, c, d, a, b, 14, 0xab9423a7, 15);
  STEP(I, b, c, d, a, 5, 0xfc93a039, 21);
  STEP(I, a, b, c, d, 12, 0x655b59c3, 6);
  STEP(I, d, a, b, c, 3, 0x8f0ccc92, 10);
  STEP(I, c, d, a, b, 10, 0xffeff47d, 15);
  STEP(I, b, c, d, a, 1, 0x85845dd1, 21);
  STEP(I, a, b, c, d, 8, 0x6fa87e4f, 6);
  STEP(I, d, a, b, c, 15, 0xfe2ce6e0, 10);
  STEP(I, c, d, a, b, 6, 0xa3014314, 15);
  STEP(I, b, c, d, a, 13, 0x4e0811a1, 21);
  STEP(I, a, b, c, d, 4, 0xf7537e82, 6);
  STEP(I, d, a, b, c, 11, 0xbd3af235, 10);
  STEP(I, c, d, a, b, 2, 0x2ad7d2bb, 15);
  STEP(I, b, c, d, a, 9, 0xeb86d391, 21);
  for (int g = 0; g < kGroups; ++g) {
    st.v[0][g] += a[g] & active[g];
    st.v[1][g] += b[g] & active[g];
    st.v[2][g] += c[g] & active[g];
    st.v[3][g] += d[g] & active[g];
  }
}

#undef STEP

// The block of every lane (16 words each) as the words of the groups:
// m[w][g] holds word w of lanes 4g .. 4g + 3.
void GatherWords(const uint8_t* const (&blocks)[kMd5Lanes], Lanes4 (&m)[16][kGroups]) {
#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  auto load = [](const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  for (int g = 0; g < kGroups; ++g) {
    const uint8_t* const* p = blocks + 4 * g;
    for (int q = 0; q < 4; ++q) {  // words 4q .. 4q + 3 of the four lanes, turned 4 x 4
      const __m128i r0 = load(p[0] + 16 * q), r1 = load(p[1] + 16 * q);
      const __m128i r2 = load(p[2] + 16 * q), r3 = load(p[3] + 16 * q);
      const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
      const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
      m[4 * q][g] = reinterpret_cast<Lanes4>(_mm_unpacklo_epi64(t0, t1));
      m[4 * q + 1][g] = reinterpret_cast<Lanes4>(_mm_unpackhi_epi64(t0, t1));
      m[4 * q + 2][g] = reinterpret_cast<Lanes4>(_mm_unpacklo_epi64(t2, t3));
      m[4 * q + 3][g] = reinterpret_cast<Lanes4>(_mm_unpackhi_epi64(t2, t3));
    }
  }
#else
  for (int lane = 0; lane < kMd5Lanes; ++lane) {
    const uint8_t* p = blocks[lane];
    for (int w = 0; w < 16; ++w) {
      m[w][lane / 4][lane % 4] = uint32_t{p[4 * w]} | uint32_t{p[4 * w + 1]} << 8 |
                                 uint32_t{p[4 * w + 2]} << 16 | uint32_t{p[4 * w + 3]} << 24;
    }
  }
#endif
}

// A lane's message: its whole blocks, then its last one or two blocks made
// of its remaining bytes, the 0x80 mark and its length in bits.
struct LaneBlocks {
  uint64_t whole = 0;  // blocks of message bytes only
  uint64_t total = 0;  // with the padding
  uint8_t tail[2 * kBlock];
};

// The lanes' block counts; returns the most blocks of any lane.
uint64_t CountBlocks(const size_t (&sizes)[kMd5Lanes], LaneBlocks (&lanes)[kMd5Lanes]) {
  uint64_t blocks = 0;
  for (int lane = 0; lane < kMd5Lanes; ++lane) {
    lanes[lane].whole = sizes[lane] / kBlock;
    lanes[lane].total = (sizes[lane] + 8) / kBlock + 1;
    blocks = lanes[lane].total > blocks ? lanes[lane].total : blocks;
  }
  return blocks;
}

// The tail blocks of a lane of size bytes whose last size % 64 bytes are at rest.
void MakeTail(const uint8_t* rest, size_t size, LaneBlocks& l) {
  const size_t restBytes = size % kBlock;
  const size_t tailBytes = static_cast<size_t>(l.total - l.whole) * kBlock;
  if (restBytes > 0) std::memcpy(l.tail, rest, restBytes);
  std::memset(l.tail + restBytes, 0, tailBytes - restBytes);
  l.tail[restBytes] = 0x80;
  const uint64_t bits = static_cast<uint64_t>(size) * 8;
  for (int k = 0; k < 8; ++k) l.tail[tailBytes - 8 + k] = static_cast<uint8_t>(bits >> (8 * k));
}

// The digests of the lanes, `blocks` blocks in all; blockOf(lane, block)
// gives a lane's block of message bytes (block < whole).
template <typename BlockOf>
void HashLanes(LaneBlocks (&lanes)[kMd5Lanes], uint64_t blocks, BlockOf blockOf,
               uint8_t (&digests)[kMd5Lanes][16]) {
  State s;
  static constexpr uint32_t kStart[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (int k = 0; k < 4; ++k) {
    for (int g = 0; g < kGroups; ++g) s.v[k][g] = Lanes4{} + kStart[k];
  }
  static const uint8_t kNone[kBlock] = {};
  for (uint64_t block = 0; block < blocks; ++block) {
    const uint8_t* p[kMd5Lanes];
    Lanes4 on[kGroups];
    for (int lane = 0; lane < kMd5Lanes; ++lane) {
      const LaneBlocks& l = lanes[lane];
      p[lane] = block < l.whole   ? blockOf(lane, block)
                : block < l.total ? l.tail + (block - l.whole) * kBlock
                                  : kNone;
      on[lane / 4][lane % 4] = block < l.total ? ~uint32_t{0} : 0;
    }
    Lanes4 m[16][kGroups];
    GatherWords(p, m);
    Compress(s, m, on);
  }
  for (int lane = 0; lane < kMd5Lanes; ++lane) {
    for (int k = 0; k < 4; ++k) {
      const uint32_t v = s.v[k][lane / 4][lane % 4];
      for (int b = 0; b < 4; ++b) digests[lane][4 * k + b] = static_cast<uint8_t>(v >> (8 * b));
    }
  }
}

}  // namespace

void Md5Lanes(const size_t (&sizes)[kMd5Lanes], LaneSource& source,
              uint8_t (&digests)[kMd5Lanes][16]) {
  LaneBlocks lanes[kMd5Lanes];
  const uint64_t blocks = CountBlocks(sizes, lanes);
  // Each lane's next whole blocks, asked for a span at a time.
  constexpr uint64_t kSpanBlocks = kMd5LaneSpan / kBlock;
  static_assert(kSpanBlocks * kBlock == kMd5LaneSpan, "the span holds whole blocks");
  alignas(16) uint8_t span[kMd5Lanes][kMd5LaneSpan];
  uint64_t spanStart[kMd5Lanes] = {};  // the first block in span
  uint64_t spanEnd[kMd5Lanes] = {};    // past its last
  auto blockOf = [&](int lane, uint64_t block) -> const uint8_t* {
    if (block >= spanEnd[lane]) {
      const uint64_t left = lanes[lane].whole - block;
      const uint64_t count = left < kSpanBlocks ? left : kSpanBlocks;
      source.Fill(lane, span[lane], static_cast<size_t>(count * kBlock));
      spanStart[lane] = block;
      spanEnd[lane] = block + count;
    }
    return span[lane] + (block - spanStart[lane]) * kBlock;
  };
  uint8_t rest[kBlock];
  // The tails come last in each lane's message, so they are made when the
  // lane reaches them: blockOf above never reads past the whole blocks.
  auto blockOrTail = [&](int lane, uint64_t block) -> const uint8_t* {
    const uint8_t* p = blockOf(lane, block);
    if (block + 1 == lanes[lane].whole) {
      source.Fill(lane, rest, sizes[lane] % kBlock);
      MakeTail(rest, sizes[lane], lanes[lane]);
    }
    return p;
  };
  for (int lane = 0; lane < kMd5Lanes; ++lane) {
    if (lanes[lane].whole == 0) {
      source.Fill(lane, rest, sizes[lane]);
      MakeTail(rest, sizes[lane], lanes[lane]);
    }
  }
  HashLanes(lanes, blocks, blockOrTail, digests);
}

void Md5Lanes(const size_t (&sizes)[kMd5Lanes], const uint8_t* const (&messages)[kMd5Lanes],
              uint8_t (&digests)[kMd5Lanes][16]) {
  LaneBlocks lanes[kMd5Lanes];
  const uint64_t blocks = CountBlocks(sizes, lanes);
  for (int lane = 0; lane < kMd5Lanes; ++lane) {
    MakeTail(messages[lane] + lanes[lane].whole * kBlock, sizes[lane], lanes[lane]);
  }
  HashLanes(
      lanes, blocks,
      [&messages](int lane, uint64_t block) { return messages[lane] + block * kBlock; }, digests);
}
