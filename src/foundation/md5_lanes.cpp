/*
 * Computes the MD5 of up to sixteen messages in step, each message in its own 32-bit lane. Both
 * digest entries set all lanes to the start state, pass block pointers and block counts to the
 * kernel of the chosen path, then write the states out as bytes. Md5PaddedLanes needs one kernel
 * call because its messages already carry their padding; Md5Lanes refills a span per lane and
 * calls the kernel once a round. The states carry over between rounds, so spans must be hashed in
 * message order.
 */
#include "foundation/md5_lanes.h"

#include <cstring>

#include "foundation/md5_lane_kernels.h"
#include "foundation/md5_lane_steps.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

static_assert(kKernelLanes == kMd5LanesMost, "the kernels take every lane");

namespace {

// Four lanes of 32 bits: one SSE2 or NEON register (plain words elsewhere).
// With more than four lanes the groups' steps interleave, which hides the
// latency of each step.
using Lanes4 = uint32_t __attribute__((vector_size(16)));

struct PortableOps : PlainMixing<Lanes4> {
  using V = Lanes4;
  static constexpr int kWidth = 4;
  // p holds four pointers per group; m[w][g] receives word w of lanes 4g to 4g + 3.
  template <int Groups>
  static void Words(const uint8_t* const* p, V (&m)[16][Groups]) {
#if defined(__SSE2__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // MD5 reads its words little-endian, so bytes load unchanged only on such a host; the
    // unaligned load lets a message start at any address.
    auto load = [](const uint8_t* at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    for (int g = 0; g < Groups; ++g) {
      const uint8_t* const* q = p + 4 * g;
      for (int w = 0; w < 4; ++w) {  // words 4w .. 4w + 3 of the four lanes, turned 4 x 4
        const __m128i r0 = load(q[0] + 16 * w), r1 = load(q[1] + 16 * w);
        const __m128i r2 = load(q[2] + 16 * w), r3 = load(q[3] + 16 * w);
        // With r0 = a0 a1 a2 a3 and r1 = b0 b1 b2 b3, t0 is a0 b0 a1 b1; t1 is likewise c0 d0 c1
        // d1, and their low halves join to a0 b0 c0 d0, word 0 of each lane.
        const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
        const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
        m[4 * w][g] = reinterpret_cast<V>(_mm_unpacklo_epi64(t0, t1));
        m[4 * w + 1][g] = reinterpret_cast<V>(_mm_unpackhi_epi64(t0, t1));
        m[4 * w + 2][g] = reinterpret_cast<V>(_mm_unpacklo_epi64(t2, t3));
        m[4 * w + 3][g] = reinterpret_cast<V>(_mm_unpackhi_epi64(t2, t3));
      }
    }
#else
    PlainWords<V, kWidth, Groups>(p, m);
#endif
  }
};

// The states every lane starts from (RFC 1321).
void StartStates(Md5LaneStates& states) {
  static constexpr uint32_t kStart[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (int k = 0; k < 4; ++k) {
    for (int lane = 0; lane < kKernelLanes; ++lane) states.v[k][lane] = kStart[k];
  }
}

void WriteDigests(const Md5LaneStates& states, int count, uint8_t (*digests)[16]) {
  for (int lane = 0; lane < count; ++lane) {
    for (int k = 0; k < 4; ++k) {
      const uint32_t v = states.v[k][lane];
      // Shifting gives little-endian output on any host: 0x67452301 becomes 01 23 45 67.
      for (int b = 0; b < 4; ++b) digests[lane][4 * k + b] = static_cast<uint8_t>(v >> (8 * b));
    }
  }
}

// The AVX getters return null in a build without that instruction set, so path must be one that
// Md5PathRuns accepts.
Md5LaneKernel KernelOf(Md5Path path) {
  switch (path) {
    case Md5Path::kAvx512:
      return Md5LaneKernelAvx512();
    case Md5Path::kAvx2:
      return Md5LaneKernelAvx2();
    case Md5Path::kPortable:
      break;
  }
  return &Md5LaneBlocksPortable;
}

// The padding of a message's last `rest` bytes (at most kMd5LaneSpan) at
// `at`, its whole size `size`; returns the blocks they make with it.
uint64_t PadRest(uint8_t* at, size_t rest, uint64_t size) {
  // The mark and the length take 9 bytes: a rest of 55 still fits 64, while 56 needs 128.
  const size_t padded = Md5PaddedSize(rest);
  const uint64_t bits = size * 8;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // A word at a time: the word of the mark keeps the message's bytes before
  // it; the length (little-endian) is the last word, past the mark's.
  const size_t first = rest & ~size_t{7};
  // For a rest of 61, first is 56 and kept is 40: the mask keeps five bytes, the mark lands at
  // offset 61, zeros fill 64 to 119 and the length starts at 120.
  const unsigned kept = static_cast<unsigned>(rest & 7) * 8;
  uint64_t word;
  std::memcpy(&word, at + first, sizeof word);
  word = (kept == 0 ? 0 : word & ((uint64_t{1} << kept) - 1)) | uint64_t{0x80} << kept;
  std::memcpy(at + first, &word, sizeof word);
  const uint64_t zero = 0;
  for (size_t i = first + 8; i < padded - 8; i += 8) std::memcpy(at + i, &zero, sizeof zero);
  std::memcpy(at + padded - 8, &bits, sizeof bits);
#else
  at[rest] = 0x80;
  std::memset(at + rest + 1, 0, padded - rest - 1 - 8);
  for (int k = 0; k < 8; ++k) at[padded - 8 + k] = static_cast<uint8_t>(bits >> (8 * k));
#endif
  return padded / kLaneBlock;
}

}  // namespace

void Md5LaneBlocksPortable(Md5LaneStates& states, int count, const uint8_t* const* at,
                           const uint64_t* blocks) {
  if (count <= 4) {
    LaneSteps<PortableOps, 1>::Run(states, count, at, blocks);
  } else if (count <= 8) {
    LaneSteps<PortableOps, 2>::Run(states, count, at, blocks);
  } else if (count <= 12) {
    LaneSteps<PortableOps, 3>::Run(states, count, at, blocks);
  } else {
    LaneSteps<PortableOps, 4>::Run(states, count, at, blocks);
  }
}

bool Md5PathRuns(Md5Path path) {
  switch (path) {
    case Md5Path::kPortable:
      return true;
    case Md5Path::kAvx2:
#if defined(__x86_64__) || defined(__i386__)
      // Both tests are needed: the build must contain the kernel, and the processor it runs on
      // must support it.
      return Md5LaneKernelAvx2() != nullptr && __builtin_cpu_supports("avx2");
#else
      return false;
#endif
    case Md5Path::kAvx512:
#if defined(__x86_64__) || defined(__i386__)
      return Md5LaneKernelAvx512() != nullptr && __builtin_cpu_supports("avx512f");
#else
      return false;
#endif
  }
  return false;
}

Md5Path Md5FastestPath() {
  if (Md5PathRuns(Md5Path::kAvx512)) return Md5Path::kAvx512;
  if (Md5PathRuns(Md5Path::kAvx2)) return Md5Path::kAvx2;
  return Md5Path::kPortable;
}

void PadMd5Message(uint8_t* message, size_t size) {
  // Only the tail after the last whole block is touched, but the length written is that of the
  // full message: size 130 pads from offset 128 with a rest of 2.
  const size_t whole = size / kLaneBlock * kLaneBlock;
  PadRest(message + whole, size - whole, size);
}

void Md5PaddedLanes(int count, const uint8_t* const* messages, const size_t* sizes,
                    uint8_t (*digests)[16], Md5Path path) {
  Md5LaneStates states;
  StartStates(states);
  uint64_t blocks[kKernelLanes];
  for (int lane = 0; lane < count; ++lane) blocks[lane] = Md5PaddedSize(sizes[lane]) / kLaneBlock;
  KernelOf(path)(states, count, messages, blocks);
  WriteDigests(states, count, digests);
}

void Md5Lanes(const size_t (&sizes)[kMd5Lanes], LaneSource& source,
              uint8_t (&digests)[kMd5Lanes][16], Md5Path path) {
  const Md5LaneKernel kernel = KernelOf(path);
  Md5LaneStates states;
  StartStates(states);
  // A span of each lane at a time, the lanes side by side; the span that
  // holds a message's end holds its padding too.
  alignas(64) uint8_t span[kMd5Lanes][kMd5LaneSpan + 2 * kLaneBlock];
  size_t read[kMd5Lanes] = {};
  bool padded[kMd5Lanes] = {};
  for (;;) {
    const uint8_t* at[kMd5Lanes];
    uint64_t blocks[kMd5Lanes] = {};
    bool any = false;
    for (int lane = 0; lane < kMd5Lanes; ++lane) {
      at[lane] = span[lane];
      // A finished lane keeps a block count of 0 while longer ones go on.
      if (padded[lane]) continue;
      any = true;
      const size_t left = sizes[lane] - read[lane];
      const size_t n = left < kMd5LaneSpan ? left : kMd5LaneSpan;
      if (n > 0) source.Fill(lane, span[lane], n);
      read[lane] += n;
      blocks[lane] = n / kLaneBlock;
      // A full span is never padded in its own round: a 1024-byte message gives 16 blocks, then a
      // round with n = 0 that skips Fill and hashes one block of padding alone.
      if (n < kMd5LaneSpan) {
        blocks[lane] = PadRest(span[lane], n, sizes[lane]);
        padded[lane] = true;
      }
    }
    if (!any) break;
    kernel(states, kMd5Lanes, at, blocks);
  }
  WriteDigests(states, kMd5Lanes, digests);
}
