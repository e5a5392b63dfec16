/*
 * Runs the ring against a plain inline computation of the same levels and compares the two. The
 * expected identities are computed first, with one Analysis and no queue. Then each thread count
 * gets a new queue, which is filled and drained in turns from the test's thread, as the owner's
 * thread must do.
 */
#include "search/identity_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collection/testing/build_level_text.h"

namespace {

// Small boards of different widths and heights, so that a slot is refilled with a job of another
// size.
std::vector<std::unique_ptr<Level>> SomeLevels() {
  std::vector<std::unique_ptr<Level>> levels;
  levels.push_back(BuildRows({"#####", "#@$.#", "#####"}));
  levels.push_back(BuildRows({"######", "#@ $.#", "# $. #", "######"}));
  levels.push_back(BuildRows({"#####", "#.$@#", "#####"}));  // the first one mirrored
  levels.push_back(BuildRows({"  ####", "###  #", "#@$* #", "#  . #", "######"}));
  return levels;
}

// A level's line: its number and id.
class NumberAndId : public LevelRenderer {
 public:
  void RenderLevel(const LevelFindings& level, std::string& line) const override {
    line = std::to_string(level.number) + " " + level.identity.ids.id;
  }
  void ComposeLevel(const LevelFindings&, const char* pieces, size_t headSize, size_t bodySize,
                    std::string& line) const override {
    line.assign(pieces, headSize + bodySize);
  }
};

// Pushes levels (and a line after every seventh) through a small ring and
// takes them back as the report does: the order and the identities must be
// those of the inline computation, whatever the number of threads.
TEST(IdentityQueue, KeepsTheOrderAndTheIdsOfInlineComputation) {
  const auto levels = SomeLevels();
  std::vector<LevelIdentity> expected(levels.size());
  Analysis inline_analysis;
  for (size_t k = 0; k < levels.size(); ++k) {
    ASSERT_NE(levels[k], nullptr);
    IdJob job;
    TakeDrawnLevel(*levels[k], job);
    ComputeIdentity(inline_analysis, job, expected[k]);
    ASSERT_TRUE(expected[k].hasIds && expected[k].hasScse);
  }
  for (int threads : {1, 2, 4}) {
    NumberAndId renderer;
    IdentityQueue queue(threads, 8, renderer);
    std::vector<std::string> got;
    auto take = [&](bool wait) {
      // Just the first Front may block; the later ones pass false, so the loop ends at the first
      // level not done yet.
      for (PendingLevel* p = queue.Front(wait); p != nullptr; p = queue.Front(false)) {
        if (!p->isLine) {
          // The number is the push index: number 5 was filled from levels[5 % 4], the second
          // level.
          const LevelIdentity& want = expected[p->findings.number % levels.size()];
          EXPECT_EQ(p->findings.identity.scse.uniqueId, want.scse.uniqueId);
          EXPECT_EQ(p->findings.identity.canonical, want.canonical);
          EXPECT_EQ(p->findings.identity.canonicalWidth, want.canonicalWidth);
        }
        got.push_back(p->line);
        queue.Pop();
      }
    };
    std::vector<std::string> want;
    for (int i = 0; i < 300; ++i) {
      // Back() must not be called on a full ring; waiting for the oldest level frees at least one
      // of the 8 slots.
      if (queue.Full()) take(true);
      PendingLevel& p = queue.Back();
      // Slots are reused, so isLine is set on each turn.
      p.isLine = i % 7 == 6;
      p.line = "line " + std::to_string(i);
      p.findings.number = i;
      if (!p.isLine) TakeDrawnLevel(*levels[i % levels.size()], p.job);
      queue.Push(!p.isLine);
      want.push_back(p.isLine ? "line " + std::to_string(i)
                              : std::to_string(i) + " " + expected[i % levels.size()].ids.id);
      take(false);
    }
    while (!queue.Empty()) take(true);
    EXPECT_EQ(got, want) << threads << " threads";
  }
}

}  // namespace
