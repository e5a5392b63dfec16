// Time of the level codes of one typical 20 x 20 level: the project's ids
// with and without building the default normal form, the community's codes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/level_ids.h"
#include "analysis/normal_form.h"
#include "analysis/scse_ids.h"
#include "collection/testing/test_support.h"
#include "typical_level.h"

namespace {

std::unique_ptr<Level> Typical() {
  return MakeLevel(TypicalLevelRows());
}

void BM_ComputeLevelIds(benchmark::State& state) {
  std::unique_ptr<Level> level = Typical();
  Analysis a;
  LevelIds ids;
  for (auto _ : state) benchmark::DoNotOptimize(ComputeLevelIds(a, *level, ids));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeLevelIds);

// The ids of a form already built, as a run in the default mode has it.
void BM_IdsOfForm(benchmark::State& state) {
  std::unique_ptr<Level> level = Typical();
  Analysis a;
  const NormalForm form = Analyze(*level, AnalysisMode{}, a);
  LevelIds ids;
  for (auto _ : state) benchmark::DoNotOptimize(IdsOfForm(a.ids, FormOfForm(form), ids));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdsOfForm);

void BM_ComputeScseIds(benchmark::State& state) {
  std::unique_ptr<Level> level = Typical();
  IdBuffers buffers;
  ScseIds ids;
  for (auto _ : state) benchmark::DoNotOptimize(ComputeScseIds(buffers, *level, ids));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeScseIds);

}  // namespace
