#include "foundation/allocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

// Under AddressSanitizer an impossible request must come back null, as from
// the plain allocator, instead of ending the test binary.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}

namespace {

int handlerCalls = 0;

// A handler that gives up: it removes itself, so the retry returns null.
void GiveUp() {
  ++handlerCalls;
  std::set_new_handler(nullptr);
}

// Far more than any address space holds: malloc refuses it at once.
constexpr size_t kImpossible = SIZE_MAX / 2;

TEST(AllocationTest, FailedRequestsGoThroughTheNewHandler) {
  for (bool grow : {false, true}) {
    handlerCalls = 0;
    std::set_new_handler(GiveUp);
    void* small = std::malloc(8);
    void* got = grow ? ReallocateBlock(small, kImpossible) : AllocateBlock(kImpossible);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(handlerCalls, 1) << (grow ? "realloc" : "malloc");
    std::free(small);  // a failed realloc leaves the block as it was
  }
}

TEST(AllocationTest, WithoutHandlerAFailureIsNull) {
  std::set_new_handler(nullptr);
  EXPECT_EQ(AllocateBlock(kImpossible), nullptr);
  void* block = AllocateBlock(16);
  ASSERT_NE(block, nullptr);
  block = ReallocateBlock(block, 4096);
  ASSERT_NE(block, nullptr);
  std::free(block);
}

}  // namespace
