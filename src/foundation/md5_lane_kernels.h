// The block function of md5_lanes.h, built once for each instruction set it
// runs on (md5_lanes*.cpp) and chosen when called. Internal to those files.
#pragma once

#include <cstddef>
#include <cstdint>

// Lanes hashed side by side at most (one AVX-512 register of 32-bit words);
// md5_lanes.h's kMd5LanesMost. This header includes nothing of the others.
constexpr int kKernelLanes = 16;

// The MD5 states of up to kKernelLanes messages: word k (a, b, c, d) of
// lane i in v[k][i].
struct Md5LaneStates {
  uint32_t v[4][kKernelLanes];
};

// Takes blocks[i] 64-byte blocks, in order from at[i], into the state of
// lane i for each lane below count (at most kKernelLanes); a lane of no
// blocks keeps its state.
using Md5LaneKernel = void (*)(Md5LaneStates& states, int count, const uint8_t* const* at,
                               const uint64_t* blocks);

// The kernel for the lanes of SSE2 or NEON registers, or plain words.
void Md5LaneBlocksPortable(Md5LaneStates& states, int count, const uint8_t* const* at,
                           const uint64_t* blocks);
// The kernels for AVX2 and AVX-512; null where the build has none (not x86).
Md5LaneKernel Md5LaneKernelAvx2();
Md5LaneKernel Md5LaneKernelAvx512();
