#include "search/entry_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Form bytes of entry i: its size varies around the in-entry limit and
// beyond a whole byte block; the bytes tell the entries apart.
std::string FormFor(int i) {
  size_t size = static_cast<size_t>(i % 61);
  if (i % 500 == 7) size = 40000;
  std::string bytes(size, '\0');
  for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>(i * 31 + k);
  return bytes;
}

void GiveForm(EntryArena& arena, LevelEntry* e, const std::string& bytes) {
  const int32_t size = static_cast<int32_t>(bytes.size());
  uint8_t* room = size > LevelEntry::kInlineFormBytes ? arena.NewFormRoom(bytes.size()) : nullptr;
  if (room != nullptr) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(room) % 8, 0u);
  }
  e->CopyNormForm(reinterpret_cast<const uint8_t*>(bytes.data()), size, room);
}

std::string FormOf(const LevelEntry* e) {
  return std::string(reinterpret_cast<const char*>(e->NormBytes()), e->normSize);
}

// Entries over many blocks keep their own bytes until Clear ends them all
// (their names are released), and the arena can be filled again.
TEST(EntryArena, EntriesKeepTheirFormsThroughGrowthAndDieOnClear) {
  CountedString name("a.txt");
  EntryArena arena;
  for (int round = 0; round < 2; ++round) {
    std::vector<LevelEntry*> made;
    for (int i = 0; i < 3000; ++i) {
      LevelEntry* e = arena.NewEntry();
      ASSERT_NE(e, nullptr);
      EXPECT_TRUE(e->InArena());
      GiveForm(arena, e, FormFor(i));
      e->number = i;
      e->collectionName = name;
      made.push_back(e);
    }
    for (int i = 0; i < 3000; ++i) {
      ASSERT_EQ(made[i]->number, i);
      ASSERT_EQ(FormOf(made[i]), FormFor(i)) << i;
    }
    EXPECT_EQ(arena.Entries(), 3000u);
    EXPECT_EQ(name.RefCount(), 3001u);
    arena.Clear();
    EXPECT_EQ(arena.Entries(), 0u);
    EXPECT_EQ(name.RefCount(), 1u);
  }
}

// Dropping the newest entry gives back its slot and its room; an older one
// ends at once but leaves its slot to Clear.
TEST(EntryArena, DropGivesTheNewestBackAndEndsAnOlderOneInPlace) {
  CountedString name("b.txt");
  const std::string form(40, 'x');
  EntryArena arena;
  LevelEntry* older = arena.NewEntry();
  GiveForm(arena, older, form);
  older->collectionName = name;
  LevelEntry* newest = arena.NewEntry();
  GiveForm(arena, newest, form);
  const uint8_t* newestRoom = newest->NormBytes();
  arena.Drop(newest);
  EXPECT_EQ(arena.Entries(), 1u);
  LevelEntry* again = arena.NewEntry();
  EXPECT_EQ(again, newest);
  EXPECT_EQ(arena.NewFormRoom(form.size()), newestRoom);
  EXPECT_EQ(FormOf(older), form);

  arena.Drop(older);
  EXPECT_EQ(name.RefCount(), 1u);
  EXPECT_EQ(arena.Entries(), 2u);
  EXPECT_EQ(older->normSize, 0);
  EXPECT_TRUE(older->InArena());
}

// A form the entry owns (SetNormForm) is freed by the entry even in an
// arena; a long form without room becomes the empty form.
TEST(EntryArena, OwnedFormsAndMissingRoom) {
  EntryArena arena;
  LevelEntry* e = arena.NewEntry();
  GiveForm(arena, e, std::string(30, 'r'));
  std::unique_ptr<uint8_t[]> block(new uint8_t[20]);
  std::memset(block.get(), 'o', 20);
  e->SetNormForm(std::move(block), 20);
  EXPECT_EQ(FormOf(e), std::string(20, 'o'));
  const std::string longForm(20, 'n');
  e->CopyNormForm(reinterpret_cast<const uint8_t*>(longForm.data()), 20, nullptr);
  EXPECT_EQ(e->normSize, 0);
  block.reset(new uint8_t[24]);
  e->SetNormForm(std::move(block), 24);  // owned again: Clear must free it
  arena.Clear();
}

}  // namespace
