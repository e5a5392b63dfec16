// Time of one normal form: a typical 20 x 20 level and a 100 x 100 one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "analysis/normal_form.h"
#include "collection/testing/test_support.h"
#include "typical_level.h"

namespace {

Analysis analysis;  // the buffers every benchmark here works in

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
  std::unique_ptr<Level> level = MakeLevel(rows);
  if (!level) {
    state.SkipWithError("bad drawing");
    return;
  }
  for (auto _ : state) {
    const NormalForm form = Analyze(*level, AnalysisMode{}, analysis);
    benchmark::DoNotOptimize(form.encoding.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NormalForm20x20(benchmark::State& state) {
  Normalize(state, TypicalLevelRows());
}
BENCHMARK(BM_NormalForm20x20);

void BM_NormalForm100x100(benchmark::State& state) {
  Normalize(state, LargeLevel(100));
}
BENCHMARK(BM_NormalForm100x100);

// A closed level of about corpus size: floor carved by a random walk inside
// a wall, boxes and goals on the floor, blank space outside.
std::vector<std::string> CarvedLevel(std::mt19937& engine) {
  auto below = [&](int n) { return static_cast<int>(engine() % static_cast<uint32_t>(n)); };
  const int w = 9 + below(8);
  const int h = 8 + below(8);
  std::vector<std::string> g(h, std::string(w, '#'));
  int r = h / 2, c = w / 2;
  for (int s = 0; s < w * h / 2; ++s) {
    g[r][c] = ' ';
    const int dir = below(4);
    const int nr = r + (dir == 2) - (dir == 3), nc = c + (dir == 0) - (dir == 1);
    if (nr >= 1 && nr <= h - 2 && nc >= 1 && nc <= w - 2) r = nr, c = nc;
  }
  g[r][c] = '@';
  for (int b = 0; b < 3 + below(4); ++b) {
    for (const char item : {'$', '.'}) {
      for (int tries = 0; tries < 50; ++tries) {
        char& cell = g[1 + below(h - 2)][1 + below(w - 2)];
        if (cell == ' ') {
          cell = item;
          break;
        }
      }
    }
  }
  // Walls that touch no floor become blank space.
  std::vector<std::string> out = g;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool touches = false;
      for (int yy = y - 1; yy <= y + 1; ++yy) {
        for (int xx = x - 1; xx <= x + 1; ++xx) {
          if (yy >= 0 && yy < h && xx >= 0 && xx < w && g[yy][xx] != '#') touches = true;
        }
      }
      if (!touches) out[y][x] = ' ';
    }
  }
  return out;
}

// A carved level made mirror-symmetric but for the man: the half with the
// man is copied onto the other one. Turned copies tie and must be told
// apart by their cells.
std::vector<std::string> SymmetricLevel(std::mt19937& engine) {
  std::vector<std::string> rows = CarvedLevel(engine);
  const size_t width = rows[0].size();
  bool manLeft = false;
  for (const std::string& row : rows) {
    const size_t at = row.find('@');
    if (at != std::string::npos) manLeft = at < width / 2;
  }
  for (std::string& row : rows) {
    for (size_t c = 0; c < width / 2; ++c) {
      char& left = row[c];
      char& right = row[width - 1 - c];
      if (manLeft) {
        right = left == '@' ? ' ' : left;
      } else {
        left = right == '@' ? ' ' : right;
      }
    }
  }
  return rows;
}

// Many different levels in turn, so no branch history carries over from
// one normal form to the next (as in a real run).
void NormalizeMany(benchmark::State& state,
                   std::vector<std::string> (*draw)(std::mt19937& engine)) {
  std::mt19937 engine(2024);
  std::vector<std::unique_ptr<Level>> levels;
  while (levels.size() < 1000) {
    std::unique_ptr<Level> level = MakeLevel(draw(engine));
    if (!level) continue;
    levels.push_back(std::move(level));
  }
  size_t next = 0;
  for (auto _ : state) {
    const Level& level = *levels[next];
    const NormalForm form = Analyze(level, AnalysisMode{}, analysis);
    benchmark::DoNotOptimize(form.encoding.data());
    next = next + 1 == levels.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NormalFormMixed(benchmark::State& state) {
  NormalizeMany(state, CarvedLevel);
}
BENCHMARK(BM_NormalFormMixed);

void BM_NormalFormSymmetric(benchmark::State& state) {
  NormalizeMany(state, SymmetricLevel);
}
BENCHMARK(BM_NormalFormSymmetric);

}  // namespace
