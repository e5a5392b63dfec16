#include "search/export.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "search/search_test_util.h"

namespace {

class ExportTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    char pattern[] = "/tmp/sokotwin-export-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    ctx.exportTarget.writer.reset();
    for (const char* name : {"/out.txt", "/a.txt"}) std::remove((folder_ + name).c_str());
    rmdir(folder_.c_str());
    SearchTest::TearDown();
  }
  std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string folder_;
  ReportOut messages_;
};

TEST_F(ExportTest, FilterBounds) {
  struct Case {
    const char* what;
    int32_t boxesMin, boxesMax, freeMin, freeMax, rowsMin, rowsMax, colsMin, colsMax;
    bool invalid, includeInvalid, passes;
  } cases[] = {
      // The level: 3 boxes, 1 free, 4 rows, 6 columns.
      {"no bounds", -1, -1, -1, -1, 0, 0, 0, 0, false, false, true},
      {"-$3-5", 3, 5, -1, -1, 0, 0, 0, 0, false, false, true},
      {"-$4-5", 4, 5, -1, -1, 0, 0, 0, 0, false, false, false},
      {"-$-2", 0, 2, -1, -1, 0, 0, 0, 0, false, false, false},
      {"-f0 is a real bound", -1, -1, 0, 0, 0, 0, 0, 0, false, false, false},
      {"-f1-", -1, -1, 1, -1, 0, 0, 0, 0, false, false, true},
      {"-s4x6", -1, -1, -1, -1, 4, 4, 6, 6, false, false, true},
      {"-s4x7", -1, -1, -1, -1, 4, 4, 7, 7, false, false, false},
      {"-s-3", -1, -1, -1, -1, 0, 3, 0, 0, false, false, false},
      {"-sx5-", -1, -1, -1, -1, 0, 0, 5, 0, false, false, true},
      {"invalid", -1, -1, -1, -1, 0, 0, 0, 0, true, false, false},
      {"invalid with -I", -1, -1, -1, -1, 0, 0, 0, 0, true, true, true},
  };
  std::unique_ptr<Level> level = DrawLevel({
      "######",  //
      "#@*. #",  //
      "# $*.#",  //
      "######",  //
  });
  LevelCounts counts;
  counts.boxes = 3;
  counts.freeBoxes = 1;
  for (const Case& c : cases) {
    SearchSettings& s = ctx.settings;
    s.boxesMin = c.boxesMin;
    s.boxesMax = c.boxesMax;
    s.freeMin = c.freeMin;
    s.freeMax = c.freeMax;
    s.rowsMin = c.rowsMin;
    s.rowsMax = c.rowsMax;
    s.colsMin = c.colsMin;
    s.colsMax = c.colsMax;
    s.includeInvalid = c.includeInvalid;
    const LevelProblem problem = c.invalid ? LevelProblem::kNotClosed : LevelProblem::kNone;
    EXPECT_EQ(PassesExportFilter(ctx.settings, *level, counts, problem), c.passes) << c.what;
  }
}

// -l copies the candidate's lines from the folder, then labels them with the
// level that matched; a source that is gone leaves label and line ends.
TEST_F(ExportTest, DuplicateExportCopiesAndLabels) {
  Write(folder_ + "/a.txt", "title\n#####\n#@$.#\n#####\nend\n");
  ctx.settings.collectionFolder.Assign(folder_.c_str());
  ctx.exportTarget.writer.reset(new ExportWriter((folder_ + "/out.txt").c_str(), messages_));
  ASSERT_TRUE(ctx.exportTarget.writer->Ready());
  std::unique_ptr<LevelEntry> candidate(MakeEntry("x", 1, 1, 1));
  candidate->firstLine = 2;
  candidate->lastLine = 4;
  candidate->collectionName.Assign("a.txt");
  std::unique_ptr<LevelEntry> e(MakeEntry("x"));
  e->firstLine = 40;
  e->lastLine = 48;
  ExportDuplicate(ctx, *candidate, *e, 6);
  std::remove((folder_ + "/a.txt").c_str());
  ExportDuplicate(ctx, *candidate, *e, 7);
  ctx.exportTarget.writer.reset();
  EXPECT_EQ(Contents(folder_ + "/out.txt"),
            "#####\r\n#@$.#\r\n#####\r\na.txt 7 (40 -48)\r\n\r\n"
            "a.txt 8 (40 -48)\r\n\r\n");
}

}  // namespace
