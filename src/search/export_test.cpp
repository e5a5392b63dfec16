#include "search/export.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "collection/collection_reader.h"
#include "foundation/testing/failing_file_stream.h"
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
  // A -l export to a fresh out.txt in the folder, whose files are the run's
  // folder files.
  void StartDuplicateExport() {
    std::remove((folder_ + "/out.txt").c_str());
    ctx.settings.collectionFolder.Assign(folder_.c_str());
    ctx.settings.exportMode = ExportMode::kDuplicates;
    ctx.messages = &messages_;
    ctx.exportTarget.writer.reset(new ExportWriter((folder_ + "/out.txt").c_str(), messages_));
  }
  // A -u/-U export (mode, form) of every level of collection, read from
  // path, to a fresh out.txt through stream (null: the file's own); gives
  // what went to standard error.
  std::string ExportEveryLevel(const Collection& collection, const std::string& path,
                               ExportMode mode, ExportFormat form, FileStream* stream) {
    ctx.settings.exportMode = mode;
    ctx.settings.exportFormat = form;
    ctx.inputFailures = 0;
    std::remove((folder_ + "/out.txt").c_str());
    ctx.exportTarget.writer.reset(new ExportWriter((folder_ + "/out.txt").c_str(), messages_));
    ctx.exportTarget.source.UseStream(stream);
    ctx.exportTarget.source.Close();
    const FileRecord file{path.c_str(), "a.txt"};
    testing::internal::CaptureStderr();
    for (int32_t i = 0; i < static_cast<int32_t>(collection.LevelCount()); ++i) {
      std::unique_ptr<LevelEntry> e(MakeEntry("x"));
      e->firstLine = collection.LevelAt(i)->firstLine;
      e->lastLine = collection.LevelAt(i)->lastLine;
      ExportUnique(ctx, *e, i, collection, file);
    }
    out.Flush();
    const std::string err = testing::internal::GetCapturedStderr();
    ctx.exportTarget.source.Close();
    ctx.exportTarget.source.UseStream(nullptr);
    ctx.exportTarget.writer.reset();
    return err;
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

// Reads the folder file at folder/name as the folder pass does, for -l.
void NoteFolderFile(RunContext& ctx, const std::string& folder, const char* name) {
  Collection collection;
  ASSERT_EQ(ReadCollection(collection, (folder + "/" + name).c_str()), 0);
  NoteFolderLevels(ctx, name, collection);
}

// -l copies the candidate's lines from the folder in the order the pairs
// came, each file read once, then labels them with the level that matched;
// a source whose path names no file leaves label and line ends.
TEST_F(ExportTest, DuplicateExportCopiesAndLabels) {
  Write(folder_ + "/a.txt", "title\n#####\n#@$.#\n#####\nend\n");
  Write(folder_ + "/b.txt", "######\n#@$ .#\n######\n");
  StartDuplicateExport();
  ASSERT_TRUE(ctx.exportTarget.writer->Ready());
  NoteFolderFile(ctx, folder_, "a.txt");
  NoteFolderFile(ctx, folder_, "b.txt");
  auto entry = [](const char* name, int32_t first, int32_t last) {
    std::unique_ptr<LevelEntry> e(MakeEntry("x", 1, 1, 1));
    e->number = 1;
    e->firstLine = first;
    e->lastLine = last;
    e->collectionName.Assign(name);
    return e;
  };
  std::unique_ptr<LevelEntry> a = entry("a.txt", 2, 4);
  std::unique_ptr<LevelEntry> b = entry("b.txt", 1, 3);
  std::unique_ptr<LevelEntry> gone = entry("gone.txt", 1, 3);
  std::unique_ptr<LevelEntry> e(MakeEntry("x"));
  e->firstLine = 40;
  e->lastLine = 48;
  ExportDuplicate(ctx, *a, *e, 6);
  ExportDuplicate(ctx, *b, *e, 7);
  ExportDuplicate(ctx, *gone, *e, 8);
  ExportDuplicate(ctx, *a, *e, 9);
  EXPECT_EQ(FinishExport(ctx, 3), 0u);  // the three files read on three threads
  ctx.exportTarget.writer.reset();
  EXPECT_EQ(Contents(folder_ + "/out.txt"),
            "#####\r\n#@$.#\r\n#####\r\na.txt 7 (40 -48)\r\n\r\n"
            "######\r\n#@$ .#\r\n######\r\nb.txt 8 (40 -48)\r\n\r\n"
            "gone.txt 9 (40 -48)\r\n\r\n"
            "#####\r\n#@$.#\r\n#####\r\na.txt 10 (40 -48)\r\n\r\n");
  std::remove((folder_ + "/b.txt").c_str());
}

// However the copies alternate between folder files and run backwards in
// each, every file is opened once for its levels and once for its lines,
// and no line is read twice: a copy that read its file again for each
// switch would read about copies x lines.
TEST_F(ExportTest, DuplicateExportReadsEachLineOnceWhateverTheOrder) {
  const int n = 300;
  std::string file[2];
  for (int f = 0; f < 2; ++f) {
    for (int i = 0; i < n; ++i) {
      const std::string wall(static_cast<size_t>(5 + (i + f) % 11), '#');
      file[f] += "; level " + std::to_string(i) + "\n" + wall + "\n#@$." +
                 std::string(wall.size() - 5, ' ') + "#\n" + wall + "\n\n";
    }
  }
  Write(folder_ + "/a.txt", file[0]);
  Write(folder_ + "/b.txt", file[1]);
  StartDuplicateExport();
  NoteFolderFile(ctx, folder_, "a.txt");
  NoteFolderFile(ctx, folder_, "b.txt");
  std::unique_ptr<LevelEntry> e(MakeEntry("x"));
  e->firstLine = 7;
  e->lastLine = 9;
  std::string expected;
  int32_t pair = 0;
  // Level i's rows are lines 5i + 2 .. 5i + 4; the last level twice.
  for (int k = 0; k <= 2 * n; ++k) {
    const int i = k == 2 * n ? n - 1 : n - 1 - k / 2;
    const int f = k % 2;
    std::unique_ptr<LevelEntry> copy(MakeEntry("x", 1, 1, 1));
    copy->number = i + 1;
    copy->firstLine = 5 * i + 2;
    copy->lastLine = 5 * i + 4;
    copy->collectionName.Assign(f == 0 ? "a.txt" : "b.txt");
    ExportDuplicate(ctx, *copy, *e, pair++);
    std::string rows = file[f].substr(file[f].find("; level " + std::to_string(i) + "\n"));
    rows = rows.substr(rows.find('\n') + 1);
    rows = rows.substr(0, rows.find("\n\n") + 1);
    for (size_t at; (at = rows.find("#\n")) != std::string::npos;) rows.replace(at, 2, "#\r\n");
    expected += rows + (f == 0 ? "a.txt " : "b.txt ") + std::to_string(pair) + " (7 -9)\r\n\r\n";
  }
  EXPECT_EQ(FinishExport(ctx, 4), 0u);
  ctx.exportTarget.writer.reset();
  EXPECT_EQ(Contents(folder_ + "/out.txt"), expected);
  const DuplicateCopies::Cost cost = ctx.exportTarget.duplicates.LastCost();
  EXPECT_EQ(cost.opens, 4u);
  EXPECT_LE(cost.lines, 2u * 5 * n);
  std::remove((folder_ + "/b.txt").c_str());
}

// A folder file changed after the folder pass read it: a copy whose level
// is no longer there as read is left out, label too, and reported; a file
// rewritten with the same level at the same lines still gives its copy.
TEST_F(ExportTest, DuplicateExportLeavesOutLevelsOfAChangedFile) {
  const std::string before = "title\n#####\n#@$.#\n#####\nend\n";
  struct Case {
    const char* what;
    std::string after;
    bool copied;
  } cases[] = {
      {"unchanged", before, true},
      {"text around it changed", "other title\n#####\n#@$.#\n#####\nother end\nmore\n", true},
      {"another level there", "title\n#####\n#@*.#\n#####\nend\n", false},
      {"moved down a line", "\ntitle\n#####\n#@$.#\n#####\nend\n", false},
      {"level gone", "title\nend\n", false},
  };
  for (const Case& c : cases) {
    Write(folder_ + "/a.txt", before);
    StartDuplicateExport();
    NoteFolderFile(ctx, folder_, "a.txt");
    std::unique_ptr<LevelEntry> a(MakeEntry("x", 1, 1, 1));
    a->number = 1;
    a->firstLine = 2;
    a->lastLine = 4;
    a->collectionName.Assign("a.txt");
    std::unique_ptr<LevelEntry> e(MakeEntry("x"));
    e->firstLine = 5;
    e->lastLine = 7;
    ExportDuplicate(ctx, *a, *e, 0);
    Write(folder_ + "/a.txt", c.after);
    testing::internal::CaptureStderr();
    const uint32_t leftOut = FinishExport(ctx);
    out.Flush();
    const std::string err = testing::internal::GetCapturedStderr();
    ctx.exportTarget.writer.reset();
    if (c.copied) {
      EXPECT_EQ(leftOut, 0u) << c.what;
      EXPECT_EQ(err, "") << c.what;
      EXPECT_EQ(Contents(folder_ + "/out.txt"), "#####\r\n#@$.#\r\n#####\r\na.txt 1 (5 -7)\r\n\r\n")
          << c.what;
    } else {
      EXPECT_EQ(leftOut, 1u) << c.what;
      EXPECT_EQ(err, "Can not copy level 1 of <" + folder_ + "/a.txt>: the file changed\n")
          << c.what;
      EXPECT_EQ(Contents(folder_ + "/out.txt"), "") << c.what;
    }
  }
}

// A folder file whose reading fails at the end of the run: a read of its
// levels that fails gives all its copies as labels only; a read of its lines
// that fails, the copies from the failure on. Each is reported; no level is
// written in part.
TEST_F(ExportTest, DuplicateExportLeavesOutLevelsItCannotRead) {
  const std::string text =
      "#####\n#@$.#\n#####\n\n######\n#@$ .#\n######\n\n#######\n#@$  .#\n#######\n";
  const int64_t inThird = static_cast<int64_t>(text.find("#@$  .#"));
  const std::string label[] = {"", "a.txt 1 (5 -7)\r\n\r\n", "a.txt 2 (5 -7)\r\n\r\n",
                               "a.txt 3 (5 -7)\r\n\r\n"};
  const std::string first = "#####\r\n#@$.#\r\n#####\r\n" + label[1];
  const std::string second = "######\r\n#@$ .#\r\n######\r\n" + label[2];
  struct Case {
    const char* what;
    int sound;  // streams made before the failing ones: 0 the levels', 1 the lines'
    std::vector<int> leftOut;
    std::string exported;
  } cases[] = {
      {"the levels cannot be read", 0, {1, 2, 3}, label[1] + label[2] + label[3]},
      {"the lines cannot be read", 1, {3}, first + second + label[3]},
  };
  for (const Case& c : cases) {
    Write(folder_ + "/a.txt", text);
    StartDuplicateExport();
    NoteFolderFile(ctx, folder_, "a.txt");
    FailingFileStreams streams(inThird, c.sound);
    ctx.exportTarget.duplicates.UseStreams(&streams);
    std::unique_ptr<LevelEntry> e(MakeEntry("x"));
    e->firstLine = 5;
    e->lastLine = 7;
    for (int32_t n = 1; n <= 3; ++n) {
      std::unique_ptr<LevelEntry> a(MakeEntry("x", 1, 1, 1));
      a->number = n;
      a->firstLine = 4 * n - 3;
      a->lastLine = 4 * n - 1;
      a->collectionName.Assign("a.txt");
      ExportDuplicate(ctx, *a, *e, n - 1);
    }
    testing::internal::CaptureStderr();
    const uint32_t leftOut = FinishExport(ctx);  // one thread: levels first, then lines
    out.Flush();
    const std::string err = testing::internal::GetCapturedStderr();
    ctx.exportTarget.duplicates.UseStreams(nullptr);
    ctx.exportTarget.writer.reset();
    std::string expectedErr;
    for (int n : c.leftOut) {
      expectedErr += "Can not copy level " + std::to_string(n) + " of <" + folder_ +
                     "/a.txt>: Input/output error\n";
    }
    EXPECT_EQ(leftOut, c.leftOut.size()) << c.what;
    EXPECT_EQ(err, expectedErr) << c.what;
    EXPECT_EQ(Contents(folder_ + "/out.txt"), c.exported) << c.what;
  }
}

// -u and -U copy a file's unique levels as they are found: a read of the
// file that fails keeps the lines of the level it falls in and of every
// later one out (their line ends stay), each reported, an input failure;
// the levels before it are whole. -U in RLE leaves out a level whose text
// before it cannot be read.
TEST_F(ExportTest, UniqueExportLeavesOutLevelsItCannotRead) {
  const std::string text =
      "one\n#####\n#@$.#\n#####\n\ntwo\n######\n#@$ .#\n######\n\nthree\n"
      "#######\n#@$  .#\n#######\n";
  const int64_t inSecond = static_cast<int64_t>(text.find("#@$ .#"));
  const int64_t inThirdTitle = static_cast<int64_t>(text.find("hree"));
  // -u: each level with the text up to the next one, then two line ends.
  const std::string one = "#####\r\n#@$.#\r\n#####\r\n\r\ntwo\r\n\r\n\r\n";
  const std::string two = "######\r\n#@$ .#\r\n######\r\n\r\nthree\r\n\r\n\r\n";
  const std::string three = "#######\r\n#@$  .#\r\n#######\r\n\r\n\r\n";
  struct Case {
    const char* what;
    ExportFormat form;
    ExportMode mode;
    int64_t failAt;
    std::string exported;
    std::vector<int> leftOut;
  } cases[] = {
      {"-u, all read", ExportFormat::kPlain, ExportMode::kUnique, INT64_MAX, one + two + three, {}},
      {"-u, a read fails in level 2",
       ExportFormat::kPlain,
       ExportMode::kUnique,
       inSecond,
       one + "\r\n\r\n\r\n\r\n",
       {2, 3}},
      {"-U in RLE, a read fails in the text before level 3",
       ExportFormat::kRle,
       ExportMode::kUniqueWithText,
       inThirdTitle,
       "; one\r\n5#|#@$.#|5#\r\nTitle: one\r\n\r\n; two\r\n6#|#@$-.#|6#\r\nTitle: two\r\n\r\n",
       {3}},
  };
  const std::string path = folder_ + "/a.txt";
  Write(path, text);
  for (const Case& c : cases) {
    ReadFormats formats;
    formats.keepDrawings = c.form != ExportFormat::kPlain;
    Collection collection;
    ASSERT_EQ(ReadCollection(collection, path.c_str(), formats), 0);
    ASSERT_EQ(collection.LevelCount(), 3u);
    FailingFileStream failing(c.failAt);
    const std::string err = ExportEveryLevel(collection, path, c.mode, c.form, &failing);
    std::string expectedErr;
    for (int n : c.leftOut) {
      expectedErr +=
          "Can not copy level " + std::to_string(n) + " of <" + path + ">: Input/output error\n";
    }
    EXPECT_EQ(err, expectedErr) << c.what;
    EXPECT_EQ(ctx.inputFailures, c.leftOut.size()) << c.what;
    EXPECT_EQ(Contents(folder_ + "/out.txt"), c.exported) << c.what;
  }
}

// -u copies the last level of a file to the file's end: a file cut inside
// that level's lines since it was read gives the level's line ends only,
// reported as changed; a file that lost only what came after it is copied.
TEST_F(ExportTest, UniqueExportLeavesOutALastLevelCutSinceRead) {
  const std::string head = "one\n#####\n#@$.#\n#####\n\ntwo\n######\n#@$ .#\n######\n\n";
  const std::string last = "#######\n#@$  .#\n#######\n";
  const std::string one = "#####\r\n#@$.#\r\n#####\r\n\r\ntwo\r\n\r\n\r\n";
  const std::string two = "######\r\n#@$ .#\r\n######\r\n\r\n\r\n\r\n";
  struct Case {
    const char* what;
    std::string now;  // the file's text at the export
    std::string exported;
    bool leftOut;
  } cases[] = {
      {"unchanged", head + last + "\nend\n",
       one + two + "#######\r\n#@$  .#\r\n#######\r\n\r\nend\r\n\r\n\r\n", false},
      {"the text after it cut", head + last,
       one + two + "#######\r\n#@$  .#\r\n#######\r\n\r\n\r\n", false},
      {"its last row cut", head + last.substr(0, 16), one + two + "\r\n\r\n", true},
  };
  const std::string path = folder_ + "/a.txt";
  for (const Case& c : cases) {
    Write(path, head + last + "\nend\n");
    Collection collection;
    ASSERT_EQ(ReadCollection(collection, path.c_str()), 0);
    ASSERT_EQ(collection.LevelCount(), 3u);
    Write(path, c.now);
    const std::string err =
        ExportEveryLevel(collection, path, ExportMode::kUnique, ExportFormat::kPlain, nullptr);
    EXPECT_EQ(err, c.leftOut ? "Can not copy level 3 of <" + path + ">: the file changed\n" : "")
        << c.what;
    EXPECT_EQ(ctx.inputFailures, c.leftOut ? 1u : 0u) << c.what;
    EXPECT_EQ(Contents(folder_ + "/out.txt"), c.exported) << c.what;
  }
}

}  // namespace
