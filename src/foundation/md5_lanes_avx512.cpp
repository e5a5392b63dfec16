// The lanes' kernel for AVX-512: sixteen lanes in one register, each step's
// mixing function one ternary-logic instruction and its rotation one more.
// Built with -mavx512f (CMakeLists.txt) and run only where the processor
// has it (md5_lanes.cpp); nothing here but the kernel, so no code built for
// AVX-512 is shared with the rest of the program.
#include "foundation/md5_lane_kernels.h"

#ifdef __AVX512F__
// GCC 12 takes the undefined first operand of these intrinsics for an
// uninitialized one (fixed in later releases).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif

#include "foundation/md5_lane_steps.h"

namespace {

using Lanes16 = uint32_t __attribute__((vector_size(64)));

struct Avx512Ops {
  using V = Lanes16;
  static constexpr int kWidth = 16;
  // The mixing functions as truth tables of b (0xf0), c (0xcc), d (0xaa).
  template <int Table>
  static V Mix(V b, V c, V d) {
    return reinterpret_cast<V>(_mm512_ternarylogic_epi32(reinterpret_cast<__m512i>(b),
                                                         reinterpret_cast<__m512i>(c),
                                                         reinterpret_cast<__m512i>(d), Table));
  }
  static V F(V b, V c, V d) { return Mix<0xca>(b, c, d); }  // b ? c : d
  static V G(V b, V c, V d) { return Mix<0xe4>(b, c, d); }  // d ? b : c
  static V H(V b, V c, V d) { return Mix<0x96>(b, c, d); }  // b ^ c ^ d
  static V I(V b, V c, V d) { return Mix<0x39>(b, c, d); }  // c ^ (b | ~d)
  template <int S>
  static V Rotl(V x) {
    return reinterpret_cast<V>(_mm512_rol_epi32(reinterpret_cast<__m512i>(x), S));
  }
  // The blocks of sixteen lanes turned 16 x 16: pairs of words, pairs of
  // pairs within each 128-bit quarter, then the quarters twice.
  template <int Groups>
  static void Words(const uint8_t* const* p, V (&m)[16][Groups]) {
    static_assert(Groups == 1, "one register holds every lane");
    __m512i r[16], t[16];
    for (int i = 0; i < 16; ++i) r[i] = _mm512_loadu_si512(p[i]);
    for (int i = 0; i < 16; i += 2) {
      t[i] = _mm512_unpacklo_epi32(r[i], r[i + 1]);
      t[i + 1] = _mm512_unpackhi_epi32(r[i], r[i + 1]);
    }
    // r[4R + j]: word j of each quarter, lanes 4R .. 4R + 3.
    for (int R = 0; R < 4; ++R) {
      const __m512i* u = t + 4 * R;
      r[4 * R] = _mm512_unpacklo_epi64(u[0], u[2]);
      r[4 * R + 1] = _mm512_unpackhi_epi64(u[0], u[2]);
      r[4 * R + 2] = _mm512_unpacklo_epi64(u[1], u[3]);
      r[4 * R + 3] = _mm512_unpackhi_epi64(u[1], u[3]);
    }
    // Words j and j + 8 of lanes 0..7 in t[j], of lanes 8..15 in t[8 + j];
    // words j + 4 and j + 12 likewise in t[4 + j] and t[12 + j].
    for (int j = 0; j < 4; ++j) {
      t[j] = _mm512_shuffle_i32x4(r[j], r[4 + j], 0x88);
      t[4 + j] = _mm512_shuffle_i32x4(r[j], r[4 + j], 0xdd);
      t[8 + j] = _mm512_shuffle_i32x4(r[8 + j], r[12 + j], 0x88);
      t[12 + j] = _mm512_shuffle_i32x4(r[8 + j], r[12 + j], 0xdd);
    }
    for (int j = 0; j < 4; ++j) {
      m[j][0] = reinterpret_cast<V>(_mm512_shuffle_i32x4(t[j], t[8 + j], 0x88));
      m[8 + j][0] = reinterpret_cast<V>(_mm512_shuffle_i32x4(t[j], t[8 + j], 0xdd));
      m[4 + j][0] = reinterpret_cast<V>(_mm512_shuffle_i32x4(t[4 + j], t[12 + j], 0x88));
      m[12 + j][0] = reinterpret_cast<V>(_mm512_shuffle_i32x4(t[4 + j], t[12 + j], 0xdd));
    }
  }
};

void Run(Md5LaneStates& states, int count, const uint8_t* const* at, const uint64_t* blocks) {
  LaneSteps<Avx512Ops, 1>::Run(states, count, at, blocks);
}

}  // namespace

Md5LaneKernel Md5LaneKernelAvx512() {
  return &Run;
}

#else

Md5LaneKernel Md5LaneKernelAvx512() {
  return nullptr;
}

#endif
