/*
 * Checks that the two ids of a level stay fixed and that the man's region behind one of them is
 * filled correctly. Levels from drawn rows or example collections go through the analysis to a
 * normal form, whose texts and digests are compared with literals written in the tests. The random
 * test skips the analysis: it encodes class grids itself, so it reaches shapes and man positions
 * freely, and compares the region with a separate, simple flood fill. One analysis object or set
 * of id buffers serves many calls in several tests, so state left over from an earlier call would
 * show as a wrong id.
 */
#include "analysis/level_ids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "analysis/encoding.h"
#include "analysis/form_cells.h"
#include "analysis/normal_form.h"
#include "analysis/testing/mode_letters.h"
#include "analysis/testing/reference_encoding.h"
#include "collection/cells.h"
#include "collection/collection_reader.h"
#include "collection/testing/build_level_text.h"

namespace {

// The example of doc/identities.md.
const std::vector<std::string> kDocExample = {
    "  #######",  //
    "  #  #  #",  //
    "  # $.$ #",  //
    "###  #@ #",  //
    "#       #",  //
    "#########",  //
};

// The text of id drawn from that of exact_id by a plain flood fill from the
// man over the floor and goal squares of its rows.
std::string IdTextByHand(const std::string& exactText, int32_t width) {
  // The tag line ends at the first line feed, so what is left is the rows alone, each still ended
  // by its own line feed.
  std::string rows = exactText.substr(exactText.find('\n') + 1);
  std::vector<size_t> todo = {rows.find_first_of("@+")};
  while (!todo.empty()) {
    const size_t at = todo.back();
    todo.pop_back();
    // Rows are width + 1 characters apart because of the line feed: in a form 5 wide, the square
    // below index 7 is index 13. A sideways step off a row lands on a line feed, which the test
    // for ' ' or '.' below rejects, so only the top and bottom need the range check.
    for (const long step : {-1L, 1L, -(width + 1L), width + 1L}) {
      const long next = static_cast<long>(at) + step;
      if (next < 0 || next >= static_cast<long>(rows.size())) continue;
      char& square = rows[static_cast<size_t>(next)];
      if (square != ' ' && square != '.') continue;
      // Redrawing the square also marks it as visited: it no longer matches ' ' or '.', so it
      // enters the list once and the loop ends.
      square = square == ' ' ? '@' : '+';
      todo.push_back(static_cast<size_t>(next));
    }
  }
  return "sokotwin-id-1\n" + rows;
}

}  // namespace

// The texts behind the ids, exactly as doc/identities.md writes them.
TEST(LevelIds, DrawsTheDocumentedTexts) {
  auto level = BuildRows(kDocExample);
  ASSERT_TRUE(level);
  Analysis a;
  const NormalForm form = Analyze(*level, AnalysisMode{}, a);
  std::string idText;
  std::string exactText;
  ASSERT_TRUE(DrawIdTexts(FormOfForm(form), idText, exactText));
  // The goal keeps its '.' because boxes stand left and right of it and walls above and below, so
  // the man cannot reach it. The other 15 open squares are his region and become '@'.
  EXPECT_EQ(idText, "sokotwin-id-1\n@@#@@\n@$.$@\n@@#@@\n@@@@@\n");
  EXPECT_EQ(exactText, "sokotwin-exact-id-1\n  #  \n $.$ \n @#  \n     \n");
  LevelIds ids;
  // This overload decodes the form again in buffers of its own, with the decoding checked.
  ASSERT_TRUE(IdsOfForm(FormOfForm(form), ids));
  EXPECT_EQ(ids.id, "a5c9b9e1af5a8447d378457e120901a8");
  EXPECT_EQ(ids.exactId, "28152375ddda049b1ef1b837ef6c938d");
}

// A form wide enough to be filled eight squares at a time: in an open room
// the man reaches every floor and goal square without pushing.
TEST(LevelIds, WideRoomIsTheManSRegionWhole) {
  const std::string wall(90, '#');
  const std::string room = "#" + std::string(88, ' ') + "#";
  const std::vector<std::string> rows = {
      wall, "#@$." + std::string(85, ' ') + "#", room, room, room, room, wall};
  auto level = BuildRows(rows);
  ASSERT_TRUE(level);
  Analysis a;
  const NormalForm form = Analyze(*level, AnalysisMode{}, a);
  // The room is 88 by 5 inside its walls. A form turned upright would be only 5 wide and would be
  // filled as rows of bits, which is not the case meant here.
  ASSERT_GE(form.width, 64);
  std::string idText;
  std::string exactText;
  ASSERT_TRUE(DrawIdTexts(FormOfForm(form), idText, exactText));
  std::string expected = "sokotwin-id-1\n" + exactText.substr(exactText.find('\n') + 1);
  // Only open squares change; the box, and the man's own square, stay as exactText draws them.
  // This holds because the single box cannot cut off any part of the room.
  for (char& c : expected) c = c == ' ' ? '@' : c == '.' ? '+' : c;
  EXPECT_EQ(idText, expected);
}

// The ids are those of the default mode: an analysis object that last
// worked in another mode gives the same ids, and the level keeps its cells.
TEST(LevelIds, DefaultModeWhateverTheAnalysisDidBefore) {
  auto level = BuildRows(kDocExample);
  ASSERT_TRUE(level);
  const size_t cells = static_cast<size_t>(level->width * level->height);
  // A const Level still gives access to writable cells through its pointer, so only a copy taken
  // beforehand can show that they were left alone.
  const std::vector<uint8_t> before(level->cells.get(), level->cells.get() + cells);
  Analysis a;
  LevelIds expected;
  ASSERT_TRUE(ComputeLevelIds(a, *level, expected));
  for (const char checkMode : {'E', 'T', 'i'}) {
    // The other mode works on a fresh level, so the comparison of cells after the loop speaks for
    // ComputeLevelIds alone.
    auto other = BuildRows(kDocExample);
    Analyze(*other, ModeOfLetters(checkMode, 'D', 'N'), a);
    LevelIds ids;
    EXPECT_TRUE(ComputeLevelIds(a, *level, ids));
    EXPECT_EQ(ids.id, expected.id) << checkMode;
    EXPECT_EQ(ids.exactId, expected.exactId) << checkMode;
  }
  EXPECT_EQ(std::vector<uint8_t>(level->cells.get(), level->cells.get() + cells), before);
  // Done last because it spoils the level. A negative man position is refused before any analysis
  // starts.
  level->manPos = -1;
  LevelIds none;
  EXPECT_FALSE(ComputeLevelIds(a, *level, none));
}

// The ids of the example levels are pinned: changing them breaks every
// list of ids published with an earlier version.
TEST(LevelIds, ExampleLevelsKeepTheirIds) {
  // Repeated values are meaningful: attic 1 and cellar 3 agree in both ids, while cellar 4 and
  // workshop 2 share id but differ in exactId. Numbers count from 1, and pins of one file stand
  // together so that it is read once.
  struct Pin {
    const char* file;
    int32_t number;
    const char* id;
    const char* exactId;
  } pins[] = {
      {"Collections/archive/attic.txt", 1, "28445539037e78d5ae9dc902bf0c6b63",
       "b220bdc4878b3b3aeb661d738f5e5eaa"},
      {"Collections/archive/attic.txt", 2, "03ac6d71d0533131125e08df4876c099",
       "4b2061d81ad75227db0911e9f9b791c3"},
      {"Collections/archive/attic.txt", 3, "890964d6583fea2119efec652e8e9746",
       "fe4150cd7e0a643a74337c02075c7ce0"},
      {"Collections/archive/attic.txt", 4, "ac63fa7576c29484518377a58f13d6a2",
       "b17b3cd5a1ab912dddec77d03ece3066"},
      {"Collections/archive/cellar.txt", 1, "eee0d46ed55bd43933d20660369e868e",
       "02389cc9d189dc5c9eba5d68ad35ba77"},
      {"Collections/archive/cellar.txt", 2, "527cf080266b3364bb7f05a2fc978026",
       "c2183c0a09cb74849c2d0e8eb345c50c"},
      {"Collections/archive/cellar.txt", 3, "28445539037e78d5ae9dc902bf0c6b63",
       "b220bdc4878b3b3aeb661d738f5e5eaa"},
      {"Collections/archive/cellar.txt", 4, "fb85ed535fff0ddb8512c63bb8888249",
       "247ddfa1948de700699006d89efd7aff"},
      {"Collections/garden.txt", 1, "ba2e010e51ea8e247859cb6076c4d064",
       "7e28c5782bd3604a79a45ee2f4596620"},
      {"Collections/garden.txt", 2, "ae0ac9df0499463bac15c2d078045f4d",
       "d226668e7d3cd8fb03e036bffd33b5a2"},
      {"Collections/garden.txt", 3, "ac63fa7576c29484518377a58f13d6a2",
       "b17b3cd5a1ab912dddec77d03ece3066"},
      {"Collections/garden.txt", 4, "d1459f7f1156757abbf697eb04752279",
       "5e541076bcf0d52ef980ae0f580e6361"},
      {"Collections/small_rooms.txt", 1, "3d07c69847d957acd2df84dbe58a97a2",
       "0f6c3768b84f67b86623c6830a65d9c6"},
      {"Collections/small_rooms.txt", 2, "1b7a6d11c07671315a2ea377c6b60783",
       "457d1d4ad1d9b1deba57699d90332e7d"},
      {"Collections/small_rooms.txt", 3, "d075a089f3183c7462d1119a39ec00dc",
       "27675453753b4295e8fb28975b8453bb"},
      {"Collections/small_rooms.txt", 4, "3d07c69847d957acd2df84dbe58a97a2",
       "0f6c3768b84f67b86623c6830a65d9c6"},
      {"Collections/small_rooms.txt", 5, "96df7736936cf4e46e04a2b02230ac26",
       "0cbfbf6770f421ad120d004d1fab2003"},
      {"Collections/workshop.txt", 1, "03ac6d71d0533131125e08df4876c099",
       "4b2061d81ad75227db0911e9f9b791c3"},
      {"Collections/workshop.txt", 2, "fb85ed535fff0ddb8512c63bb8888249",
       "e274df15d2cca7d56d9a516400831e2a"},
      {"Collections/workshop.txt", 3, "ae0ac9df0499463bac15c2d078045f4d",
       "d226668e7d3cd8fb03e036bffd33b5a2"},
      {"Collections/workshop.txt", 4, "ddfaaa175aefc0726636ae269f614774",
       "a6454fee9d52824dd2b5b6ca1d8162e0"},
      {"new.txt", 1, "d1459f7f1156757abbf697eb04752279", "5e541076bcf0d52ef980ae0f580e6361"},
      {"new.txt", 2, "6ed6d0451ff0046e3e975579416197ec", "9de57cc2b97c7396480b2c1cd55834d1"},
      {"new.txt", 3, "1b7a6d11c07671315a2ea377c6b60783", "457d1d4ad1d9b1deba57699d90332e7d"},
      {"new.txt", 4, "96df7736936cf4e46e04a2b02230ac26", "0093bb0e279ff7158a764309ea1f1a88"},
      {"new.txt", 5, "0019beabe49d192410cbf1a09e3ddb16", "cd955886dc77a585e86c9350170ad466"},
      {"new.txt", 6, "6ed6d0451ff0046e3e975579416197ec", "9de57cc2b97c7396480b2c1cd55834d1"},
      {"new.txt", 7, "ddfaaa175aefc0726636ae269f614774", "a6454fee9d52824dd2b5b6ca1d8162e0"},
      {"new.txt", 8, "77bb0aa7f78835b58453c18c1dba2d6a", "581d3e91bd03db66b1315afedf50e7cf"},
      {"new.txt", 9, "ae0ac9df0499463bac15c2d078045f4d", "d226668e7d3cd8fb03e036bffd33b5a2"},
  };
  Analysis a;
  std::string readFile;
  Collection* collection = nullptr;
  std::vector<std::unique_ptr<Collection>> files;
  for (const Pin& pin : pins) {
    if (readFile != pin.file) {
      readFile = pin.file;
      files.push_back(std::make_unique<Collection>());
      collection = files.back().get();
      ReadCollection(*collection,
                     (std::string(SOKOTWIN_SOURCE_DIR "/examples/") + pin.file).c_str());
    }
    // The unsigned cast turns a number of 0 into a huge index, so one comparison rejects both ends
    // before LevelAt is called with the index counted from 0.
    ASSERT_LT(static_cast<uint32_t>(pin.number - 1), collection->LevelCount()) << pin.file;
    const Level* level = collection->LevelAt(pin.number - 1);
    ASSERT_NE(level, nullptr);
    LevelIds ids;
    ASSERT_TRUE(ComputeLevelIds(a, *level, ids)) << pin.file << " " << pin.number;
    EXPECT_EQ(ids.id, pin.id) << pin.file << " " << pin.number;
    EXPECT_EQ(ids.exactId, pin.exactId) << pin.file << " " << pin.number;
  }
}

// Forms of every width around the one-word rows (up to 64 squares), taller
// than 64 rows and taller than rows of bits take: the man's region in the text of id is what a
// plain flood fill reaches, and the ids drawn from the cells' classes equal those drawn from the
// decoded bytes.
TEST(LevelIds, RegionOfAnyShapeAsAPlainFillFindsIt) {
  // Indexed by form class, so the order must follow the class values 0 to 4: floor, box, goal, box
  // on goal, wall.
  static const uint8_t kCodes[5] = {kCellFloor, kCellBox, kCellGoal, kCellBoxOnGoal, kCellWall};
  // The seed is fixed and the raw numbers are reduced with %, not by a library distribution, so
  // the same forms come up in every run.
  std::mt19937 random(38);
  IdBuffers b;
  for (int trial = 0; trial < 400; ++trial) {
    // Widths 60 to 67, a form too tall for rows of bits, then any.
    int32_t width = trial < 8 ? 60 + trial : 1 + static_cast<int32_t>(random() % 70);
    // Every fifth trial may be up to 80 rows high, the others up to 12.
    int32_t height = 1 + static_cast<int32_t>(random() % (trial % 5 == 0 ? 80 : 12));
    // Narrow enough for rows of bits, but 5000 rows exceed the 4096 they are used for, so this
    // form is filled in its drawing like the ones wider than 64.
    if (trial == 8) {
      width = 3;
      height = 5000;
    }
    const int32_t count = width * height;
    std::vector<uint8_t> classes(static_cast<size_t>(count));
    const uint32_t wallShare = 1 + random() % 5;  // in 10
    for (uint8_t& c : classes) {
      const uint32_t roll = random() % 10;
      // A roll of 9 is never a wall, since wallShare is at most 5. With a share of 3, rolls 0 to 2
      // give walls, 3 to 8 floor, and 9 any of the four classes without a wall.
      const uint8_t open = static_cast<uint8_t>(roll == 9 ? random() % 4 : 0);
      c = roll < wallShare ? static_cast<uint8_t>(kFormWall) : open;
    }
    const int32_t man = static_cast<int32_t>(random() % static_cast<uint32_t>(count));
    // The man must stand on an open square or drawing fails. Box (1) and wall (4) become floor
    // (0), and box on goal (3) becomes goal (2).
    classes[man] = classes[man] == kFormBoxOnGoal ? kFormGoal : classes[man] & kFormGoal;
    std::vector<uint8_t> codes;
    for (const uint8_t c : classes) codes.push_back(kCodes[c]);
    std::vector<uint8_t> bytes(static_cast<size_t>(EncodedCapacity(count)));
    // The buffer starts at the capacity for count cells and is cut to the length the encoder
    // returns, which form.size then passes on.
    bytes.resize(static_cast<size_t>(EncodeCellsInto(count, codes.data(), bytes.data())));
    FormRef form;
    form.width = width;
    form.height = height;
    // The form only points at bytes, and later at classes, so both vectors must stay unchanged
    // until the last call of the trial.
    form.bytes = bytes.data();
    form.size = static_cast<int32_t>(bytes.size());
    form.man = man;
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    std::string idText;
    std::string exactText;
    ASSERT_TRUE(DrawIdTexts(form, idText, exactText));
    ASSERT_EQ(idText, IdTextByHand(exactText, width));
    LevelIds decoded;
    LevelIds drawn;
    // With classes still null, this call decodes the bytes. The buffers b carry over from trial to
    // trial, so a small form here may follow a much larger one.
    ASSERT_TRUE(IdsOfBuiltForm(b, form, decoded));
    // From here on the same form is drawn straight from its classes, without decoding, and must
    // give the same digests.
    form.classes = classes.data();
    ASSERT_TRUE(IdsOfBuiltForm(b, form, drawn));
    EXPECT_EQ(drawn.id, decoded.id);
    EXPECT_EQ(drawn.exactId, decoded.exactId);
  }
}
