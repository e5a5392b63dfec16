#include "app/entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "foundation/test_temp_dir.h"

namespace {

struct RunOutput {
  int status;
  std::string out;
  std::string err;
};

// Runs the program in-process on args (the program name is added).
RunOutput RunProgram(std::vector<std::string> args) {
  args.insert(args.begin(), "sokotwin");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int status = RunMain(static_cast<int>(argv.size()), argv.data());
  std::string out = testing::internal::GetCapturedStdout();
  return {status, out, testing::internal::GetCapturedStderr()};
}

const char kRoom[] = "#####\n#   #\n# $ #\n# .@#\n#####\n";

// A run leaves nothing behind: settings, counters, registries and the export
// writer of one run must not change the report of the next.
TEST(RunMain, RunsAgainInOneProcessWithTheSameResult) {
  TestTempDir dir;
  mkdir((dir / "Collections").c_str(), 0777);
  dir.Write("Collections/a.txt", std::string(kRoom) + "\n" + kRoom);
  std::string path = dir.Write("x.txt", kRoom);
  std::vector<std::string> plain = {"-c", "-c" + (dir / "Collections"), path};
  std::vector<std::string> busy = {
      "-C", "-m", "-0", "-=", "-T2", "-f", "-$1", "-c" + (dir / "Collections"), "-n", path};
  RunOutput first = RunProgram(plain);
  RunOutput other = RunProgram(busy);
  RunOutput again = RunProgram(plain);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(other.status, 0);
  EXPECT_NE(first.out, other.out);
  EXPECT_EQ(again.status, first.status);
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.err, first.err);

  std::string exportPath = dir / "out.txt";
  RunOutput exporting = RunProgram({"-c!", "-u" + exportPath, path});
  EXPECT_EQ(exporting.status, 0);
  EXPECT_EQ(TestTempDir::Read(exportPath), "#####\r\n#   #\r\n# $ #\r\n# .@#\r\n#####\r\n\r\n\r\n");
  // The export file now holds data: the next run refuses it and reads nothing.
  RunOutput refused = RunProgram({"-c!", "-u" + exportPath, path});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "Can not create <" + exportPath + ">!\nsokotwin: " + exportPath +
                             ": file exists and is not empty\n");
  EXPECT_EQ(RunProgram(plain).out, first.out);
}

}  // namespace
