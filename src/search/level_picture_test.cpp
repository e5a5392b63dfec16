#include "search/level_picture.h"

#include <gtest/gtest.h>

#include "analysis/normal_form.h"
#include "collection/testing/test_support.h"

namespace {

LevelPicture PictureOfRows(const std::vector<std::string>& rows) {
  std::unique_ptr<Level> level = MakeLevel(rows);
  LevelPicture p;
  p.rows = level->height - 2;
  p.columns = level->width - 2;
  DrawSquares(level->cells.get(), level->width, level->height, level->manPos, p.squares);
  return p;
}

// The picture of rows with the squares its normal form leaves out marked.
LevelPicture FadedPicture(const std::vector<std::string>& rows) {
  std::unique_ptr<Level> level = MakeLevel(rows);
  LevelPicture p;
  p.rows = level->height - 2;
  p.columns = level->width - 2;
  DrawSquares(level->cells.get(), level->width, level->height, level->manPos, p.squares);
  Analysis a;
  const NormalForm normal = Analyze(*level, AnalysisMode{}, a);
  PictureForm form;
  form.bytes = normal.encoding.data();
  form.size = static_cast<int32_t>(normal.encoding.size());
  form.width = normal.width;
  form.height = normal.height;
  form.transform = normal.transform;
  form.offsetX = normal.offsetX;
  form.offsetY = normal.offsetY;
  MarkIgnoredSquares(p, form);
  return p;
}

std::vector<std::string> FadedRows(const LevelPicture& p) {
  std::vector<std::string> rows;
  for (int32_t r = 0; r < p.rows; ++r) rows.push_back(p.faded.substr(r * p.columns, p.columns));
  return rows;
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
    EXPECT_EQ(FadedRows(FadedPicture(OrientDrawing(kRoom, t))), OrientDrawing(kRoomFaded, t));
  }
}

TEST(MarkIgnoredSquares, WithoutAFormNothingIsFaded) {
  LevelPicture p = PictureOfRows({"#####", "#@$.#", "#####"});
  MarkIgnoredSquares(p, PictureForm{});
  EXPECT_EQ(p.faded, std::string(15, ' '));
}

TEST(OutsideSquares, AreTheBlanksTheEdgeReaches) {
  const LevelPicture p = PictureOfRows({"  ####", "### .#", "#@ $ #", "######"});
  const std::vector<bool> outside = OutsideSquares(p);
  std::string marks;
  for (bool o : outside) marks += o ? 'o' : '-';
  EXPECT_EQ(marks,
            "oo----"
            "------"
            "------"
            "------");
}

TEST(TurnPicture, TheInverseTurnGivesThePictureBackAndTheRowsFollowTheFade) {
  LevelPicture p = PictureOfRows({"#####  ", "#@$ ###", "# .  .#", "#######"});
  p.faded = std::string(p.squares.size(), ' ');
  p.faded[1 * 7 + 5] = 'x';
  for (int32_t t = kId; t <= kFlipRot270; ++t) {
    SCOPED_TRACE(t);
    const NamedTransform named = static_cast<NamedTransform>(t);
    const LevelPicture turned = TurnPicture(p, named);
    EXPECT_EQ(turned.squares.size(), p.squares.size());
    const LevelPicture back = TurnPicture(turned, InverseOf(named));
    EXPECT_EQ(back.rows, p.rows);
    EXPECT_EQ(back.squares, p.squares);
    EXPECT_EQ(back.faded, p.faded);
  }
  const LevelPicture quarter = TurnPicture(p, kRot90);
  EXPECT_EQ(PictureRows(quarter),
            (std::vector<std::string>{"####", "# @#", "#.$#", "#  #", "# ##", "#.#", "###"}));
}

}  // namespace
