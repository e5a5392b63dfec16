// Time of one normal form: a typical 20 x 20 level and a 100 x 100 one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/normal_form.h"
#include "analysis/test_level.h"

namespace {

const std::vector<std::string> kTypical = {
    "    #####           ", "    #   #           ",  "    #$  #           ", "  ###  $##          ",
    "  #  $ $ #          ", "### # ## #   ###### ",  "#   # ## #####  ..# ", "# $  $          ..# ",
    "##### ### #@##  ..# ", "    #     #########  ", "    #######         ", "  ####    ####      ",
    "  #  #### #  #      ", "  # $   # #$ #      ",  "  #   $   #  ###    ", "  ## ###    .  #    ",
    "   #   ###### .#    ", "   #  .        #    ",  "   #############    ", "                    ",
};

// A large closed level: a grid of rooms joined by doors, boxes and goals
// spread over it, the man in the middle.
std::vector<std::string> LargeLevel(int size) {
  std::vector<std::string> rows(size, std::string(size, ' '));
  for (int r = 0; r < size; ++r) {
    for (int c = 0; c < size; ++c) {
      const bool edge = r == 0 || c == 0 || r == size - 1 || c == size - 1;
      const bool wall = (r % 7 == 0 && c % 5 != 2) || (c % 9 == 0 && r % 4 != 3);
      if (edge || wall) rows[r][c] = '#';
      if (rows[r][c] == ' ' && (r * 31 + c * 17) % 53 == 0) rows[r][c] = '$';
      if (rows[r][c] == ' ' && (r * 13 + c * 29) % 59 == 0) rows[r][c] = '.';
    }
  }
  rows[size / 2 + 1][size / 2 + 1] = '@';
  return rows;
}

void Normalize(benchmark::State& state, const std::vector<std::string>& rows) {
  std::unique_ptr<c_SokobanLevel> level = MakeLevel(rows);
  if (!level) {
    state.SkipWithError("bad drawing");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildNormalForm(*level));
    benchmark::DoNotOptimize(level->normSize);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NormalForm20x20(benchmark::State& state) {
  std::vector<std::string> rows = kTypical;
  for (std::string& row : rows) row.resize(20, ' ');
  Normalize(state, rows);
}
BENCHMARK(BM_NormalForm20x20);

void BM_NormalForm100x100(benchmark::State& state) {
  Normalize(state, LargeLevel(100));
}
BENCHMARK(BM_NormalForm100x100);

}  // namespace
