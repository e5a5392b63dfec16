#include "app/entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "collection/testing/test_support.h"

namespace {

// RunInterleaved puts both streams into out and leaves err empty; its status is -1 when no
// temporary file could be opened.
struct RunOutput {
  int status;
  std::string out;
  std::string err;
};

// Runs the program in-process on args (the program name is added).
RunOutput RunProgram(std::vector<std::string> args) {
  // The argument loops of the program start at index 1, so without a name in front the first real
  // argument would be skipped. The insertion must precede the pointer list below, because it moves
  // the strings.
  args.insert(args.begin(), "sokotwin");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = RunMain(static_cast<int>(argv.size()), argv.data());
  std::string out = testing::internal::GetCapturedStdout();
  return {status, out, testing::internal::GetCapturedStderr()};
}

// A closed room with one man, one box and one goal.
const char kRoom[] = "#####\n#   #\n# $ #\n# .@#\n#####\n";

// A run leaves nothing behind: settings, counters, registries and the export
// writer of one run must not change the report of the next.
TEST(RunMain, RunsAgainInOneProcessWithTheSameResult) {
  TestTempDir dir;
  mkdir((dir / "Collections").c_str(), 0777);
  // The reference file holds the same room twice, so the folder already has a duplicate in itself,
  // and x.txt repeats it once more.
  dir.Write("Collections/a.txt", std::string(kRoom) + "\n" + kRoom);
  std::string path = dir.Write("x.txt", kRoom);
  std::vector<std::string> plain = {"-c", "-c" + (dir / "Collections"), path};
  // Changes as many settings as one run can take. The dump option -n acts by position in the
  // second pass, so it has to stand before the path.
  std::vector<std::string> busy = {
      "-C", "-m", "-0", "-=", "-T2", "-f", "-$1", "-c" + (dir / "Collections"), "-n", path};
  RunOutput first = RunProgram(plain);
  RunOutput other = RunProgram(busy);
  RunOutput again = RunProgram(plain);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(other.status, 0);
  // Guards the test itself: if both option sets gave the same report, the equalities below would
  // prove little about leftover settings.
  EXPECT_NE(first.out, other.out);
  EXPECT_EQ(again.status, first.status);
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.err, first.err);

  std::string exportPath = dir / "out.txt";
  // "-c!" skips the folder pass, so the export depends on x.txt alone.
  RunOutput exporting = RunProgram({"-c!", "-u" + exportPath, path});
  EXPECT_EQ(exporting.status, 0);
  // The export ends its lines with CR LF, though the input has bare LF, and two empty lines follow
  // the level.
  EXPECT_EQ(TestTempDir::Read(exportPath), "#####\r\n#   #\r\n# $ #\r\n# .@#\r\n#####\r\n\r\n\r\n");
  // The export file now holds data: the next run refuses it and reads nothing.
  RunOutput refused = RunProgram({"-c!", "-u" + exportPath, path});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Can not create <" + exportPath + ">!\nsokotwin: " + exportPath +
                             ": file exists and is not empty\n");
  // A refused run returns before either pass, and it too must leave the next run unchanged.
  EXPECT_EQ(RunProgram(plain).out, first.out);
}

// One report stream (standard output and standard error into one file, as
// 2>&1 gives them) of an in-process run; DIR stands for the folder.
RunOutput RunInterleaved(const TestTempDir& dir, std::vector<std::string> args,
                         TerminalStreams terminals = {}) {
  args.insert(args.begin(), "sokotwin");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  FILE* both = std::tmpfile();
  if (both == nullptr) return {-1, "", ""};
  int status = 0;
  {
    ReportOut out(both, both);
    status =
        RunProgram(static_cast<int>(argv.size()), argv.data(), ReportFormat::kText, out, terminals);
  }
  std::rewind(both);
  std::string text;
  for (int c = std::fgetc(both); c != EOF; c = std::fgetc(both)) text += static_cast<char>(c);
  std::fclose(both);
  for (size_t at = text.find(dir.path()); at != std::string::npos; at = text.find(dir.path())) {
    text.replace(at, dir.path().size(), "DIR");
  }
  return {status, text, ""};
}

// Two runs with different settings, each twice, in one process: every run
// gives what the program gives in a process of its own (the expected
// texts), with its lines of both streams in the same order.
TEST(RunMain, RunsWithOtherSettingsInOneProcessGiveWhatSeparateProcessesGive) {
  TestTempDir dir;
  mkdir((dir / "Collections").c_str(), 0777);
  dir.Write("Collections/a.txt",
            "#####\n#   #\n# $ #\n# .@#\n#####\n\n######\n#@$. #\n######\n\n#####\n#@$.#\n#####\n");
  // Levels 1 and 2 are mirror images of levels 1 and 3 of a.txt, so both are expected as
  // duplicates. Level 3 has no man: it gets its own line but is left out of the total, which is
  // therefore 2.
  const std::string x = dir.Write(
      "x.txt", "#####\n#   #\n# $ #\n#@. #\n#####\n\n#####\n#.$@#\n#####\n\n####\n#  #\n####\n");
  const std::string folder = "-c" + (dir / "Collections");
  const std::vector<std::string> plain = {"-c", folder, x};
  const std::vector<std::string> groups = {"-C", "-m", "-f", "-0", folder, "-*", x};
  // A folder file is read as DIR/Collections\a.txt but matched as a.txt, because DisplayName cuts
  // a folder-pass path after its first backslash. The second-pass path keeps its full form.
  const std::string plainText =
      "sokotwin - duplicate finder for Sokoban level collections\n"
      "version 1.0.0 (build 1)\n"
      "Processing DIR/Collections\n"
      "Processing DIR/Collections\\*.*\n"
      "Reading DIR/Collections\\a.txt (3 levels)\n"
      "  ***    1 (    1 -    5) is unique\n"
      "!!! Invalid level 2 (balls 0 != targets 1) lines 7 - 9\n"
      "  ***    2 (    7 -    9) is unique\n"
      "  ***    3 (   11 -   13) is unique\n"
      "-------\n"
      "\n"
      "Total number of levels: 3\n"
      "Processing DIR/x.txt\n"
      "Reading DIR/x.txt (3 levels)\n"
      "dup(1)         1 (    1 -    5) ==     1 (    1 -    5) from a.txt\n"
      "dup(2)         2 (    7 -    9) ==     3 (   11 -   13) from a.txt\n"
      "!!! Invalid level 3 (no person) lines 11 - 13\n"
      "\n"
      "Total number of levels in DIR/x.txt: 2\n"
      "      levels without man:      1\n"
      "Total number of unique levels: 0\n"
      "Total number of duplicate levels: 2\n";
  const std::string groupsText =
      "sokotwin - duplicate finder for Sokoban level collections\n"
      "version 1.0.0 (build 1)\n"
      "Processing DIR/Collections\n"
      "Processing DIR/Collections\\*.*\n"
      "Reading DIR/Collections\\a.txt (3 levels)\n"
      "!!! Invalid level 2 (balls 0 != targets 1) lines 7 - 9\n"
      "-------\n"
      "\n"
      "  *****    2 (    7 -    9) (free 1) from a.txt\n"
      "     ##    3 (   11 -   13) from a.txt\n"
      "\n"
      "Total number of levels: 3\n"
      "Total number of unique levels: 2\n"
      "Total number of duplicate levels: 1\n"
      "Total number of duplicate groups: 1\n"
      "Processing DIR/x.txt\n"
      "Reading DIR/x.txt (3 levels)\n"
      "dup(1)         1 (    1 -    5) (free 1) ==     1 (    1 -    5) from a.txt\n"
      "dup(2)         2 (    7 -    9) (free 1) ==     3 (   11 -   13) from a.txt\n"
      "!!! Invalid level 3 (no person) lines 11 - 13\n"
      "\n"
      "Total number of levels in DIR/x.txt: 2\n"
      "      levels without man:      1\n"
      "Total number of unique levels: 0\n"
      "Total number of duplicate levels: 2\n";
  // The second round runs plain after groups, so leftovers are caught in both directions.
  for (int round = 0; round < 2; ++round) {
    const RunOutput first = RunInterleaved(dir, plain);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, plainText) << "round " << round;
    const RunOutput second = RunInterleaved(dir, groups);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, groupsText) << "round " << round;
  }
}

// Reads a whole stdio file back from its start.
std::string Contents(FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

// Every line of the report, the -d/-n dumps and the reader's control-character
// reports included, goes through the run's writer; when it fails, the run
// ends with status 2 and one message, the last line of its error stream.
TEST(RunProgram, EveryOutputLineGoesThroughTheWriterWhoseFailureEndsTheRun) {
  TestTempDir dir;
  std::string path = dir.Write("x.txt", "\x01\n#######\n#@ $ .#\n# #####\n# #\n###\n");
  std::vector<std::string> args = {"sokotwin", "-c!", "-d", "-n", path, path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  testing::internal::CaptureStdout();
  {
    ReportOut writer(out, err);
    EXPECT_EQ(RunProgram(static_cast<int>(argv.size()), argv.data(), ReportFormat::kText, writer),
              0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const std::string report = Contents(out);
  EXPECT_NE(report.find("binary content ( 0x 1 < 0x20 )"), std::string::npos) << report;
  EXPECT_NE(report.find("Cleaned level 1 (2 - 6)"), std::string::npos) << report;
  EXPECT_NE(report.find("Normalized level 1 (2 - 6)"), std::string::npos) << report;

  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::rewind(err);
  {
    ReportOut writer(full, err);
    EXPECT_EQ(RunProgram(static_cast<int>(argv.size()), argv.data(), ReportFormat::kText, writer),
              2);
  }
  const std::string errors = Contents(err);
  const std::string message = "sokotwin: standard output: No space left on device\n";
  ASSERT_GE(errors.size(), message.size());
  EXPECT_EQ(errors.substr(errors.size() - message.size()), message);
  EXPECT_EQ(errors.find(message), errors.size() - message.size());  // once
  std::fclose(full);
  std::fclose(out);
  std::fclose(err);
}

// The fault of a malformed SLC file is printed once its reading line is
// complete, never inside it (the two streams share a terminal).
TEST(RunProgram, XmlFaultFollowsTheReadingLine) {
  TestTempDir dir;
  dir.Write("broken.slc",
            "<SokobanLevels><LevelCollection>\n"
            "<Level Id=\"a\"><L>#####</L><L>#@$.#</L><L>#####</L></Level>\n<Level>\n");
  RunOutput run = RunInterleaved(dir, {"-c!", dir / "broken.slc"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Reading DIR/broken.slc (1 levels)\n"
                         "  ***** XML error in file DIR/broken.slc at line 4: no element found\n"),
            std::string::npos)
      << run.out;
}

// On a terminal the control characters of names show as '?', on both
// streams; redirected, the names stay byte-exact.
TEST(RunProgram, NamesOnATerminalShowControlCharactersAsQuestionMarks) {
  TestTempDir dir;
  mkdir((dir / "Collections").c_str(), 0777);
  const std::string name = "a\x1b]0;x\x07\t.txt";
  dir.Write("Collections/" + name, kRoom);
  dir.Write("b\x1b[2J.txt", std::string(kRoom) + "x\x02y\n");  // a line the reader reports
  const std::vector<std::string> args = {"-c" + (dir / "Collections"), dir / "b\x1b[2J.txt"};
  RunOutput raw = RunInterleaved(dir, args);
  EXPECT_NE(raw.out.find("Reading DIR/Collections\\" + name), std::string::npos);
  EXPECT_NE(raw.out.find("from " + name + "\n"), std::string::npos);
  TerminalStreams terminals;
  terminals.out = terminals.err = true;
  RunOutput shown = RunInterleaved(dir, args, terminals);
  EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Reading DIR/Collections\\a?]0;x??.txt (1 levels)\n"),
            std::string::npos);
  EXPECT_NE(shown.out.find("from a?]0;x??.txt\n"), std::string::npos);
  EXPECT_NE(shown.out.find("Processing DIR/b?[2J.txt\n"), std::string::npos);
  EXPECT_NE(shown.out.find("Total number of levels in DIR/b?[2J.txt: 1\n"), std::string::npos);
  EXPECT_NE(shown.out.find("in file DIR/b?[2J.txt at line 6\n"), std::string::npos);
  EXPECT_NE(raw.out.find("in file DIR/b\x1b[2J.txt at line 6\n"), std::string::npos);
  // The data formats show the messages so too; the data keep every byte.
  std::vector<std::string> json = args;
  json.insert(json.begin(), "--format=json");
  RunOutput data = RunInterleaved(dir, json, terminals);
  EXPECT_NE(data.out.find("Processing DIR/b?[2J.txt\n"), std::string::npos) << data.out;
  EXPECT_NE(data.out.find("{\"type\":\"diagnostic\",\"path\":\"DIR/b\\u001b[2J.txt\""),
            std::string::npos)
      << data.out;
  EXPECT_NE(data.out.find("\"path\":\"DIR/b\\u001b[2J.txt\""), std::string::npos) << data.out;
}

}  // namespace
