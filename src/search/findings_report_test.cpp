#include "search/findings_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "collection/testing/build_level_text.h"
#include "search/json_report.h"
#include "search/level_verdict.h"
#include "search/tsv_report.h"
#include "search/turn_forms.h"

namespace {

std::string ReadAll(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  return text;
}

// A file of levels as the level search reports them: each level's record
// (with the pieces of its line made ahead, or with a job to identify it),
// then its pairs, or its unique verdict.
struct Levels {
  std::vector<std::unique_ptr<Level>> levels;
  std::vector<TurnForms> forms;
  std::vector<std::vector<uint8_t>> stores;
  std::vector<IdJob> jobs;

  explicit Levels(LineFormat format) {
    const std::vector<std::vector<std::string>> drawn = {
        {"#####", "#@$.#", "#####"},
        {"######", "#@ $.#", "# $. #", "######"},
        {"######", "#@$$.#", "######"},  // boxes and goals differ
    };
    FormMaker maker;
    for (size_t k = 0; k < 60; ++k) {
      levels.push_back(BuildRows(drawn[k % drawn.size()]));
      forms.emplace_back();
      stores.emplace_back();
      maker.Make(FormSettings{CheckMode::kDefault, StripMode::kNone, false, true, format},
                 *levels.back(), forms.back(), stores.back());
      jobs.emplace_back();
      TakeDrawnLevel(*levels.back(), jobs.back());
    }
  }

  // Level k with 0, a few or many pairs; made: its line's pieces made ahead
  // (else its job), or, for every seventh level, never.
  void Send(ReportSink& sink, const FileRecord& file, bool made) const {
    for (size_t k = 0; k < levels.size(); ++k) {
      const Level& level = *levels[k];
      const TurnForm& main = forms[k].main;
      const LevelProblem problem = JudgeLevel(main.counts);
      LevelRecord record =
          RecordOfLevel(file, level, nullptr, nullptr, int32_t(k) + 1, main.counts, problem);
      if (made && k % 7 != 2) {  // the last level too
        record.madeIdentity = &forms[k].identity;
        record.madeStore = stores[k].data();
        record.linePieces = &forms[k].line;
      } else {
        record.idJob = &jobs[k];
      }
      sink.OnLevelJudged(record);
      const size_t pairs = k % 5 == 1 ? 40 : k % 3;  // many (-*), or few
      for (size_t p = 0; p < pairs && k > 0; ++p) {
        PairRecord pair{};
        pair.file = &file;
        pair.number = int32_t(k) + 1;
        pair.listed = true;
        pair.markText = p % 2 == 0 ? "==" : "~=";
        pair.candidateName = p % 4 == 0 ? nullptr : "other.txt";
        pair.candidateNumber = int32_t(p) + 1;
        pair.transform = kId;
        sink.OnPair(pair);
      }
      if (pairs == 0 || k == 0) sink.OnUnique(UniqueRecord{&file, int32_t(k) + 1, 0, 0, 0, true});
    }
  }

  // What the read-ahead may do with a file's memory once its levels are
  // through: its stores hold anything.
  void Scribble() {
    for (std::vector<uint8_t>& store : stores) std::fill(store.begin(), store.end(), uint8_t{'x'});
  }
};

// The report's lines are the same whether each level's line is composed
// from pieces made ahead (written at once, or queued behind a level still
// to identify) or rendered from its computed identity, at one job or
// several, whatever its pairs; the pieces are read in the file's memory,
// which may change once the file's levels are through.
TEST(FindingsReport, LinesFromPiecesAreTheLinesRenderedFromIdentities) {
  for (const LineFormat format : {LineFormat::kJson, LineFormat::kTsv}) {
    std::string want;
    for (const bool made : {false, true}) {
      for (const int jobs : {1, 4}) {
        Levels levels(format);
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        {
          ReportOut out(file, file);
          ReportOut messages(file, file);
          char program[] = "sokotwin";
          char* argv[] = {program};
          std::unique_ptr<FindingsReport> report;
          if (format == LineFormat::kJson) {
            report = std::make_unique<JsonReport>(out, messages, jobs, 1, argv, "0");
          } else {
            report = std::make_unique<TsvReport>(out, messages, jobs);
          }
          for (const char* name : {"Collections/other.txt", "Collections/a \"b\".txt"}) {
            FileRecord f{name, name + 12, false};
            report->OnFileStart(f);
            if (name[12] == 'a') {
              levels.Send(*report, f, made);
              report->OnFileLevelsEnd(f);
              levels.Scribble();
            }
            f.levels = 60;
            report->OnFileRead(f);
          }
        }
        const std::string got = ReadAll(file);
        std::fclose(file);
        if (want.empty()) {
          want = got;
          EXPECT_GT(want.size(), 60 * 100u);
        } else {
          EXPECT_EQ(got, want) << (made ? "made ahead" : "computed") << ", " << jobs << " jobs";
        }
      }
    }
  }
}

}  // namespace
