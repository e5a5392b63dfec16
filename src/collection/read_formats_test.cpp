#include "collection/read_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/collection_reader.h"
#include "platform/testing/temp_dir.h"

namespace {

TEST(ReadFormats, ParsesListsAndRefusesBadOnes) {
  struct Case {
    const char* list;
    bool ok, plain, rle, slc;
  } cases[] = {
      {"plain", true, true, false, false},
      {"rle,slc", true, false, true, true},
      {"slc,plain,rle", true, true, true, true},
      {"plain,plain", true, true, false, false},
      {"", false, true, true, true},
      {"xml", false, true, true, true},
      {"plain,", false, true, true, true},
      {",plain", false, true, true, true},
      {"Plain", false, true, true, true},
      {"plain rle", false, true, true, true},
  };
  for (const Case& c : cases) {
    ReadFormats f;
    EXPECT_EQ(ParseReadFormats(c.list, f), c.ok) << c.list;
    EXPECT_EQ(f.plain, c.plain) << c.list;
    EXPECT_EQ(f.rle, c.rle) << c.list;
    EXPECT_EQ(f.slc, c.slc) << c.list;
  }
}

// What a test compares of a level: lines, grid, man, title, source.
struct Seen {
  int32_t first, last, width, height, man;
  std::string cells, title, author;
  LevelSource source;
};

std::string Text(const CountedString& s) {
  return std::string(s.Text() ? s.Text() : "", s.Size());
}

std::vector<Seen> Read(const std::string& bytes, const ReadFormats& formats = ReadFormats()) {
  TestTempDir dir;
  std::string path = dir.Write("levels.txt", bytes);
  Collection collection;
  ReadCollection(collection, path.c_str(), formats);
  std::vector<Seen> seen;
  for (uint32_t i = 0; i < collection.LevelCount(); ++i) {
    const Level* l = collection.LevelAt(i);
    seen.push_back({l->firstLine, l->lastLine, l->width, l->height, l->manPos,
                    std::string(reinterpret_cast<const char*>(l->cells.get()),
                                static_cast<size_t>(l->width * l->height)),
                    l->Title() ? l->Title() : "", Text(l->author), l->source});
  }
  return seen;
}

constexpr char kPlain[] =
    "#####\n"
    "#@$.#\n"
    "#####\n";

TEST(ReadFormats, RleLevelsGiveThePlainGrid) {
  std::vector<Seen> plain = Read(kPlain);
  ASSERT_EQ(plain.size(), 1u);
  const char* forms[] = {
      "5#|#@$.#|5#\n",         // one line
      "5#\n#@$.#\n5#\n",       // rows, mixed with a plain row
      "5#|\n#@$.#|\n5(#)|\n",  // rows ended by '|', a group
      "5#|#@$.#|5#|\n",
  };
  for (const char* form : forms) {
    std::vector<Seen> rle = Read(form);
    ASSERT_EQ(rle.size(), 1u) << form;
    EXPECT_EQ(rle[0].cells, plain[0].cells) << form;
    EXPECT_EQ(rle[0].man, plain[0].man) << form;
    EXPECT_EQ(rle[0].source, LevelSource::kRle) << form;
  }
  EXPECT_EQ(plain[0].source, LevelSource::kPlain);
}

TEST(ReadFormats, RleLinesStandForLevelsOrRows) {
  std::vector<Seen> seen = Read(
      "; 1\n"
      "5#|#@$.#|5#\n"  // line 2: a level of its own
      "5#|#@$.#|5#\n"  // line 3: the next one
      "#####\n"        // lines 4-7: plain rows, an RLE row, a floor row
      "#@$.#\n"
      "#3-#\n"
      "-|\n"
      "5#\n"
      "\n"
      "4-\n"  // floor only, no block open: text
      "12\n");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, 2);
  EXPECT_EQ(seen[0].last, 2);
  EXPECT_EQ(seen[0].title, "1");
  EXPECT_EQ(seen[1].first, 3);
  EXPECT_EQ(seen[1].last, 3);
  EXPECT_EQ(seen[1].title, "");
  EXPECT_EQ(seen[2].first, 4);
  EXPECT_EQ(seen[2].last, 8);
  EXPECT_EQ(seen[2].height, 7);
  EXPECT_EQ(seen[2].source, LevelSource::kRle);
}

TEST(ReadFormats, RleLinesNeverMakeHugeGrids) {
  // One wide row and many short ones: few cells, but a grid of width x rows.
  std::string wide = "4000000#|" + std::string(2, '#');
  for (int i = 0; i < 1000; ++i) wide += "|#";
  EXPECT_EQ(Read(wide + "\n").size(), 0u);
  // The same over several lines, joining one block.
  std::string lines = "4000000#\n";
  for (int i = 0; i < 1000; ++i) lines += "#\n";
  // The wide RLE row is a level alone; the plain rows that would make the
  // grid too large start the next level.
  std::vector<Seen> seen = Read(lines);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].last, 1);
  EXPECT_EQ(seen[0].width, 4000002);
  EXPECT_EQ(seen[1].first, 2);
  EXPECT_EQ(seen[1].last, 1001);
  EXPECT_EQ(seen[1].width, 3);
}

TEST(ReadFormats, PlainOnlyReadsAsBeforeAndSkipsRleAndSlc) {
  ReadFormats plain;
  ASSERT_TRUE(ParseReadFormats("plain", plain));
  EXPECT_EQ(Read("5#|#@$.#|5#\n", plain).size(), 0u);
  EXPECT_EQ(Read("<?xml version=\"1.0\"?><SokobanLevels><Level><L>#####</L><L>#@$.#</L>"
                 "<L>#####</L></Level></SokobanLevels>",
                 plain)
                .size(),
            0u);
  ReadFormats rleOnly;
  ASSERT_TRUE(ParseReadFormats("rle", rleOnly));
  EXPECT_EQ(Read(kPlain, rleOnly).size(), 0u);
  EXPECT_EQ(Read("5#|#@$.#|5#\n", rleOnly).size(), 1u);
}

TEST(ReadFormats, TitlesComeFromTheLineAboveOrTheTitleKeyword) {
  std::vector<Seen> seen = Read(
      "Title: the collection\n"
      "Level 12\n"
      "Author: someone\n"
      "\n"
      "#####\n#@$.#\n#####\n"
      "Title: Second title\n"  // after level 1: its title
      "\n"
      ":: a comment\n"
      "-----\n"  // separators are no titles
      "#####\n#@$.#\n#####\n"
      "\n"
      "Level 3: The maze\n"  // a blank before the colon: not a key
      "#####\n#@$.#\n#####\n");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].title, "Second title");
  EXPECT_EQ(seen[1].title, "");
  EXPECT_EQ(seen[2].title, "Level 3: The maze");
}

}  // namespace
