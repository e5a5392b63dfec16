// MD5's 64 steps over groups of vector lanes (RFC 1321), for the kernels of
// md5_lane_kernels.h. Each kernel's file includes this under its own
// instruction set; everything here has internal linkage, so the copies built
// for different instruction sets never merge at link time. Include nothing
// here that has inline functions of external linkage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/md5_lane_kernels.h"

namespace {

constexpr size_t kLaneBlock = 64;

// Keeps the compiler from regrouping the sums of a step: what the register
// holds is taken as unknown.
template <typename V>
inline void Hold(V& v) {
#if defined(__x86_64__) || defined(__i386__)
  asm("" : "+v"(v));
#elif defined(__aarch64__)
  asm("" : "+w"(v));
#else
  (void)v;
#endif
}

// The mixing functions and the rotation of GCC vectors V, with no
// instruction set of their own; a kernel's Ops may replace them. Each
// function is two operations deep from b, the newest of its inputs (the
// rest is ready earlier).
template <typename V>
struct PlainMixing {
  static V F(V b, V c, V d) { return d ^ (b & (c ^ d)); }
  static V G(V b, V c, V d) { return (b & d) | (c & ~d); }
  static V H(V b, V c, V d) { return b ^ (c ^ d); }
  static V I(V b, V c, V d) { return c ^ (b | ~d); }
  template <int S>
  static V Rotl(V x) {
    return (x << S) | (x >> (32 - S));
  }
};

// Ops: the vector type V of Ops::kWidth lanes, the mixing functions, and
// Words(p, m), which turns the 64-byte blocks p[lane] of kWidth * Groups
// lanes into m[w][g], word w of the lanes of group g.
// The loops over the groups written out, so that the groups' states stay
// in registers.
#define MD5_EACH_GROUP _Pragma("GCC unroll 4")

template <typename Ops, int Groups>
struct LaneSteps {
  using V = typename Ops::V;
  static constexpr int kLanes = Ops::kWidth * Groups;

// One step of every group: word w of the block, constant k, shift s. The
// steps form one chain through b, the value of the step before, and each
// operation on it costs its latency: a, the word and the constant are summed
// aside (a was made three steps before), so the chain runs through the
// mixing function, one addition, the rotation and one more addition. The
// groups' chains are independent, so their steps overlap.
#define MD5_LANE_STEP(f, a, b, c, d, w, k, s)                              \
  MD5_EACH_GROUP                                                           \
  for (int g = 0; g < Groups; ++g) {                                       \
    V aside = a[g] + (m[w][g] + static_cast<uint32_t>(k));                 \
    Hold(aside);                                                           \
    a[g] = b[g] + Ops::template Rotl<s>(aside + Ops::f(b[g], c[g], d[g])); \
  }

  // One block of every lane; the lanes of `on` all ones take it, the others
  // keep their state.
  static void Compress(V (&st)[4][Groups], const V (&m)[16][Groups], const V (&on)[Groups]) {
    V a[Groups], b[Groups], c[Groups], d[Groups];
    MD5_EACH_GROUP
    for (int g = 0; g < Groups; ++g) {
      a[g] = st[0][g];
      b[g] = st[1][g];
      c[g] = st[2][g];
      d[g] = st[3][g];
    }
    MD5_LANE_STEP(F, a, b, c, d, 0, 0xd76aa478, 7);
    MD5_LANE_STEP(F, d, a, b, c, 1, 0xe8c7b756, 12);
    MD5_LANE_STEP(F, c, d, a, b, 2, 0x242070db, 17);
    MD5_LANE_STEP(F, b, c, d, a, 3, 0xc1bdceee, 22);
    MD5_LANE_STEP(F, a, b, c, d, 4, 0xf57c0faf, 7);
    MD5_LANE_STEP(F, d, a, b, c, 5, 0x4787c62a, 12);
    MD5_LANE_STEP(F, c, d, a, b, 6, 0xa8304613, 17);
    MD5_LANE_STEP(F, b, c, d, a, 7, 0xfd469501, 22);
    MD5_LANE_STEP(F, a, b, c, d, 8, 0x698098d8, 7);
    MD5_LANE_STEP(F, d, a, b, c, 9, 0x8b44f7af, 12);
    MD5_LANE_STEP(F, c, d, a, b, 10, 0xffff5bb1, 17);
    MD5_LANE_STEP(F, b, c, d, a, 11, 0x895cd7be, 22);
    MD5_LANE_STEP(F, a, b, c, d, 12, 0x6b901122, 7);
    MD5_LANE_STEP(F, d, a, b, c, 13, 0xfd987193, 12);
    MD5_LANE_STEP(F, c, d, a, b, 14, 0xa679438e, 17);
    MD5_LANE_STEP(F, b, c, d, a, 15, 0x49b40821, 22);
    MD5_LANE_STEP(G, a, b, c, d, 1, 0xf61e2562, 5);
    MD5_LANE_STEP(G, d, a, b, c, 6, 0xc040b340, 9);
    MD5_LANE_STEP(G, c, d, a, b, 11, 0x265e5a51, 14);
    MD5_LANE_STEP(G, b, c, d, a, 0, 0xe9b6c7aa, 20);
    MD5_LANE_STEP(G, a, b, c, d, 5, 0xd62f105d, 5);
    MD5_LANE_STEP(G, d, a, b, c, 10, 0x02441453, 9);
    MD5_LANE_STEP(G, c, d, a, b, 15, 0xd8a1e681, 14);
    MD5_LANE_STEP(G, b, c, d, a, 4, 0xe7d3fbc8, 20);
    MD5_LANE_STEP(G, a, b, c, d, 9, 0x21e1cde6, 5);
    MD5_LANE_STEP(G, d, a, b, c, 14, 0xc33707d6, 9);
    MD5_LANE_STEP(G, c, d, a, b, 3, 0xf4d50d87, 14);
    MD5_LANE_STEP(G, b, c, d, a, 8, 0x455a14ed, 20);
    MD5_LANE_STEP(G, a, b, c, d, 13, 0xa9e3e905, 5);
    MD5_LANE_STEP(G, d, a, b, c, 2, 0xfcefa3f8, 9);
    MD5_LANE_STEP(G, c, d, a, b, 7, 0x676f02d9, 14);
    MD5_LANE_STEP(G, b, c, d, a, 12, 0x8d2a4c8a, 20);
    MD5_LANE_STEP(H, a, b, c, d, 5, 0xfffa3942, 4);
    MD5_LANE_STEP(H, d, a, b, c, 8, 0x8771f681, 11);
    MD5_LANE_STEP(H, c, d, a, b, 11, 0x6d9d6122, 16);
    MD5_LANE_STEP(H, b, c, d, a, 14, 0xfde5380c, 23);
    MD5_LANE_STEP(H, a, b, c, d, 1, 0xa4beea44, 4);
    MD5_LANE_STEP(H, d, a, b, c, 4, 0x4bdecfa9, 11);
    MD5_LANE_STEP(H, c, d, a, b, 7, 0xf6bb4b60, 16);
    MD5_LANE_STEP(H, b, c, d, a, 10, 0xbebfbc70, 23);
    MD5_LANE_STEP(H, a, b, c, d, 13, 0x289b7ec6, 4);
    MD5_LANE_STEP(H, d, a, b, c, 0, 0xeaa127fa, 11);
    MD5_LANE_STEP(H, c, d, a, b, 3, 0xd4ef3085, 16);
    MD5_LANE_STEP(H, b, c, d, a, 6, 0x04881d05, 23);
    MD5_LANE_STEP(H, a, b, c, d, 9, 0xd9d4d039, 4);
    MD5_LANE_STEP(H, d, a, b, c, 12, 0xe6db99e5, 11);
    MD5_LANE_STEP(H, c, d, a, b, 15, 0x1fa27cf8, 16);
    MD5_LANE_STEP(H, b, c, d, a, 2, 0xc4ac5665, 23);
    MD5_LANE_STEP(I, a, b, c, d, 0, 0xf4292244, 6);
    MD5_LANE_STEP(I, d, a, b, c, 7, 0x432aff97, 10);
    MD5_LANE_STEP(I, c, d, a, b, 14, 0xab9423a7, 15);
    MD5_LANE_STEP(I, b, c, d, a, 5, 0xfc93a039, 21);
    MD5_LANE_STEP(I, a, b, c, d, 12, 0x655b59c3, 6);
    MD5_LANE_STEP(I, d, a, b, c, 3, 0x8f0ccc92, 10);
    MD5_LANE_STEP(I, c, d, a, b, 10, 0xffeff47d, 15);
    MD5_LANE_STEP(I, b, c, d, a, 1, 0x85845dd1, 21);
    MD5_LANE_STEP(I, a, b, c, d, 8, 0x6fa87e4f, 6);
    MD5_LANE_STEP(I, d, a, b, c, 15, 0xfe2ce6e0, 10);
    MD5_LANE_STEP(I, c, d, a, b, 6, 0xa3014314, 15);
    MD5_LANE_STEP(I, b, c, d, a, 13, 0x4e0811a1, 21);
    MD5_LANE_STEP(I, a, b, c, d, 4, 0xf7537e82, 6);
    MD5_LANE_STEP(I, d, a, b, c, 11, 0xbd3af235, 10);
    MD5_LANE_STEP(I, c, d, a, b, 2, 0x2ad7d2bb, 15);
    MD5_LANE_STEP(I, b, c, d, a, 9, 0xeb86d391, 21);
    MD5_EACH_GROUP
    for (int g = 0; g < Groups; ++g) {
      st[0][g] += a[g] & on[g];
      st[1][g] += b[g] & on[g];
      st[2][g] += c[g] & on[g];
      st[3][g] += d[g] & on[g];
    }
  }

#undef MD5_LANE_STEP
#undef MD5_EACH_GROUP

  // The kernel of md5_lane_kernels.h for up to kLanes lanes.
  static void Run(Md5LaneStates& states, int count, const uint8_t* const* at,
                  const uint64_t* blocks) {
    V st[4][Groups];
    for (int k = 0; k < 4; ++k) {
      for (int lane = 0; lane < kLanes; ++lane) {
        st[k][lane / Ops::kWidth][lane % Ops::kWidth] = lane < count ? states.v[k][lane] : 0;
      }
    }
    uint64_t most = 0;
    for (int lane = 0; lane < count; ++lane) most = blocks[lane] > most ? blocks[lane] : most;
    static const uint8_t kNone[kLaneBlock] = {};
    for (uint64_t block = 0; block < most; ++block) {
      const uint8_t* p[kLanes];
      V on[Groups];
      for (int lane = 0; lane < kLanes; ++lane) {
        const bool takes = lane < count && block < blocks[lane];
        p[lane] = takes ? at[lane] + block * kLaneBlock : kNone;
        on[lane / Ops::kWidth][lane % Ops::kWidth] = takes ? ~uint32_t{0} : 0;
      }
      V m[16][Groups];
      Ops::template Words<Groups>(p, m);
      Compress(st, m, on);
    }
    for (int k = 0; k < 4; ++k) {
      for (int lane = 0; lane < count; ++lane) {
        states.v[k][lane] = st[k][lane / Ops::kWidth][lane % Ops::kWidth];
      }
    }
  }
};

// The words of blocks read one by one, for any width: m[w][g][i] is word w
// (little-endian) of lane g * Width + i.
template <typename V, int Width, int Groups>
void PlainWords(const uint8_t* const* p, V (&m)[16][Groups]) {
  for (int lane = 0; lane < Width * Groups; ++lane) {
    const uint8_t* q = p[lane];
    for (int w = 0; w < 16; ++w) {
      m[w][lane / Width][lane % Width] = uint32_t{q[4 * w]} | uint32_t{q[4 * w + 1]} << 8 |
                                         uint32_t{q[4 * w + 2]} << 16 |
                                         uint32_t{q[4 * w + 3]} << 24;
    }
  }
}

}  // namespace
