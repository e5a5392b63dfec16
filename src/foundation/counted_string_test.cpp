/*
 * Checks the counted strings through their public methods: exact capacities after growth,
 * separation of shared blocks, reference counts, aliased sources and the edges around the
 * terminator. Most tests use the plain counter, and the last two use the atomic one. Tables of
 * cases run the same steps on a new string each time, so no case depends on an earlier one.
 * Expected capacities follow from the growth formula and from lengths that include the terminator,
 * so a change to either shows up here.
 */
#include "foundation/counted_string.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Text of a string including embedded zeros, "<null>" for the null handle.
template <typename S>
std::string Show(const S& s) {
  if (s.IsNull()) return "<null>";
  // Passing the size keeps bytes behind an embedded zero, which a plain C string conversion would
  // drop.
  return std::string(s.Text(), s.Size());
}

TEST(CountedStringGrowth, AppendsFollowTheTenPercentRule) {
  struct Case {
    uint32_t start;  // Resize(start) on a null handle first; 0: stay null
    uint32_t add;
    uint32_t capacity, length;
  };
  const Case cases[] = {
      {0, 3, 4, 4},        // the first append allocates exactly
      {4, 1, 15, 5},       // 4 + 1 + 0 + 10
      {100, 1, 121, 101},  // 100 + 1 + 10 + 10
      {99, 1, 110, 100},   // below 100 the reserve is 10
      {200, 5, 235, 205},  // 200 + 5 + 20 + 10
  };
  for (const Case& c : cases) {
    CountedString s;
    if (c.start) {
      ASSERT_TRUE(s.Resize(c.start));
      // Resize writes no terminator, so the test sets one; the filler bytes before it do not
      // matter, since only sizes and the final zero are checked.
      s.MutableText()[c.start - 1] = '\0';
    }
    EXPECT_TRUE(s.AppendRepeated('x', c.add));
    EXPECT_EQ(s.Capacity(), c.capacity) << c.start << "+" << c.add;
    EXPECT_EQ(s.Length(), c.length) << c.start << "+" << c.add;
    EXPECT_EQ(s.Text()[s.Length() - 1], '\0');
  }
}

TEST(CountedStringGrowth, SmallAppendsReallocateOnlyWhenFull) {
  CountedString s;
  s.AppendBytes(-1, "abc");
  s.AppendBytes(-1, "d");
  // "abc" took exactly 4 bytes. Adding "d" needs 5, which does not fit, so the block grows to 5 +
  // 0 + 10.
  EXPECT_EQ(s.Capacity(), 15u);
  // The length goes from 5 to 15, which fills the block to its last byte without another
  // allocation.
  for (int i = 0; i < 10; ++i) s.AppendBytes(1, "e");
  EXPECT_EQ(s.Capacity(), 15u);
  EXPECT_EQ(Show(s), "abcdeeeeeeeeee");
  s.AppendBytes(1, "f");  // 15 + 1 + 0 + 10
  EXPECT_EQ(s.Capacity(), 26u);
}

TEST(CountedStringResize, ShrinkKeepsCapacityAndSharedResizeIsExact) {
  CountedString s("abcdefgh");
  ASSERT_TRUE(s.Resize(3));
  // Eight characters and the terminator gave 9; shrinking does not return any of it.
  EXPECT_EQ(s.Capacity(), 9u);
  EXPECT_EQ(s.Length(), 3u);
  CountedString t(s);
  // t shares a block of length 3 and capacity 9. The 9 bytes would be enough, but sharing forces a
  // private copy of exactly 5.
  ASSERT_TRUE(t.Resize(5));
  EXPECT_EQ(t.Capacity(), 5u);
  EXPECT_EQ(s.RefCount(), 1u);
  // Only three bytes were copied and the other two are unset, so the comparison stops there.
  EXPECT_EQ(std::string(t.Text(), 3), "abc");
}

// Every changing operation on a shared block gives the changed handle a
// private block and leaves the other holder's text alone.
TEST(CountedStringCopyOnWrite, ChangesNeverReachTheOtherHolder) {
  struct Case {
    const char* name;
    std::function<void(CountedString&)> change;
    const char* expected;
  };
  // The blanks at both ends and the tab inside show that trimming works on the right end only. The
  // gap case inserts nothing and still has to separate the block. Reserve gets 40 because a
  // request that fits the capacity would leave the block shared.
  const std::vector<Case> cases = {
      {"append", [](CountedString& s) { s.AppendBytes(-1, "!"); }, " a\tb !"},
      {"repeat", [](CountedString& s) { s.AppendRepeated('-', 2); }, " a\tb --"},
      {"assign", [](CountedString& s) { s.Assign("zz"); }, "zz"},
      {"erase", [](CountedString& s) { s.Erase(2, 1); }, " b "},
      {"trim right", [](CountedString& s) { s.TrimRight(); }, " a\tb"},
      {"gap", [](CountedString& s) { s.OpenGap(0, 0); }, " a\tb "},
      {"unique", [](CountedString& s) { s.MakeUnique(); }, " a\tb "},
      {"reserve", [](CountedString& s) { s.Reserve(40); }, " a\tb "},
  };
  for (const Case& c : cases) {
    CountedString original(" a\tb ");
    CountedString copy(original);
    ASSERT_EQ(original.RefCount(), 2u);
    c.change(copy);
    EXPECT_EQ(Show(original), " a\tb ") << c.name;
    EXPECT_EQ(Show(copy), c.expected) << c.name;
    // Both counts must be 1: the changed handle has given up its reference to the old block and is
    // the sole owner of the new one.
    EXPECT_EQ(original.RefCount(), 1u) << c.name;
    EXPECT_EQ(copy.RefCount(), 1u) << c.name;
  }
}

TEST(CountedStringCopyOnWrite, ShareAndMoveKeepCountsRight) {
  CountedString a("text");
  CountedString b;
  b.Share(a);
  EXPECT_EQ(a.RefCount(), 2u);
  b.Share(b);  // self-share must not free the block
  EXPECT_EQ(Show(b), "text");
  EXPECT_EQ(a.RefCount(), 2u);
  // A move hands the reference over, so the count stays at 2 and b is left null.
  CountedString c(std::move(b));
  EXPECT_TRUE(b.IsNull());
  EXPECT_EQ(a.RefCount(), 2u);
  c.Release();
  EXPECT_EQ(a.RefCount(), 1u);
  CountedString none;
  // Sharing a null handle releases the old block, which is the same as clearing a.
  a.Share(none);
  EXPECT_TRUE(a.IsNull());
}

TEST(CountedStringCopyOnWrite, SharedEraseMakesASmallerBlock) {
  CountedString a("abcdef");
  CountedString b(a);
  EXPECT_TRUE(b.EraseBytes(2, 1));
  // The original capacity is 7, and the two erased bytes are taken off it.
  EXPECT_EQ(b.Capacity(), 5u);
  EXPECT_EQ(Show(b), "adef");
  EXPECT_EQ(Show(a), "abcdef");
}

TEST(CountedStringAssign, EmptyTextGivesNullAndSourcesMayAlias) {
  CountedString s("abc");
  s.Assign("");
  EXPECT_TRUE(s.IsNull());
  s.Assign("abc");
  s.Assign(nullptr);
  EXPECT_TRUE(s.IsNull());
  // The explicit length lets the zero in the middle count as text: 3 bytes plus the terminator
  // make 4.
  s.AssignBytes(3, "a\0b");
  EXPECT_EQ(s.Length(), 4u);
  EXPECT_EQ(Show(s), std::string("a\0b", 3));
  s.AssignBytes(0, "x");
  EXPECT_TRUE(s.IsNull());

  CountedString t("abcdef");
  // The source is copied aside first, then the length drops from 7 to 5 in the same block of
  // capacity 7.
  t.Assign(t.Text() + 2);  // source inside the block
  EXPECT_EQ(Show(t), "cdef");
  // Only 2 bytes are free for 4 more, so the block grows to 9 + 0 + 10 = 19 while the text is read
  // from the copy taken before.
  t.AppendBytes(-1, t.Text());  // may reallocate under its own source
  EXPECT_EQ(Show(t), "cdefcdef");
}

TEST(CountedStringEquals, NullEmptyAndBytes) {
  CountedString null;
  CountedString empty;
  empty.Reserve(4);  // a length-1 block
  ASSERT_FALSE(empty.IsNull());
  CountedString abc("abc");
  EXPECT_TRUE(null.Equals(nullptr));
  EXPECT_TRUE(null.Equals(""));
  EXPECT_FALSE(null.Equals("a"));
  EXPECT_TRUE(empty.Equals(nullptr));
  EXPECT_TRUE(empty.Equals(""));
  EXPECT_FALSE(empty.Equals("a"));
  EXPECT_FALSE(abc.Equals(""));
  EXPECT_TRUE(abc.Equals("abc"));
  // Checks a prefix in both directions: in each, the zero of the shorter text meets a letter of
  // the longer one.
  EXPECT_FALSE(abc.Equals("ab"));
  EXPECT_FALSE(abc.Equals("abcd"));
}

TEST(CountedStringErase, StaysInsideTheText) {
  struct Case {
    uint32_t n, pos;
    const char* expected;
  };
  // Erase(10, 3) is cut to the 3 characters in front of the terminator.
  const Case cases[] = {
      {2, 1, "adef"},   {10, 3, "abc"},
      {1, 5, "abcde"},  {1, 6, "abcdef"},  // at the terminator: nothing
      {1, 9, "abcdef"}, {0, 0, "abcdef"},
  };
  for (const Case& c : cases) {
    CountedString s("abcdef");
    EXPECT_TRUE(s.Erase(c.n, c.pos));
    EXPECT_EQ(Show(s), c.expected) << c.n << "@" << c.pos;
    EXPECT_EQ(s.Text()[s.Length() - 1], '\0');
  }
  CountedString s("abc");
  // From position 2 on there are 2 bytes, the "c" and the zero; both go, which leaves a length of
  // 2.
  EXPECT_TRUE(s.EraseBytes(10, 2));  // the primitive may take the terminator
  EXPECT_EQ(s.Length(), 2u);
}

TEST(CountedStringTrim, Right) {
  struct Case {
    const char* start;
    const char* expected;
  };
  const Case cases[] = {
      {"ab \t\r\n", "ab"}, {"a b", "a b"}, {" \t\r\n", ""}, {"x", "x"}, {"\r x", "\r x"},
  };
  for (const Case& c : cases) {
    CountedString s(c.start);
    s.TrimRight();
    EXPECT_EQ(Show(s), c.expected) << c.start;
    EXPECT_FALSE(s.IsNull()) << c.start;  // all-blank text becomes the empty block
  }
}

TEST(AtomicCountedStringReserve, RoomWithoutText) {
  AtomicCountedString s;
  // One character and its zero need 2 bytes; the null handle becomes an empty block of length 1.
  EXPECT_TRUE(s.Reserve(1));
  EXPECT_EQ(s.Capacity(), 2u);
  EXPECT_EQ(s.Length(), 1u);
  EXPECT_TRUE(s.Equals(""));
  EXPECT_FALSE(s.Reserve(1));  // already room
  EXPECT_FALSE(s.Reserve(0));

  AtomicCountedString t("abc");
  EXPECT_TRUE(t.Reserve(10));
  // 10 characters plus the terminator, without the growth reserve that appends add.
  EXPECT_EQ(t.Capacity(), 11u);
  EXPECT_EQ(t.Length(), 4u);
  EXPECT_EQ(Show(t), "abc");
}

TEST(AtomicCountedString, CopiesOnManyThreadsKeepTheCount) {
  AtomicCountedString shared("payload");
  std::vector<std::thread> threads;
  // Each round raises the count and lowers it again, at the same time on four threads. The handle
  // itself is only read. A lost update would leave a final count other than 1.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        AtomicCountedString copy(shared);
        (void)copy;
      }
    });
  }
  // All copies are gone only after the joins, so the count is read after them.
  for (auto& th : threads) th.join();
  EXPECT_EQ(shared.RefCount(), 1u);
}

}  // namespace
