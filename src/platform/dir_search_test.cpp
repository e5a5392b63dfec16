/*
 * Runs directory searches on a real temporary folder and checks the names, their order, the
 * attributes, the identities and the reported errors. Find walks one pattern from FindFirst
 * through FindNext to FindClose and collects the entries; Names keeps just their names. The
 * fixture fills a new folder before each of its tests, and tests that need links, pipes or locked
 * folders add them on their own.
 */
#include "platform/dir_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/testing/temp_dir.h"

namespace {

using platform::FindData;

// Every entry a pattern delivers, name -> attributes, in delivery order.
using Entries = std::vector<std::pair<std::string, uint32_t>>;

// Entries of a pattern; empty when FindFirst finds nothing.
Entries Find(const std::string& pattern) {
  Entries entries;
  FindData data;
  // Owns the open searches; the handle is an index into it and means nothing to another
  // FolderSearches.
  platform::FolderSearches searches;
  platform::FindHandle h = platform::FindFirst(searches, pattern.c_str(), &data);
  // A failed FindFirst has registered no search, so there is nothing to close.
  if (h == platform::kInvalidFind) return entries;
  // FindFirst has already filled data with the first entry, so it is stored before FindNext is
  // asked.
  do {
    entries.emplace_back(data.name, data.attributes);
  } while (platform::FindNext(searches, h, &data) == 0);
  EXPECT_NE(platform::FindNext(searches, h, &data), 0);  // stays at the end
  platform::FindClose(searches, h);
  return entries;
}

std::vector<std::string> Names(const std::string& pattern) {
  std::vector<std::string> names;
  for (const auto& e : Find(pattern)) names.push_back(e.first);
  return names;
}

class DirSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // B.txt and b.txt differ only in case, so the folder has to lie on a case-sensitive file
    // system.
    for (const char* name : {"b.txt", "a.txt", "B.txt", "c.lev", "ab", ".hid"}) {
      dir.Write(name, "x");
    }
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir / "empty").c_str(), 0755), 0);
  }
  TestTempDir dir;
};

TEST_F(DirSearchTest, WildcardsMatchWholeNamesInStrcmpOrder) {
  using V = std::vector<std::string>;
  // Byte order: '.' sorts before capitals and capitals before small letters, and "a.txt" comes
  // before "ab" because '.' is less than 'b'.
  const V all = {".", "..", ".hid", "B.txt", "a.txt", "ab", "b.txt", "c.lev", "empty", "sub"};
  const std::string d = dir.path();
  struct Case {
    std::string pattern;
    V names;
  };
  // "*.*" is matched as a special case; taken literally it would miss names without a dot, such as
  // "ab" and "sub". An empty name pattern, left by a trailing separator, matches all names in the
  // same way.
  const Case cases[] = {
      {d + "/*.*", all},
      {d + "/*", all},
      {d + "/", all},  // a trailing separator lists the folder
      {d + "\\*.*", all},
      {d + "/*.txt", {"B.txt", "a.txt", "b.txt"}},
      {d + "/?.txt", {"B.txt", "a.txt", "b.txt"}},
      {d + "/a*", {"a.txt", "ab"}},
      {d + "/*t*t", {"B.txt", "a.txt", "b.txt"}},  // the first star has to give back
      {d + "/*b", {"ab", "sub"}},
      {d + "/*b*", {"ab", "b.txt", "sub"}},
      {d + "/.*", {".", "..", ".hid"}},
      {d + "/??", {"..", "ab"}},
      {d + "/?", {"."}},
      {d + "/a.txt", {"a.txt"}},  // no wildcard: that one entry
      {d + "\\sub", {"sub"}},
      {d + "/A.txt", {}},  // case-sensitive
      {d + "/x*", {}},
      {d + "/empty/*.*", {".", ".."}},  // an empty folder still answers
      {d + "/missing/*.*", {}},
      {d + "/missing", {}},
      {d + "/a*/*", {}},  // wildcards in the folder part are literal
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(c.pattern), c.names) << c.pattern;
}

TEST_F(DirSearchTest, PatternWithoutSeparatorSearchesTheWorkingFolder) {
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // With no separator the folder part stays empty and "." is listed. "c.lev" has no wildcard, so
  // it is looked up directly instead of through a listing.
  std::vector<std::string> txt = Names("*.txt");
  std::vector<std::string> one = Names("c.lev");
  // The working folder belongs to the whole process, so it is restored before the results are
  // compared.
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(txt, (std::vector<std::string>{"B.txt", "a.txt", "b.txt"}));
  EXPECT_EQ(one, (std::vector<std::string>{"c.lev"}));
}

TEST_F(DirSearchTest, AttributesAfterFollowingLinks) {
  const uint32_t hidden = platform::kAttrHidden, system = platform::kAttrSystem,
                 folder = platform::kAttrFolder;
  ASSERT_EQ(mkfifo((dir / "sub/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "sub/dangling").c_str()), 0);
  // A relative link target counts from the folder that holds the link, here sub, hence the "..".
  ASSERT_EQ(symlink("../a.txt", (dir / "sub/file_link").c_str()), 0);
  ASSERT_EQ(symlink("../empty", (dir / "sub/folder_link").c_str()), 0);
  ASSERT_EQ(mkdir((dir / "sub/.git").c_str(), 0755), 0);
  dir.Write("sub/plain", "x");
  // A regular file, yet reported as system: its backslash would turn into a separator in a path
  // built from the name.
  dir.Write("sub/back\\slash", "x");
  std::map<std::string, uint32_t> got;
  for (const auto& e : Find(dir / "sub/*.*")) got[e.first] = e.second;
  // Hidden comes from the leading '.' alone, so "." and ".." carry it too. A link takes the kind
  // of its target, and a dangling one, which stat cannot follow, is system.
  const std::map<std::string, uint32_t> expected = {
      {".", hidden | folder},  {"..", hidden | folder}, {".git", hidden | folder},
      {"back\\slash", system}, {"dangling", system},    {"file_link", 0},
      {"folder_link", folder}, {"pipe", system},        {"plain", 0},
  };
  EXPECT_EQ(got, expected);

  FindData data;
  platform::FolderSearches searches;
  // The lookup uses lstat and finds the link itself, but the entry is filled through stat, so the
  // identity below is that of a.txt.
  platform::FindHandle h = platform::FindFirst(searches, (dir / "sub/file_link").c_str(), &data);
  ASSERT_NE(h, platform::kInvalidFind);
  platform::FindClose(searches, h);
  struct stat st;
  ASSERT_EQ(stat((dir / "a.txt").c_str(), &st), 0);
  // data holds its own copies, so it can still be read after FindClose.
  EXPECT_EQ(data.device, static_cast<uint64_t>(st.st_dev));
  EXPECT_EQ(data.inode, static_cast<uint64_t>(st.st_ino));
  uint64_t device = 0, inode = 0;
  ASSERT_TRUE(platform::FileIdentity((dir.path() + "\\sub\\file_link").c_str(), &device, &inode));
  EXPECT_EQ(inode, static_cast<uint64_t>(st.st_ino));
  EXPECT_FALSE(platform::FileIdentity((dir / "sub/dangling").c_str(), &device, &inode));
}

// A search that fails says why: 0 for a pattern naming nothing, the errno
// for a folder that cannot be listed. A link back up is an ordinary folder:
// the walk, not the search, sees that it was entered before.
TEST_F(DirSearchTest, FailedSearchesGiveTheirReason) {
  FindData data;
  platform::FolderSearches searches;
  // Starts at -1, so the zeros below show that FindFirst wrote them.
  int error = -1;
  // The first two fail with ENOENT and the two below a.txt with ENOTDIR, both turned into 0; for
  // "*.none" the listing works but no name matches.
  for (const char* missing : {"nothere/*.*", "nothere", "a.txt/x", "a.txt/*.*", "*.none"}) {
    EXPECT_EQ(platform::FindFirst(searches, (dir / missing).c_str(), &data, &error),
              platform::kInvalidFind)
        << missing;
    EXPECT_EQ(error, 0) << missing;
  }
  // The link leads from sub back to the folder that contains it, so following it for ever would be
  // possible.
  ASSERT_EQ(symlink("..", (dir / "sub/up").c_str()), 0);
  platform::FindHandle h = platform::FindFirst(searches, (dir / "sub/up").c_str(), &data, &error);
  ASSERT_NE(h, platform::kInvalidFind);
  EXPECT_EQ(data.attributes, platform::kAttrFolder);
  platform::FindClose(searches, h);
  // Leaves before the locked folder is made, since permission bits would not stop root from
  // listing it.
  if (geteuid() == 0) return;  // root lists any folder
  ASSERT_EQ(mkdir((dir / "locked").c_str(), 0), 0);
  EXPECT_EQ(platform::FindFirst(searches, (dir / "locked/*.*").c_str(), &data, &error),
            platform::kInvalidFind);
  // EACCES does not mean "no such entry", so it is passed on unchanged.
  EXPECT_EQ(error, EACCES);
  // Gives the permissions back, so that the folder can be listed again once the test is over.
  chmod((dir / "locked").c_str(), 0755);
}

// No search was opened here, so -1 is refused as negative and 12345 as beyond the empty table:
// FindNext then reports the end and FindClose does nothing. A null pattern is turned down before
// it is read.
TEST(DirSearch, BadHandlesAreHarmless) {
  FindData data;
  platform::FolderSearches searches;
  EXPECT_NE(platform::FindNext(searches, platform::kInvalidFind, &data), 0);
  EXPECT_NE(platform::FindNext(searches, 12345, &data), 0);
  platform::FindClose(searches, platform::kInvalidFind);
  platform::FindClose(searches, 12345);
  EXPECT_EQ(platform::FindFirst(searches, nullptr, &data), platform::kInvalidFind);
}

}  // namespace
