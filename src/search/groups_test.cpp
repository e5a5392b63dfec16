/*
 * Checks how group chains grow and how a hit leads back to its head. Folder registers its entries,
 * while those from MakeEntry alone stay out of the list and are deleted by the tests. The order of
 * registration matters, because a variant's level is looked up as the last listed entry.
 */
#include "search/groups.h"

#include "search/search_test_util.h"

namespace {

class GroupsTest : public SearchTest {
 protected:
  LevelEntry* Folder(const char* bytes, int32_t number, bool variant = false) {
    LevelEntry* e = MakeEntry(bytes, 1, 1, number);
    e->variant = variant;
    Register(e, CountedString("a.txt"), false);
    return e;
  }
};

TEST_F(GroupsTest, MembersJoinAtTheEndOfTheHeadsChain) {
  LevelEntry* head = Folder("x", 1);
  LevelEntry* b = Folder("x", 2);
  JoinGroup(ctx, *head, false, *b, '=');
  LevelEntry* c = MakeEntry("x", 1, 1, 3);
  // The candidate found first may be a member: c still joins group 1.
  JoinGroup(ctx, *b, false, *c, '~');
  // No second group was opened: b already carried number 1 and the head's slot, and c copied both
  // from it.
  EXPECT_EQ(ctx.counters.lastGroupNumber, 1);
  EXPECT_EQ(head->next, b);
  EXPECT_EQ(b->next, c);
  EXPECT_EQ(c->groupNumber, 1);
  EXPECT_EQ(c->mark, '~');
  EXPECT_EQ(c->groupSlot, head->groupSlot);
  EXPECT_EQ(head->mark, 0);
  delete c;
}

TEST_F(GroupsTest, VariantsJoinThroughTheirLevelsMainEntry) {
  LevelEntry* first = Folder("x", 1);
  LevelEntry* firstVariant = Folder("v", 1, true);
  LevelEntry* second = Folder("y", 2);
  LevelEntry* secondVariant = MakeEntry("v", 1, 1, 2);
  secondVariant->variant = true;
  // The unregistered variant is only a pointer to its level: the last listed entry, second, joins
  // and gets the mark.
  JoinGroup(ctx, *firstVariant, true, *secondVariant, '#');
  EXPECT_EQ(first->groupNumber, 1);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->mark, '#');
  EXPECT_EQ(secondVariant->mark, 0);
  // A member with a mark stays in its group.
  LevelEntry* third = MakeEntry("z", 1, 1, 3);
  JoinGroup(ctx, *third, false, *second, '=');
  EXPECT_EQ(second->mark, '#');
  // third is numbered before second turns out to be taken, so it holds group 2 with an empty
  // chain.
  EXPECT_EQ(third->groupNumber, 2);
  EXPECT_EQ(third->next, nullptr);
  delete secondVariant;
  delete third;
}

TEST_F(GroupsTest, HeadOfAHitIsItsGroupsHead) {
  LevelEntry* head = Folder("x", 1);
  LevelEntry* loner = Folder("x", 2);
  LevelEntry* member = Folder("x", 3);
  // Still without a group number, so the hit itself comes back.
  EXPECT_EQ(GroupHeadOf(ctx.registries, loner), loner);
  JoinGroup(ctx, *head, false, *member, '#');
  EXPECT_EQ(GroupHeadOf(ctx.registries, member), head);
  EXPECT_EQ(GroupHeadOf(ctx.registries, head), head);
}

}  // namespace
