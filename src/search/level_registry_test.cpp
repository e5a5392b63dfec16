/*
 * Checks the order of normal forms, the hashed index built on it, and how the run's entries are
 * filed, dropped and destroyed. The index tests file entries straight into the fixture's own
 * registry and compare what FindEqual and nextEqual reach with the filing order. The pass tests go
 * through Register instead, where the secondPass setting and the entry's variant flag choose one
 * of the registries in ctx. The last tests follow entries made in an arena and by new to their
 * end, using the arena's entry count and the name's reference count as witnesses.
 */
#include "search/level_registry.h"

#include <algorithm>
#include <random>
#include <vector>

#include "collection/cells.h"
#include "search/search_test_util.h"

namespace {

class RegistryTest : public SearchTest {
 protected:
  // Stands apart from ctx.registries. It owns what is filed into it and deletes it with the
  // fixture, so the tests free only the entries they do not file.
  LevelRegistry r;
};

// CompareEntries returns plain differences for size, width and height, so sizes 2 and 5 give -3;
// only the sign is part of the order.
int Sign(int32_t v) {
  return (v > 0) - (v < 0);
}

TEST(CompareEntries, SizeThenWidthThenHeightThenUnsignedBytes) {
  // In the first three cases the later keys point the other way, so the earlier key has to decide:
  // size 2 against 3 gives -1 although width, height and bytes are all larger. The 0x80 case would
  // turn round if bytes were compared as signed, where 0x80 is -128.
  struct Case {
    const char* what;
    std::string aBytes;
    int32_t aW, aH;
    std::string bBytes;
    int32_t bW, bH;
    int expected;
  } cases[] = {
      {"shorter first whatever the bytes", "\xff\xff", 9, 9, "\x01\x01\x01", 1, 1, -1},
      {"width before height and bytes", "\xff", 2, 9, "\x01", 3, 1, -1},
      {"height before bytes", "\xff", 2, 1, "\x01", 2, 2, -1},
      {"0x80 after 0x7F in the last byte", "ab\x80", 3, 1, "ab\x7f", 3, 1, 1},
      {"equal forms", "abc", 3, 1, "abc", 3, 1, 0},
      {"empty forms", "", 0, 0, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<LevelEntry> a(MakeEntry(c.aBytes, c.aW, c.aH));
    std::unique_ptr<LevelEntry> b(MakeEntry(c.bBytes, c.bW, c.bH));
    EXPECT_EQ(Sign(CompareEntries(a.get(), b.get())), c.expected) << c.what;
    EXPECT_EQ(Sign(CompareEntries(b.get(), a.get())), -c.expected) << c.what;
  }
  std::unique_ptr<LevelEntry> a(MakeEntry("x"));
  EXPECT_EQ(CompareEntries(nullptr, a.get()), -1);
  EXPECT_EQ(CompareEntries(a.get(), nullptr), 1);
}

TEST(CompareEntries, IgnoresManLinesAndNames) {
  std::unique_ptr<LevelEntry> a(MakeEntry("abc", 3, 1));
  std::unique_ptr<LevelEntry> b(MakeEntry("abc", 3, 1));
  a->normManPos = 1;
  b->normManPos = 2;
  b->firstLine = 40;
  b->collectionName.Assign("x.txt");
  EXPECT_EQ(CompareEntries(a.get(), b.get()), 0);
}

// The entries a walk from FindEqual meets, oldest first.
std::vector<LevelEntry*> EqualRun(const LevelRegistry& r, const LevelEntry* e) {
  // The walk ends because InsertEntry clears nextEqual of each entry it appends, so the newest one
  // always closes the chain.
  std::vector<LevelEntry*> run;
  for (LevelEntry* p = FindEqual(r, e, FindWhich::kFirst); p != nullptr; p = p->nextEqual) {
    run.push_back(p);
  }
  return run;
}

TEST_F(RegistryTest, EmptyRegistryFindsNothingAndFilesTheFirstEntry) {
  LevelEntry* e = MakeEntry("a");
  // The table has no slots yet, so the look must end before it forms an index from capacity - 1.
  // The first filing then makes 16 slots and has to probe again for its place.
  EXPECT_EQ(FindEqual(r, e, FindWhich::kFirst), nullptr);
  EXPECT_EQ(FindEqual(r, e, FindWhich::kLast), nullptr);
  EXPECT_TRUE(InsertEntry(r, e));
  EXPECT_EQ(r.Count(), 1u);
  EXPECT_EQ(FindEqual(r, e, FindWhich::kFirst), e);
  EXPECT_EQ(FindEqual(r, e, FindWhich::kLast), e);
}

TEST_F(RegistryTest, EqualEntriesStayInFilingOrder) {
  LevelEntry* a = MakeEntry("m", 1, 1, 1);
  LevelEntry* b = MakeEntry("m", 1, 1, 2);
  LevelEntry* c = MakeEntry("m", 1, 1, 3);
  LevelEntry* low = MakeEntry("a");
  LevelEntry* high = MakeEntry("z");
  // The equal entries are filed with others between them, so their order has to come from the
  // chain and not from neighbouring slots.
  for (LevelEntry* e : {high, a, low, b, c}) ASSERT_TRUE(InsertEntry(r, e));
  ASSERT_EQ(r.Count(), 5u);
  EXPECT_EQ(EqualRun(r, b), (std::vector<LevelEntry*>{a, b, c}));
  EXPECT_EQ(FindEqual(r, b, FindWhich::kLast), c);
  EXPECT_EQ(EqualRun(r, low), std::vector<LevelEntry*>{low});
  EXPECT_EQ(EqualRun(r, high), std::vector<LevelEntry*>{high});
  std::unique_ptr<LevelEntry> missing(MakeEntry("n"));
  EXPECT_EQ(FindEqual(r, missing.get(), FindWhich::kFirst), nullptr);
}

// Many entries, some equal, some alike but for their shape or one byte
// (0x7E..0x81): each walk from FindEqual meets exactly the equal entries in
// filing order, through every growth of the index.
TEST_F(RegistryTest, WalksMatchALinearScanOfTheFilingOrder) {
  // The fixed seed makes every run file the same entries. At most 360 byte strings in 4 shapes,
  // 1440 forms, can arise, so 3000 entries must repeat some. The table first doubles at the 13th
  // form, since 13 * 4 exceeds 16 * 3.
  std::mt19937 random(12345);
  std::vector<LevelEntry*> filed;
  for (int n = 0; n < 3000; ++n) {
    std::string bytes(1 + random() % 12, 'a');
    bytes.back() = static_cast<char>(0x7e + random() % 4);
    // Written after the last byte, so a string of length 1 keeps only this letter and loses its
    // byte from 0x7E to 0x81.
    bytes.front() = static_cast<char>('a' + random() % 8);
    LevelEntry* e = MakeEntry(bytes, 1 + random() % 2, 1 + random() % 2, n);
    ASSERT_TRUE(InsertEntry(r, e));
    filed.push_back(e);
  }
  ASSERT_EQ(r.Count(), filed.size());
  for (LevelEntry* e : filed) {
    std::vector<LevelEntry*> expected;
    for (LevelEntry* f : filed) {
      if (CompareEntries(f, e) == 0) expected.push_back(f);
    }
    ASSERT_EQ(EqualRun(r, e), expected) << e->number;
    // expected is never empty, since e is in filed and equals itself.
    ASSERT_EQ(FindEqual(r, e, FindWhich::kLast), expected.back());
  }
}

TEST_F(RegistryTest, FolderPassFilesMainEntriesInOrderAndVariantsWithTheirMain) {
  CountedString name("a.txt");
  LevelEntry* first = MakeEntry("x", 1, 1, 1);
  LevelEntry* second = MakeEntry("y", 1, 1, 2);
  // Has the same form as second, but variants have an index of their own, so the main count stays
  // at 2.
  LevelEntry* variant = MakeEntry("y", 1, 1, 2);
  variant->variant = true;
  variant->normManPos = -1;
  second->groupSlot = 1;  // joined a group before filing: keeps its slot
  Register(first, name, true);
  Register(second, name, false);
  Register(variant, name, false);
  ASSERT_EQ(ctx.registries.entryList.size(), 2u);
  EXPECT_EQ(ctx.registries.entryList[0], first);
  EXPECT_EQ(ctx.registries.entryList[1], second);
  EXPECT_EQ(first->groupSlot, 1);
  EXPECT_EQ(second->groupSlot, 1);
  EXPECT_EQ(ctx.registries.main.Count(), 2u);
  ASSERT_EQ(ctx.registries.variant.Count(), 1u);
  // The index is the size of entryList less one, 2 - 1 = 1, which names the right main entry only
  // because the variant is registered after its main and before the next one.
  EXPECT_EQ(variant->mainIndex, 1);
  EXPECT_STREQ(variant->collectionName.Text(), "a.txt");
  EXPECT_EQ(name.RefCount(), 4u);  // shared, not copied
}

TEST_F(RegistryTest, ExaminedVariantIsDroppedEvenWithAPositiveManIndex) {
  // Under -T a variant can carry any man index: its turn decides.
  LevelEntry* variant = MakeEntry("v");
  variant->variant = true;
  variant->normManPos = 5;
  // The registry takes over the entry and deletes it here, so variant must not be used after this
  // call.
  Register(variant, CountedString("a.txt"), true);
  EXPECT_EQ(ctx.registries.variant.Count(), 0u);
  EXPECT_EQ(ctx.registries.main.Count(), 0u);
  // A main entry with a negative man index is still a main entry.
  LevelEntry* main = MakeEntry("m");
  main->normManPos = -3;
  Register(main, CountedString("a.txt"), true);
  EXPECT_EQ(ctx.registries.main.Count(), 1u);
  EXPECT_EQ(ctx.registries.entryList.size(), 1u);
}

TEST_F(RegistryTest, SecondPassFilesIntoTheFileRegistriesWithoutName) {
  ctx.settings.secondPass = true;
  LevelEntry* main = MakeEntry("m");
  LevelEntry* variant = MakeEntry("m");
  variant->variant = true;
  Register(main, CountedString("b.txt"), false);
  Register(variant, CountedString("b.txt"), false);
  EXPECT_EQ(ctx.registries.file.Count(), 1u);
  EXPECT_EQ(ctx.registries.fileVariant.Count(), 1u);
  EXPECT_TRUE(main->collectionName.IsNull());
  EXPECT_EQ(ctx.registries.main.Count() + ctx.registries.variant.Count() +
                ctx.registries.entryList.size(),
            0u);
  // This deletes main and variant, so the check of the name has to come before it.
  ClearFileRegistries(ctx.registries);
  EXPECT_EQ(ctx.registries.file.Count() + ctx.registries.fileVariant.Count(), 0u);
}

}  // namespace

namespace {

// The run's entries are made in the arena of the registry that files them
// and carry what BuildEntry gives; an examined variant gives its slot back.
TEST_F(RegistryTest, RunEntriesLiveInTheArenaOfTheirRegistry) {
  struct Case {
    bool secondPass;
    bool variant;
    LevelRegistry* home;
  } cases[] = {
      {false, false, &ctx.registries.main},
      {false, true, &ctx.registries.variant},
      {true, false, &ctx.registries.file},
      {true, true, &ctx.registries.fileVariant},
  };
  CountedString name("c.txt");
  for (const Case& c : cases) {
    // Set before the entry is built, because the pass picks the arena. It must not change before
    // Register, which drops a variant from the arena that the same setting names.
    ctx.settings.secondPass = c.secondPass;
    std::unique_ptr<Level> level = DrawLevel({
        "#######",  //
        "#@ $ .#",  //
        "#  #  #",  //
        "#######",  //
    });
    ASSERT_TRUE(level);
    const LevelTurn turn = c.variant ? LevelTurn::kManMoved : LevelTurn::kMain;
    std::unique_ptr<LevelEntry> expected(BuildOwnEntry(*level, turn));
    LevelEntry* e = BuildInRegistry(*level, turn);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->InArena());
    EXPECT_EQ(c.home->arena.Entries(), 1u);
    EXPECT_EQ(CompareEntries(e, expected.get()), 0);
    EXPECT_EQ(e->normManPos, expected->normManPos);
    EXPECT_EQ(e->variant, c.variant);
    EXPECT_EQ(e->lastLine, 4);
    // A variant is gone after this call, so everything read from e is checked above.
    Register(e, name, true);  // drops a variant, files a main entry
    EXPECT_EQ(c.home->arena.Entries(), c.variant ? 0u : 1u);
    EXPECT_EQ(c.home->Count(), c.variant ? 0u : 1u);
    Clean();
  }
}

// Entries made by new and arena entries filed side by side each die once.
TEST_F(RegistryTest, DestroyEndsHeapAndArenaEntriesAlike) {
  CountedString name("d.txt");
  for (int i = 0; i < 200; ++i) {
    // Every third entry is made by new, 67 of the 200, and the rest come from the arena, so chains
    // and the unfiled list hold both kinds.
    LevelEntry* e = i % 3 == 0 ? MakeEntry(std::string(1 + i % 40, 'q')) : r.arena.NewEntry();
    if (e->InArena()) {
      const std::string bytes(1 + i % 40, 'q');
      uint8_t* room = bytes.size() > 16 ? r.arena.NewFormRoom(bytes.size()) : nullptr;
      e->CopyNormForm(reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<int32_t>(bytes.size()), room);
    }
    e->collectionName = name;
    if (i % 7 == 0) {
      e->nextEqual = r.unfiled;  // as if filing had failed
      r.unfiled = e;
      // Counted as the registry itself does for a kept entry: DestroyRegistry walks the lists only
      // while heapEntries is above zero.
      r.heapEntries += e->InArena() ? 0 : 1;
    } else {
      ASSERT_TRUE(InsertEntry(r, e));
    }
  }
  DestroyRegistry(r);
  // Each entry shared the name, so a count of 1 shows that all of them gave it back, filed or not.
  EXPECT_EQ(name.RefCount(), 1u);
  EXPECT_EQ(r.Count() + r.heapEntries + r.arena.Entries(), 0u);
}

}  // namespace
