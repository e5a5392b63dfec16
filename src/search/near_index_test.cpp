#include "search/near_index.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "analysis/encoding.h"
#include "analysis/form_cells.h"
#include "analysis/testing/reference_encoding.h"
#include "collection/cells.h"

namespace {

// A grid's encoding, as the normal form writes it.
std::vector<uint8_t> Encode(const NearGrid& g) {
  static const uint8_t kCodes[5] = {kCellFloor, kCellBox, kCellGoal, kCellBoxOnGoal, kCellWall};
  std::vector<uint8_t> codes;
  for (const uint8_t c : g.cells) codes.push_back(kCodes[c]);
  const int32_t n = static_cast<int32_t>(codes.size());
  std::vector<uint8_t> out(static_cast<size_t>(EncodedCapacity(n)));
  out.resize(static_cast<size_t>(EncodeCellsInto(n, codes.data(), out.data())));
  return out;
}

uint8_t RandomKind(std::mt19937& random) {
  const uint32_t r = random() % 10;
  return static_cast<uint8_t>(r < 3 ? uint32_t{kFormWall} : r < 7 ? uint32_t{kFormFloor} : r - 6);
}

NearGrid RandomGrid(std::mt19937& random, int32_t most) {
  NearGrid g;
  g.width = 1 + static_cast<int32_t>(random() % most);
  g.height = 1 + static_cast<int32_t>(random() % most);
  for (int32_t i = 0; i < g.width * g.height; ++i) g.cells.push_back(RandomKind(random));
  return g;
}

// A relative of base: turned (when turn is set), a few squares changed,
// maybe a column of squares more on one side.
NearGrid Relative(const NearGrid& base, std::mt19937& random, bool turn = true) {
  NearGrid g;
  OrientGrid(base, turn ? random() % 8 : 0, g);
  const uint32_t changes = random() % 4;
  for (uint32_t i = 0; i < changes; ++i) g.cells[random() % g.cells.size()] = RandomKind(random);
  if (random() % 4 == 0) {
    NearGrid wider;
    wider.width = g.width + 1;
    wider.height = g.height;
    const bool left = random() % 2 == 0;
    for (int32_t r = 0; r < g.height; ++r) {
      if (left) wider.cells.push_back(RandomKind(random));
      for (int32_t c = 0; c < g.width; ++c) wider.cells.push_back(g.At(r, c));
      if (!left) wider.cells.push_back(RandomKind(random));
    }
    g = wider;
  }
  return g;
}

// Families of relatives of a few random bases, and loners of every size.
std::vector<NearGrid> Population(std::mt19937& random, size_t count, int32_t most) {
  std::vector<NearGrid> grids;
  std::vector<NearGrid> bases;
  while (grids.size() < count) {
    if (bases.empty() || random() % 5 == 0) {
      bases.push_back(RandomGrid(random, most));
      grids.push_back(bases.back());
    } else {
      grids.push_back(Relative(bases[random() % bases.size()], random));
    }
  }
  return grids;
}

// Files grids into set; the numbers of the distinct forms.
std::vector<int32_t> FileAll(NearFormSet& set, const std::vector<NearGrid>& grids) {
  std::vector<int32_t> forms;
  for (const NearGrid& g : grids) {
    const std::vector<uint8_t> bytes = Encode(g);
    const int32_t id = set.Add(bytes.data(), static_cast<int32_t>(bytes.size()), g.width, g.height);
    if (id == static_cast<int32_t>(forms.size())) forms.push_back(id);
  }
  return forms;
}

// The index finds exactly the forms a comparison with every form finds,
// at the same distance, whatever K and the number of threads.
void ExpectIndexAgreesWithBruteForce(const std::vector<NearGrid>& grids, int32_t k, int jobs,
                                     NearIndexStats* stats) {
  NearFormSet set;
  const std::vector<int32_t> forms = FileAll(set, grids);
  NearIndex index;
  index.Build(set, forms, k, jobs);
  NearQueryScratch scratch;
  NearScratch distance;
  std::vector<NearGrid> decoded(forms.size());
  std::vector<int32_t> open(forms.size());
  for (int32_t a : forms) {
    ASSERT_TRUE(set.Decode(a, decoded[static_cast<size_t>(a)]));
    for (uint8_t kind : decoded[static_cast<size_t>(a)].cells) open[a] += kind != kFormWall;
  }
  std::vector<NearHit> hits;
  for (int32_t a : forms) {
    const NearGrid& q = decoded[static_cast<size_t>(a)];
    index.Query(q, scratch, hits);
    size_t h = 0;
    for (int32_t b : forms) {
      // A differing square changes the open squares by one at most.
      if (std::abs(open[a] - open[b]) > k) continue;
      const NearAlignment al = NearDistance(q, decoded[static_cast<size_t>(b)], k, distance);
      if (al.distance > k) continue;
      ASSERT_LT(h, hits.size()) << "k " << k << ": form " << b << " missed for " << a;
      ASSERT_EQ(hits[h].form, b) << "k " << k << ": form " << b << " missed for " << a;
      // The same alignment, too: the first of the best in turn and shift order.
      const NearAlignment& found = hits[h].alignment;
      EXPECT_EQ(found.distance, al.distance);
      EXPECT_EQ(found.code * 1000000 + (found.dy + 500) * 1000 + found.dx + 500,
                al.code * 1000000 + (al.dy + 500) * 1000 + al.dx + 500);
      ++h;
    }
    EXPECT_EQ(h, hits.size()) << "k " << k << ": a hit beyond k for " << a;
  }
  if (stats != nullptr) *stats = index.Stats();
}

}  // namespace

TEST(NearIndex, FindsWhatComparingEveryPairFinds) {
  std::mt19937 random(2027);
  const std::vector<NearGrid> grids = Population(random, 2000, 7);
  for (int32_t k : {0, 1, 2, 3}) ExpectIndexAgreesWithBruteForce(grids, k, 1 + k % 3, nullptr);
  // Up to K = 8 most small grids are near each other: fewer, larger ones.
  const std::vector<NearGrid> larger = Population(random, 700, 10);
  for (int32_t k : {5, 8}) ExpectIndexAgreesWithBruteForce(larger, k, 2, nullptr);
}

// Many relatives of one drawing crowd its buckets: they are split into finer
// keys, and still nothing is missed.
TEST(NearIndex, CrowdedBucketsLoseNothing) {
  std::mt19937 random(7);
  std::vector<NearGrid> grids;
  const NearGrid base = RandomGrid(random, 6);
  for (int i = 0; i < 400; ++i) grids.push_back(Relative(base, random, false));
  for (int32_t k : {1, 2, 3}) {
    NearIndexStats stats;
    ExpectIndexAgreesWithBruteForce(grids, k, 4, &stats);
    EXPECT_GT(stats.overfull, 0u) << "k " << k;
  }
}

// Queries of a huge form are turned one turn at a time: the same hits and
// alignments as the comparison with every form, relatives turned and
// shifted among them.
TEST(NearIndex, HugeFormsFindWhatComparingEveryPairFinds) {
  std::mt19937 random(36);
  std::vector<NearGrid> grids;
  for (int b = 0; b < 2; ++b) {
    NearGrid base;
    base.width = 261 - b;
    base.height = 257;
    for (int32_t i = 0; i < base.width * base.height; ++i) base.cells.push_back(RandomKind(random));
    grids.push_back(base);
    for (int i = 0; i < 6; ++i) grids.push_back(Relative(base, random));
  }
  for (int i = 0; i < 20; ++i) grids.push_back(RandomGrid(random, 4));  // small ones beside
  for (int32_t k : {1, 3}) ExpectIndexAgreesWithBruteForce(grids, k, 2, nullptr);
}

TEST(NearClassKeys, ShiftKeepsKeysAndAnEmptyClassIsCounted) {
  NearGrid g;
  g.width = 3;
  g.height = 2;
  g.cells = {kFormFloor, kFormBox, kFormWall, kFormGoal, kFormFloor, kFormFloor};
  NearGrid shifted;  // the same squares one column and one row further
  shifted.width = 4;
  shifted.height = 3;
  shifted.cells.assign(12, kFormWall);
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t c = 0; c < 3; ++c) shifted.cells[(r + 1) * 4 + c + 1] = g.At(r, c);
  }
  uint64_t keys[9], moved[9];
  int32_t first[9], movedFirst[9];
  EXPECT_EQ(ClassKeys(g, 2, keys, first), 0);
  EXPECT_EQ(ClassKeys(shifted, 2, moved, movedFirst), 0);
  // Row plus column grows by two: class j becomes class (j + 2) mod 3.
  for (int32_t j = 0; j < 3; ++j) EXPECT_EQ(keys[j], moved[(j + 2) % 3]);
  EXPECT_EQ(ClassKeys(g, 8, keys, first), 5);  // 4 diagonals hold squares
}
