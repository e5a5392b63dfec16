/*
 * Checks the drawing of cell grids and of the normalized dump against literal strings. The drawing
 * tests call AppendCells through Printed on small grids with a 0xFF border, while the dump test
 * sends a grid through KeepNormalizedDump and DumpText in one helper. That path takes the width
 * and cell count from the shared playfield, so both have to be set before the helper is called.
 */
#include "analysis/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/dead_ends.h"
#include "analysis/outside_fill.h"
#include "analysis/playfield.h"
#include "analysis/testing/mode_letters.h"
#include "analysis/walk_distance.h"
#include "collection/cells.h"

namespace {

// The analysis state the tests here work in.
Analysis testAnalysis;
Playfield& playfield = testAnalysis.playfield;

std::string Printed(int32_t rows, const uint8_t* first, int32_t width, bool xMarking,
                    const uint8_t* manCell) {
  std::string out;
  AppendCells(out, rows, first, width, xMarking, manCell);
  return out;
}

// A 5 x 4 grid (border included): two rows of three interior cells.
const uint8_t kGrid[] = {
    0xFF, 0xFF,           0xFF,     0xFF,           0xFF,  //
    0xFF, kCellWall,      kCellBox, kCellGoal,      0xFF,  //
    0xFF, kCellBoxOnGoal, 0x00,     kCellExtraWall, 0xFF,  //
    0xFF, 0xFF,           0xFF,     0xFF,           0xFF,
};

TEST(PrintCells, DrawsEveryInteriorCellRowByRow) {
  // kGrid + 6 is row 1, column 1 of the grid 5 wide; the two calls differ only in how the extra
  // wall is drawn.
  EXPECT_EQ(Printed(4, kGrid + 6, 5, false, nullptr), "#$.\n* #\n");
  EXPECT_EQ(Printed(4, kGrid + 6, 5, true, nullptr), "#$.\n* X\n");
  // Trailing floor is printed; a man off the interior changes nothing.
  const uint8_t open[] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Printed(3, open + 4, 3, false, open), " \n");
}

struct CharCase {
  uint8_t code;
  bool man;
  char plain;   // without X marking
  char marked;  // with X marking
};

TEST(PrintCells, CharacterOfEachCell) {
  const std::vector<CharCase> cases = {
      {kCellFloor, false, ' ', ' '},     {kCellWall, false, '#', '#'},
      {kCellExtraWall, false, '#', 'X'}, {kCellBox, false, '$', '$'},
      {kCellGoal, false, '.', '.'},      {kCellBoxOnGoal, false, '*', '*'},
      {kCellFloor, true, '@', '@'},      {kCellGoal, true, '+', '+'},
      {kCellExtraWall, true, '@', '@'},  // the man's cell is never a wall
      {kCellBox, true, '+', '+'},
  };
  for (const CharCase& c : cases) {
    const uint8_t grid[] = {0xFF, 0xFF, 0xFF, 0xFF, c.code, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t* man = c.man ? grid + 4 : nullptr;
    EXPECT_EQ(Printed(3, grid + 4, 3, false, man), std::string(1, c.plain) + "\n")
        << int(c.code) << " man " << c.man;
    EXPECT_EQ(Printed(3, grid + 4, 3, true, man), std::string(1, c.marked) + "\n")
        << int(c.code) << " man " << c.man;
  }
}

TEST(PrintCells, TooFewRowsPrintsTheSizeWithoutLineEnd) {
  // Fewer than three rows return before first is read, which is why the second call can pass null.
  EXPECT_EQ(Printed(2, kGrid, 5, false, nullptr), "invalid level xsz 5, ysz 2");
  EXPECT_EQ(Printed(0, nullptr, 0, true, nullptr), "invalid level xsz 0, ysz 0");
}

// The text of the dump kept of cells, if any (level 3, lines 12 - 17).
std::string Normalized(const uint8_t* cells, int32_t man, char dump) {
  std::vector<LevelDump> dumps;
  // KeepNormalizedDump appends to this local vector, so the pointer is cleared again before the
  // vector goes out of scope.
  testAnalysis.dumps = &dumps;
  KeepNormalizedDump(testAnalysis, cells, man, DumpModeOfLetter(dump));
  testAnalysis.dumps = nullptr;
  std::string text;
  for (const LevelDump& d : dumps) text += DumpText(d, 3, 12, 17);
  return text;
}

TEST(PrintNormalized, HeadingThenTheGrid) {
  playfield.width = 5;
  playfield.cellCount = 20;
  const std::string heading = "Normalized level 3 (12 - 17)\n";
  // Index 12 is row 2, column 2 at width 5, a floor cell, so '@' replaces the blank in the second
  // row.
  EXPECT_EQ(Normalized(kGrid, 12, 'n'), heading + "#$.\n*@#\n");
  EXPECT_EQ(Normalized(kGrid, 12, 'N'), heading + "#$.\n*@X\n");
  EXPECT_EQ(Normalized(kGrid, 12, 0), "");
  EXPECT_EQ(Normalized(kGrid, -1, 'N'), "");  // no man, or the man-moved turn
  playfield.width = 2;
  playfield.cellCount = 8;
  // Here 8 cells at width 2 give 4 rows, so it is the narrow width that brings up the size
  // message.
  EXPECT_EQ(Normalized(kGrid, 1, 'n'), heading + "invalid level xsz 2, ysz 4");
  playfield.width = 0;
  playfield.cellCount = 0;
  EXPECT_EQ(Normalized(kGrid, 1, 'n'), heading + "invalid level xsz 0, ysz 0");
}

}  // namespace
