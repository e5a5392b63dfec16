/*
 * Checks the level builder in two ways: against small drawings whose grids are written out by
 * hand, and against itself by feeding it the same rows as text and as coded cells. In the
 * hand-written cases Build passes literal rows to BuildLevel, and Grid turns the cells back into
 * text, border included, for comparison. The random cases call BuildLevelFromRows and
 * BuildLevelFromCodedRows and expect equal levels, or null from both. Expected man positions count
 * the border: the character at drawn row r and column c, both from 0 after the cuts, has index (r
 * + 1) * width + c + 1.
 */
#include "collection/build_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collection/cells.h"
#include "collection/collection_reader.h"
#include "collection/testing/build_level_text.h"
#include "collection/testing/level_line_rule.h"

namespace {

std::vector<CountedString> Rows(std::initializer_list<const char*> texts) {
  std::vector<CountedString> rows;
  for (const char* text : texts) rows.emplace_back(text);
  return rows;
}

// BuildLevel empties the vector it gets, so each call makes its own rows. A null result stays a
// null pointer, which the tests of empty drawings rely on.
std::unique_ptr<Level> Build(std::initializer_list<const char*> texts, int32_t number = 1) {
  std::vector<CountedString> rows = Rows(texts);
  return std::unique_ptr<Level>(BuildLevel(rows, number));
}

// The grid as text, one string per row: X border, _ floor, # wall, $ box,
// . goal, * box on goal, ? anything else.
std::vector<std::string> Grid(const Level& level) {
  std::vector<std::string> grid;
  for (int32_t r = 0; r < level.height; ++r) {
    std::string row;
    for (int32_t c = 0; c < level.width; ++c) {
      // Cells lie row after row, width apart. A man's square whose kManBit was left set matches
      // none of the named codes and shows as '?', so comparing grids also checks that the bit was
      // cleared.
      switch (level.cells[r * level.width + c]) {
        case kCellOutside:
          row += 'X';
          break;
        case kCellFloor:
          row += '_';
          break;
        case kCellWall:
          row += '#';
          break;
        case kCellBox:
          row += '$';
          break;
        case kCellGoal:
          row += '.';
          break;
        case kCellBoxOnGoal:
          row += '*';
          break;
        default:
          row += '?';
      }
    }
    grid.push_back(row);
  }
  return grid;
}

using G = std::vector<std::string>;

// The indentation is 2, so four drawn columns and four rows become 6 by 6 with the border. The man
// stands in grid row 3, column 2: 3 * 6 + 2 = 20. The goal one row higher is at 14, and the box to
// his right at 21.
TEST(BuildLevel, SmallLevelGridIndicesAndBorderRing) {
  auto level = Build({"  ####", "  #. #", "  #@$#", "  ####"}, 7);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->width, 6);
  EXPECT_EQ(level->height, 6);
  EXPECT_EQ(level->number, 7);
  EXPECT_EQ(level->manPos, 20);
  EXPECT_EQ(level->cells[14], kCellGoal);
  EXPECT_EQ(level->cells[20], kCellFloor);
  EXPECT_EQ(level->cells[21], kCellBox);
  EXPECT_EQ(Grid(*level), (G{"XXXXXX", "X####X", "X#._#X", "X#_$#X", "X####X", "XXXXXX"}));
  // Values BuildLevel does not set keep their construction values.
  EXPECT_TRUE(level->mouse);
  EXPECT_EQ(level->firstLine, 0);
}

TEST(BuildLevel, ConsumesTheRows) {
  std::vector<CountedString> rows = Rows({"#####", "#@.$#", "#####"});
  // A second reference to the middle row: once the vector has let go of its own, a count above 1
  // would mean that the level still holds the string.
  CountedString kept(rows[1]);
  std::unique_ptr<Level> level(BuildLevel(rows, 1));
  ASSERT_TRUE(level);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(kept.RefCount(), 1u);  // the level holds no reference
  EXPECT_TRUE(kept.Equals("#@.$#"));
}

// The smallest first '#' is at 2, so row 0 keeps one blank before its walls. The longest row has 9
// characters, which leaves a width of 7; row 0 supplies 4 of these and the builder fills the other
// 3 with floor.
TEST(BuildLevel, ShortRowsAndDeeperIndentationLeaveFloorInsideTheFrame) {
  auto level = Build({"   ###", "  ##.####", "  #@$  #", "  #######"});
  ASSERT_TRUE(level);
  EXPECT_EQ(Grid(*level),
            (G{"XXXXXXXXX", "X_###___X", "X##.####X", "X#_$__#_X", "X#######X", "XXXXXXXXX"}));
  EXPECT_EQ(level->manPos, 3 * 9 + 2);
}

TEST(BuildLevel, IndentationComesFromWallsOnly) {
  // The '*' in column 0 lies left of every '#' and is cut off.
  auto level = Build({" ####", "*#@.#", " ####"});
  ASSERT_TRUE(level);
  EXPECT_EQ(Grid(*level), (G{"XXXXXX", "X####X", "X#_.#X", "X####X", "XXXXXX"}));
  EXPECT_EQ(level->manPos, 2 * 6 + 2);
}

TEST(BuildLevel, IndentationRemovesWhateverStandsThere) {
  // The man left of the indentation is lost with the characters cut off.
  auto level = Build({"  ###", "@ #.#", "  ###"});
  ASSERT_TRUE(level);
  EXPECT_EQ(level->manPos, -1);
  EXPECT_EQ(Grid(*level), (G{"XXXXX", "X###X", "X#.#X", "X###X", "XXXXX"}));
}

// Only blanks, tabs, CRs and LFs are trimmed at a row's end. The floor characters '-', '=' and '_'
// count towards its length, so row 0 is 6 long and the grid 8 wide.
TEST(BuildLevel, TrailingFloorCharactersWidenTheDrawing) {
  auto level = Build({"###-=_", "#@.$#"});
  ASSERT_TRUE(level);
  EXPECT_EQ(level->width, 8);
  EXPECT_EQ(Grid(*level), (G{"XXXXXXXX", "X###___X", "X#_.$#_X", "XXXXXXXX"}));
}

TEST(BuildLevel, TrailingBlanksAreTrimmed) {
  auto level = Build({"####  \t\r\n", "#@.#"});
  ASSERT_TRUE(level);
  EXPECT_EQ(level->width, 6);
}

TEST(BuildLevel, LetterFormsGiveTheSymbolCodes) {
  struct Case {
    const char* symbol;
    const char* letter;
  };
  for (Case c : {Case{"#", "w"}, Case{"#", "W"}, Case{"$", "b"}, Case{".", "o"}, Case{"*", "B"},
                 Case{"+", "P"}, Case{"+", "M"}, Case{"@", "m"}, Case{"@", "p"}, Case{" ", "-"},
                 Case{" ", "="}, Case{" ", "_"}}) {
    std::string a = std::string("#") + c.symbol + "#";
    std::string b = std::string("#") + c.letter + "#";
    auto x = Build({"###", a.c_str(), "###"});
    auto y = Build({"###", b.c_str(), "###"});
    ASSERT_TRUE(x && y) << c.letter;
    EXPECT_EQ(Grid(*x), Grid(*y)) << c.letter;
    EXPECT_EQ(x->manPos, y->manPos) << c.letter;
  }
  // A man on a goal leaves two traces: manPos, here 12, and the goal code that remains in the cell
  // once kManBit is cleared.
  auto onGoal = Build({"###", "#P#", "###"});
  EXPECT_EQ(onGoal->manPos, 2 * 5 + 2);
  EXPECT_EQ(onGoal->cells[onGoal->manPos], kCellGoal);
}

TEST(BuildLevel, BytesOutsideTheSetBecomeFloor) {
  // The byte 0xff must be looked up as 255; taken as a negative char it would index before the
  // code table.
  auto level = Build({"#####", "#x\x01\xff#", "#####"});
  ASSERT_TRUE(level);
  EXPECT_EQ(Grid(*level)[2], "X#___#X");
}

// Rows are filled from top to bottom and each row with a man overwrites manPos, so the lowest one
// decides; within a row the first marked square counts. Here that is grid row 3, column 3, index
// 30.
TEST(BuildLevel, LeftmostManOfTheLowestRowWins) {
  auto level = Build({"#######", "#@  @ #", "# @ @ #", "#     #", "#######"});
  ASSERT_TRUE(level);
  EXPECT_EQ(level->manPos, 3 * 9 + 3);
  EXPECT_EQ(level->cells[2 * 9 + 2], kCellFloor);  // other men leave floor
  auto oneRow = Build({"#####", "#+ @#", "#####"});
  EXPECT_EQ(oneRow->manPos, 2 * 7 + 2);
}

TEST(BuildLevel, EmptyRowsAtBothEndsAreDroppedInnerOnesKept) {
  // Rows that the indentation empties count as empty too.
  auto level = Build({"  *", "", "   ###", "", "   #@#", "", "  *"});
  ASSERT_TRUE(level);
  EXPECT_EQ(Grid(*level), (G{"XXXXX", "X###X", "X___X", "X#_#X", "XXXXX"}));
  EXPECT_EQ(level->manPos, 3 * 5 + 2);
}

// Without a '#' the indentation stays at row 0's length. A drawing remains only if a later row is
// longer: "*" over "**" gives indentation 1 and width 1, and row 0, now empty, is dropped.
TEST(BuildLevel, DrawingsWithoutWallsNeedARowLongerThanRowZero) {
  EXPECT_FALSE(Build({"**"}));
  EXPECT_FALSE(Build({"**", "**"}));
  EXPECT_FALSE(Build({"**", "*"}));
  auto level = Build({"*", "**"});
  ASSERT_TRUE(level);  // indentation 1 keeps one character of row 1
  EXPECT_EQ(Grid(*level), (G{"XXX", "X*X", "XXX"}));
  std::vector<CountedString> none;
  EXPECT_EQ(BuildLevel(none, 1), nullptr);
}

TEST(BuildLevel, TallAndWideDrawings) {
  std::vector<CountedString> rows;
  for (int i = 0; i < 2000; ++i) rows.emplace_back(i == 1000 ? "#@#" : "###");
  std::unique_ptr<Level> tall(BuildLevel(rows, 1));
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->height, 2002);
  EXPECT_EQ(tall->manPos, 1001 * 5 + 2);

  // A single row makes three grid rows, about 30 million cells, still below kMaxGridCells. The man
  // at text index 5 lands in grid row 1, column 6.
  std::string wide(10 * 1000 * 1000, '#');
  wide[5] = '@';
  std::vector<CountedString> one;
  one.emplace_back(wide.c_str());
  std::unique_ptr<Level> level(BuildLevel(one, 1));
  ASSERT_TRUE(level);
  EXPECT_EQ(level->width, 10 * 1000 * 1000 + 2);
  EXPECT_EQ(level->manPos, level->width + 6);
}

TEST(BuildLevel, CodedRowsGiveTheLevelOfTheirText) {
  // Blocks of random level lines (indented, '*' before the first '#', men
  // in the indentation, trailing blanks): the rows coded by CodeLevelLine
  // must build what their text builds.
  std::mt19937 random(3);
  const char alphabet[] = "  -_=#####*$.@+mpMPwWbBo";
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> texts;
    std::vector<uint8_t> codes;
    std::vector<CodedRow> coded;
    uint32_t count = 1 + random() % 6;
    while (texts.size() < count) {
      std::string text(random() % 9, ' ');
      text += random() % 4 ? '#' : '*';
      for (uint32_t n = random() % 12; n > 0; --n) text += alphabet[random() % 24];
      text += std::string(random() % 3, ' ');
      // The row's offset is the present end of codes. Offsets rather than pointers keep earlier
      // rows valid when the vector reallocates.
      CodedRow row{static_cast<uint32_t>(codes.size()), 0, 0, false};
      ASSERT_TRUE(CodeLevelLine(text.data(), text.size(), codes, row)) << text;
      // Ends the buffer exactly behind this row, because the next row takes its offset from the
      // size.
      codes.resize(row.offset + row.size);
      texts.push_back(text);
      coded.push_back(row);
    }
    // Built only after texts is complete: a growing vector may move its strings, and the views
    // would then point to freed memory.
    std::vector<RowText> views;
    for (const std::string& t : texts) views.push_back({t.data(), static_cast<uint32_t>(t.size())});
    std::unique_ptr<Level> fromText(BuildLevelFromRows(views.data(), views.size(), 4, nullptr));
    std::unique_ptr<Level> fromCodes(
        BuildLevelFromCodedRows(coded.data(), coded.size(), codes.data(), 4, nullptr));
    // Both may be null, for example for a single row "*", whose indentation equals its length.
    ASSERT_EQ(!fromText, !fromCodes) << round;
    if (!fromText) continue;
    EXPECT_EQ(fromCodes->width, fromText->width) << round;
    EXPECT_EQ(fromCodes->manPos, fromText->manPos) << round;
    EXPECT_EQ(fromCodes->number, 4);
    EXPECT_EQ(Grid(*fromCodes), Grid(*fromText)) << round;
  }
  // Lines outside the rule are refused, as IsLevelLine refuses them.
  CodedRow row{};
  std::vector<uint8_t> out;
  // The text builder is more lenient: it would draw "# x" with floor in place of the x. The coding
  // has to turn such a line down itself.
  for (const char* text : {"", "   ", "-@#", "#\t#", "# x", "Title: #"}) {
    EXPECT_FALSE(CodeLevelLine(text, static_cast<uint32_t>(std::strlen(text)), out, row)) << text;
  }
}

TEST(BuildLevel, CodedRowsAgreeWithTheirTextWhateverFollowsThem) {
  // Lines of every length around the sixteen-byte steps, drawn from the
  // common characters alone, with rarer level characters, or with bytes
  // outside the level set; each is coded where it may be loaded up to its
  // end only and where forty bytes of other data follow it. Both must
  // decide as IsLevelLine does and build what the text builds.
  struct Case {
    const char* name;
    const char* alphabet;
  };
  const Case cases[] = {
      {"common", "   --__###$.*@+"},
      {"rare", "    ###$.*@+=wWobBMPmp"},
      {"foreign", "   ###$.*@+\t\x01x:\x80\xff"},
  };
  std::mt19937 random(11);
  for (const Case& c : cases) {
    const uint32_t letters = static_cast<uint32_t>(std::strlen(c.alphabet));
    for (int round = 0; round < 400; ++round) {
      std::string text(random() % 20, random() % 3 ? ' ' : '-');
      text += "#*$-"[random() % 4];
      for (uint32_t n = random() % 100; n > 0; --n) text += c.alphabet[random() % letters];
      if (random() % 8 == 0) text.push_back(c.alphabet[random() % letters]);
      // Replaces about one line in six by a run of 0 to 39 equal floor characters, which brings in
      // empty lines and lines without any wall or box.
      if (random() % 6 == 0) text = std::string(random() % 40, "- _"[random() % 3]);
      const uint32_t size = static_cast<uint32_t>(text.size());
      // Level characters behind the line must not count as its own.
      std::string followed = text;
      for (int i = 0; i < 40; ++i) followed += "#@+ *"[random() % 5];
      bool expected = IsLevelLine(text.data(), size);
      std::vector<uint8_t> alone;
      std::vector<uint8_t> inData;
      CodedRow rowAlone{0, 0, 0, false};
      CodedRow rowInData{0, 0, 0, false};
      ASSERT_EQ(CodeLevelLine(text.data(), size, alone, rowAlone), expected) << c.name << text;
      ASSERT_EQ(CodeLevelLineIn(followed.data(), size, size + 40, inData, rowInData), expected)
          << c.name << text;
      if (!expected) continue;
      EXPECT_EQ(rowInData.size, rowAlone.size) << c.name << text;
      EXPECT_EQ(rowInData.firstWall, rowAlone.firstWall) << c.name << text;
      // hasMan covers the whole line, also the part left of the first '#'. It can thus be true for
      // a level whose manPos is -1, since the indentation takes that man away.
      bool man = text.find_first_of("@+mpMP") != std::string::npos;
      EXPECT_EQ(rowAlone.hasMan, man) << c.name << text;
      EXPECT_EQ(rowInData.hasMan, man) << c.name << text;
      RowText view{text.data(), size};
      std::unique_ptr<Level> fromText(BuildLevelFromRows(&view, 1, 2, nullptr));
      if (fromText) {
        // The man: the leftmost one behind the indentation (the first '#').
        size_t end = text.find_last_not_of(' ') + 1;
        size_t start = std::min(text.find('#'), end);
        size_t man = text.find_first_of("@+mpMP", start);
        // One drawn row lies in grid row 1, so its first kept character has index width + 1. For "
        // #*@#" start is 2, the man is at 4 and the width is 6, which gives 6 + 1 + 2 = 9. A
        // missing man is npos, never below end, and gives -1.
        int32_t manPos = man < end ? fromText->width + 1 + static_cast<int32_t>(man - start) : -1;
        EXPECT_EQ(fromText->manPos, manPos) << c.name << text;
        for (const std::string& line : Grid(*fromText)) {
          EXPECT_EQ(line.find('?'), std::string::npos) << c.name << text;
        }
      }
      // Both codings began with an empty buffer and offset 0, so each row goes with its own buffer
      // and must build the level of the text.
      for (auto [row, codes] : {std::pair{rowAlone, &alone}, std::pair{rowInData, &inData}}) {
        std::unique_ptr<Level> fromCodes(
            BuildLevelFromCodedRows(&row, 1, codes->data(), 2, nullptr));
        ASSERT_EQ(!fromText, !fromCodes) << c.name << text;
        if (!fromText) continue;
        EXPECT_EQ(fromCodes->width, fromText->width) << c.name << text;
        EXPECT_EQ(fromCodes->manPos, fromText->manPos) << c.name << text;
        EXPECT_EQ(Grid(*fromCodes), Grid(*fromText)) << c.name << text;
      }
    }
  }
}

}  // namespace
