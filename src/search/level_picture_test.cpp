/*
 * Checks that packed level squares read back unchanged, that the squares a normal form leaves out
 * show as faded, and that turned pictures and their text match the expected drawings. PackRows
 * draws a level and packs it behind foreign bytes; Squares turns the picture back into rows that
 * compare with plain strings. FadedRows puts the analysis between the two, and the text tests read
 * the same pictures through TurnedSquares.
 */
#include "search/level_picture.h"

#include <gtest/gtest.h>

#include "analysis/normal_form.h"
#include "collection/testing/test_support.h"
#include "search/picture_text.h"

namespace {

// A level's squares packed as the page keeps them.
struct Packed {
  std::vector<uint8_t> store;
  PackedSquares squares;
  // The picture is built on a raw pointer into store, so callers hold the Packed in a named local
  // for as long as they use the picture.
  LevelPicture Picture() const { return LevelPicture(store.data(), squares); }
};

Packed PackRows(const std::vector<std::string>& rows) {
  std::unique_ptr<Level> level = MakeLevel(rows);
  Packed p;
  p.store.assign(5, 0xEE);  // squares after others' in the store
  p.squares = PackSquares(level->cells.get(), level->width, level->height, level->manPos, p.store);
  return p;
}

std::vector<std::string> Squares(const LevelPicture& p, bool faded) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < p.Rows(); ++r) {
    std::string row;
    for (int32_t c = 0; c < p.Columns(); ++c) {
      const size_t i = size_t(r) * p.Columns() + c;
      row += faded ? (p.Faded(i) ? 'x' : ' ') : p.At(i);
    }
    rows.push_back(row);
  }
  return rows;
}

// The picture of rows with the squares its normal form leaves out marked.
std::vector<std::string> FadedRows(const std::vector<std::string>& rows) {
  std::unique_ptr<Level> level = MakeLevel(rows);
  const Packed packed = PackRows(rows);
  LevelPicture p = packed.Picture();
  Analysis a;
  const NormalForm normal = Analyze(*level, AnalysisMode{}, a);
  PictureForm form;
  // bytes points into normal.encoding, so normal has to live until MarkIgnoredSquares has read the
  // form.
  form.bytes = normal.encoding.data();
  form.size = static_cast<int32_t>(normal.encoding.size());
  form.width = normal.width;
  form.height = normal.height;
  form.transform = normal.transform;
  form.offsetX = normal.offsetX;
  form.offsetY = normal.offsetY;
  p.MarkIgnoredSquares(form);
  return Squares(p, true);
}

TEST(PackSquares, KeepsEverySquareKindAtEveryPlaceOfAByte) {
  // 7 columns: rows begin at each of the three places of a byte.
  const std::vector<std::string> rows = {"#######", "#.$* .#", "# *+$ #", "#$. *.#", "#######"};
  const Packed p = PackRows(rows);
  EXPECT_EQ(p.squares.at, 5u);
  // Three squares share a byte: 35 squares need (35 + 2) / 3 = 12 bytes after the 5 foreign ones,
  // 17 in all.
  EXPECT_EQ(p.store.size(), 5u + (5 * 7 + 2) / 3);
  EXPECT_EQ(Squares(p.Picture(), false), rows);
  const Packed man = PackRows({"#####", "#@$.#", "#####"});
  EXPECT_EQ(Squares(man.Picture(), false), (std::vector<std::string>{"#####", "#@$.#", "#####"}));
}

// A room with a pocket the man cannot reach and a blind corridor without a
// goal; the blank space at the lower right is outside and never faded.
const std::vector<std::string> kRoom = {"#########", "#.@ #  ##", "# $ #  ##", "#   #####",
                                        "# #######", "# #      ", "###      "};
const std::vector<std::string> kRoomFaded = {"         ", "     xx  ", "     xx  ", "         ",
                                             " x       ", " x       ", "         "};

TEST(MarkIgnoredSquares, FadesUnreachableSquaresAndBlindCorridorsInEveryOrientation) {
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    // The marks are compared in the coordinates of the drawing, so the form's transform and
    // offsets have to lead back to the right squares in each turn. Six marks are expected: four in
    // the pocket, two in the corridor.
    EXPECT_EQ(FadedRows(OrientDrawing(kRoom, t)), OrientDrawing(kRoomFaded, t));
  }
}

TEST(MarkIgnoredSquares, WithoutAFormNothingIsFaded) {
  const Packed packed = PackRows({"#####", "#@$.#", "#####"});
  LevelPicture p = packed.Picture();
  p.MarkIgnoredSquares(PictureForm{});
  EXPECT_FALSE(p.AnyFaded());
  EXPECT_FALSE(p.Faded(3));
}

TEST(TurnedSquares, PlaceEverySquareAsTheRowsAreTurned) {
  const int32_t sizes[][2] = {{1, 1}, {1, 6}, {5, 1}, {3, 7}, {4, 5}};
  for (const auto& size : sizes) {
    const int32_t rows = size[0];
    const int32_t columns = size[1];
    std::vector<std::string> drawing;
    for (int32_t r = 0; r < rows; ++r) {
      std::string row;
      // Each square gets its own character, its row-by-row number added to '0'. The largest size,
      // 3 x 7, ends at '0' + 20 = 'D', so all stay distinct and within ASCII.
      for (int32_t c = 0; c < columns; ++c) row += static_cast<char>('0' + r * columns + c);
      drawing.push_back(row);
    }
    for (int32_t t = kId; t <= kFlipRot270; ++t) {
      SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns) + " turn " +
                   std::to_string(t));
      const std::vector<std::string> want = ApplyTransform(static_cast<NamedTransform>(t), drawing);
      const TurnedSquares turned(rows, columns, static_cast<NamedTransform>(t));
      ASSERT_EQ(turned.Rows(), static_cast<int32_t>(want.size()));
      for (int32_t r = 0; r < turned.Rows(); ++r) {
        ASSERT_EQ(turned.Columns(), static_cast<int32_t>(want[r].size()));
        for (int32_t c = 0; c < turned.Columns(); ++c) {
          EXPECT_EQ(static_cast<char>('0' + turned.SourceOf(r, c)), want[r][c]);
        }
      }
    }
  }
}

// The 90 degree turn reads each column from the bottom up: column 5 gives "#.# ", which is cut to
// "#.#". Blanks inside a row stay. Each row brings its newline in front, so the text does not end
// with one.
TEST(AppendPictureRows, TurnsTheRowsAndCutsTheBlanksAtTheirEnds) {
  const Packed packed = PackRows({"#####  ", "#@$ ###", "# .  .#", "#######"});
  const LevelPicture p = packed.Picture();
  std::string text;
  AppendPictureRows(text, p, TurnedSquares(p.Rows(), p.Columns(), kRot90), nullptr);
  EXPECT_EQ(text, "\n####\n# @#\n#.$#\n#  #\n# ##\n#.#\n###");
  text.clear();
  AppendPictureRows(text, p, TurnedSquares(p.Rows(), p.Columns(), kId), nullptr);
  EXPECT_EQ(text, "\n#####\n#@$ ###\n# .  .#\n#######");
}

TEST(AppendPictureRows, AHugePictureIsHandedOnAsItGrowsAndReadsTheSame) {
  const std::string wall(200000, '#');
  const Packed packed = PackRows({wall, "#@$." + std::string(199995, ' ') + "#", wall});
  const LevelPicture p = packed.Picture();
  for (NamedTransform t : {kId, kRot90}) {
    SCOPED_TRACE(t);
    const TurnedSquares turned(p.Rows(), p.Columns(), t);
    std::string whole;
    AppendPictureRows(whole, p, turned, nullptr);
    std::string handedOn;
    size_t largest = 0;
    int spills = 0;
    // The callback empties text after taking it, so the pieces in order, followed by what is left
    // in rest, must add up to the whole text.
    const TextSpill spill = [&](std::string& text) {
      largest = std::max(largest, text.size());
      handedOn += text;
      text.clear();
      ++spills;
    };
    std::string rest;
    AppendPictureRows(rest, p, turned, &spill);
    EXPECT_EQ(handedOn + rest, whole);
    EXPECT_GT(spills, 4);
    // Unturned, the text has 3 * 200001 = 600003 bytes, so a piece must stay below 150000, less
    // than one row: the text has to be handed on within a row too. Turned, it is 200000 rows of 4
    // bytes, and the limit is 200000.
    EXPECT_LT(largest, whole.size() / 4);
  }
}

}  // namespace
