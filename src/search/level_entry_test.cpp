/*
 * Checks that forms read back byte for byte on both sides of the in-entry limit, and that ordering
 * and hashing go by those bytes wherever they are stored.
 */
#include "search/level_entry.h"

#include <cstring>
#include <string>

#include "search/level_registry.h"
#include "search/search_test_util.h"

namespace {

std::string FormOf(const LevelEntry& e) {
  return std::string(reinterpret_cast<const char*>(e.NormBytes()), e.normSize);
}

// Forms on both sides of the in-entry limit keep their bytes, also when an
// entry's form is replaced by one stored the other way (no leak, no mix).
TEST(LevelEntry, FormsAroundTheInlineLimitKeepTheirBytes) {
  const int32_t limit = LevelEntry::kInlineFormBytes;
  std::string longest;
  // With a limit of 16 this gives 48 distinct bytes, 0x80 to 0xAF, so a shifted or truncated copy
  // shows.
  for (int32_t i = 0; i < 3 * limit; ++i) longest += static_cast<char>(0x80 + i);
  for (int32_t size : {0, 1, limit - 1, limit, limit + 1, 3 * limit}) {
    std::unique_ptr<LevelEntry> e(MakeEntry(longest.substr(0, size)));
    EXPECT_EQ(FormOf(*e), longest.substr(0, size)) << size;
    // 18 bytes go to the heap, then 2 bytes come back into the entry, so each starting size passes
    // through both kinds of storage.
    for (int32_t other : {limit + 2, 2}) {
      std::unique_ptr<uint8_t[]> block(new uint8_t[other]);
      std::memcpy(block.get(), longest.data() + 1, other);
      e->SetNormForm(std::move(block), other);
      EXPECT_EQ(FormOf(*e), longest.substr(1, other)) << size << " then " << other;
    }
  }
}

TEST(LevelEntry, InlineAndHeapFormsCompareByTheirBytes) {
  const int32_t limit = LevelEntry::kInlineFormBytes;
  std::unique_ptr<LevelEntry> shortForm(MakeEntry(std::string(limit, '\x7f')));
  std::unique_ptr<LevelEntry> longForm(MakeEntry(std::string(limit + 1, '\x01')));
  std::unique_ptr<LevelEntry> longHigh(MakeEntry(std::string(limit, '\x01') + "\x80"));
  std::unique_ptr<LevelEntry> longLow(MakeEntry(std::string(limit, '\x01') + "\x7f"));
  // Size decides before content: 16 bytes of 0x7f sort below 17 bytes of 0x01.
  EXPECT_LT(CompareEntries(shortForm.get(), longForm.get()), 0);
  // Holds only for unsigned bytes; as signed ones 0x80 would sort below 0x7f.
  EXPECT_GT(CompareEntries(longHigh.get(), longLow.get()), 0);
  std::unique_ptr<LevelEntry> copy(MakeEntry(FormOf(*longLow)));
  EXPECT_EQ(CompareEntries(copy.get(), longLow.get()), 0);
  EXPECT_EQ(HashForm(copy.get()), HashForm(longLow.get()));
}

}  // namespace
