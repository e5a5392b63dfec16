// The lanes' kernel for AVX2: two groups of eight lanes. Built with -mavx2
// (CMakeLists.txt) and run only where the processor has it
// (md5_lanes.cpp); nothing here but the kernel, so no code built for AVX2
// is shared with the rest of the program.
#include "foundation/md5_lane_kernels.h"

#ifdef __AVX2__
#include <immintrin.h>

#include "foundation/md5_lane_steps.h"

namespace {

using Lanes8 = uint32_t __attribute__((vector_size(32)));

struct Avx2Ops : PlainMixing<Lanes8> {
  using V = Lanes8;
  static constexpr int kWidth = 8;
  // Each half of the blocks (words 0..7, then 8..15) of eight lanes turned
  // 8 x 8: pairs of words, then of pairs, then the 128-bit halves.
  template <int Groups>
  static void Words(const uint8_t* const* p, V (&m)[16][Groups]) {
    for (int g = 0; g < Groups; ++g) {
      const uint8_t* const* q = p + 8 * g;
      for (int half = 0; half < 2; ++half) {
        __m256i r[8], t[8];
        for (int i = 0; i < 8; ++i) {
          r[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q[i] + 32 * half));
        }
        for (int i = 0; i < 8; i += 2) {
          t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
          t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
        }
        // r[4R + j]: word j of each 128-bit half, lanes 4R .. 4R + 3.
        for (int R = 0; R < 2; ++R) {
          const __m256i* u = t + 4 * R;
          r[4 * R] = _mm256_unpacklo_epi64(u[0], u[2]);
          r[4 * R + 1] = _mm256_unpackhi_epi64(u[0], u[2]);
          r[4 * R + 2] = _mm256_unpacklo_epi64(u[1], u[3]);
          r[4 * R + 3] = _mm256_unpackhi_epi64(u[1], u[3]);
        }
        for (int j = 0; j < 4; ++j) {
          m[8 * half + j][g] = reinterpret_cast<V>(_mm256_permute2x128_si256(r[j], r[4 + j], 0x20));
          m[8 * half + 4 + j][g] =
              reinterpret_cast<V>(_mm256_permute2x128_si256(r[j], r[4 + j], 0x31));
        }
      }
    }
  }
};

void Run(Md5LaneStates& states, int count, const uint8_t* const* at, const uint64_t* blocks) {
  if (count <= 8) {
    LaneSteps<Avx2Ops, 1>::Run(states, count, at, blocks);
  } else {
    LaneSteps<Avx2Ops, 2>::Run(states, count, at, blocks);
  }
}

}  // namespace

Md5LaneKernel Md5LaneKernelAvx2() {
  return &Run;
}

#else

Md5LaneKernel Md5LaneKernelAvx2() {
  return nullptr;
}

#endif
