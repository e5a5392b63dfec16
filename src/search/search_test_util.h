// The search tests' fixture: hand-made entries and a run context with a
// clean slate of settings, counters and registries.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "collection/testing/test_support.h"
#include "foundation/report_out.h"
#include "search/entry_builder.h"
#include "search/level_entry.h"
#include "search/level_registry.h"
#include "search/run_context.h"
#include "search/text_report.h"

// An entry whose normal form is `bytes`, width x height.
inline LevelEntry* MakeEntry(const std::string& bytes, int32_t width = 1, int32_t height = 1,
                             int32_t number = 0) {
  LevelEntry* e = new LevelEntry;
  e->normWidth = width;
  e->normHeight = height;
  std::unique_ptr<uint8_t[]> block(new uint8_t[bytes.size() + 1]);
  std::memcpy(block.get(), bytes.data(), bytes.size());
  e->SetNormForm(std::move(block), static_cast<int32_t>(bytes.size()));
  e->number = number;
  return e;
}

// A run context with default settings, zero counters and empty
// registries around each test; its records print as the text report.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clean();
    ctx.sink = &text;
    ctx.out = &out;
  }
  void TearDown() override { Clean(); }
  void Clean() {
    ctx.settings = SearchSettings{};
    ctx.counters = RunCounters{};
    ctx.exportTarget.writer.reset();
    DestroyAllRegistries(ctx.registries);
  }
  // Files e as the run would in the current pass.
  void Register(LevelEntry* e, const CountedString& name, bool examined) {
    RegisterEntry(ctx.registries, ctx.settings.secondPass, e, e != nullptr ? HashForm(e) : 0, name,
                  examined);
  }
  // The entry of a level's turn as the run builds it; its analysis stays in form.
  LevelEntry* BuildInRegistry(const Level& level, LevelTurn turn = LevelTurn::kMain) {
    form = Analyze(level, AnalysisModeOf(ctx.settings), ctx.analysis, turn);
    return BuildRegistryEntry(ctx.registries, ctx.settings.secondPass, level, form, turn);
  }
  // An entry of the default mode, owned by the caller.
  LevelEntry* BuildOwnEntry(const Level& level, LevelTurn turn = LevelTurn::kMain) {
    return BuildEntry(level, Analyze(level, AnalysisMode{}, ctx.analysis, turn), turn);
  }

  RunContext ctx;
  NormalForm form;  // the last BuildInRegistry's analysis
  ReportOut out;
  TextReport text{out, ctx.settings};
};
