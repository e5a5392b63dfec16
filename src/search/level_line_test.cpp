#include "search/level_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/testing/build_level_text.h"
#include "foundation/json_writer.h"
#include "search/json_level_line.h"
#include "search/level_verdict.h"
#include "search/tsv_level_line.h"
#include "search/turn_forms.h"

namespace {

// The findings of a level as the report copies them from its record, its
// identity expanded from the one made with its forms.
LevelFindings FindingsOf(const Level& level, const TurnForms& forms, const uint8_t* store,
                         const FileNames& file) {
  LevelFindings l;
  l.file = &file;
  l.number = 3;
  l.firstLine = level.firstLine;
  l.lastLine = level.lastLine;
  l.rows = level.height - 2;
  l.columns = level.width - 2;
  l.boxes = forms.main.counts.boxes;
  l.goals = forms.main.counts.goals;
  l.problem = JudgeLevel(forms.main.counts);
  l.hasTitle = level.Title() != nullptr;
  l.title = l.hasTitle ? level.Title() : "";
  l.hasAuthor = !level.author.IsEmpty();
  if (l.hasAuthor) l.author.assign(level.author.Text(), level.author.Size());
  l.hasIdentity = true;
  ExpandIdentity(forms.identity, store, l.identity);
  return l;
}

// The line made from the pieces a worker makes with the identity must be the
// line rendered from the level's findings, whatever the level's title,
// author, validity and matches.
TEST(LevelLine, PiecesMadeAheadGiveTheLineOfTheFindings) {
  struct Case {
    std::vector<std::string> rows;
    const char* title;  // null: none
    std::string author;
  } cases[] = {
      {{"#####", "#@$.#", "#####"}, nullptr, ""},
      {{"######", "#@ $.#", "# $. #", "######"},
       "quote \" back \\ tab \t \x01 \xff caf\xc3\xa9",
       std::string("nul\0and\ttab\\", 12)},
      {{"######", "#@$$.#", "######"}, "boxes and goals differ", ""},  // invalid
      {{"#####", "#@$. ", "#####"}, "open", "someone"},                // not closed
  };
  FileNames folder;
  folder.path = "Collections/sub/a \"b\"\t.txt";
  folder.display = "sub\\a \"b\"\t.txt";
  FileNames named = folder;
  for (const LineFormat format : {LineFormat::kJson, LineFormat::kTsv}) {
    named.names.clear();
    if (format == LineFormat::kJson) {
      AppendJsonFileNames(named, named.names);
    } else {
      AppendTsvFileNames(named, named.names);
    }
    named.namesMade = true;
    for (const Case& c : cases) {
      std::unique_ptr<Level> level = BuildRows(c.rows);
      ASSERT_NE(level, nullptr);
      if (c.title != nullptr) level->title.Assign(c.title);
      if (!c.author.empty()) level->author.AssignBytes(int32_t(c.author.size()), c.author.data());
      FormMaker maker;
      TurnForms forms;
      std::vector<uint8_t> store(7, 'x');  // the pieces at an offset
      maker.Make(FormSettings{CheckMode::kDefault, StripMode::kNone, false, true, format}, *level,
                 forms, store);
      ASSERT_TRUE(forms.line.made);
      for (const FileNames* file : {&folder, &named}) {
        LevelFindings l = FindingsOf(*level, forms, store.data(), *file);
        for (const int matches : {0, 2}) {
          l.matches.clear();
          for (int m = 0; m < matches; ++m) {
            l.matches.emplace_back();
            l.matches.back().mark = m == 0 ? "==" : "~=";
            l.matches.back().file = file;
            l.matches.back().number = 7 + m;
          }
          l.unique = matches == 0;
          const char* pieces = reinterpret_cast<const char*>(store.data() + forms.line.offset);
          std::string made, rendered;
          if (format == LineFormat::kJson) {
            AppendJsonLevelLine(l, pieces, forms.line.headSize, forms.line.bodySize, made);
            AppendJsonLevelLine(l, nullptr, 0, 0, rendered);
          } else {
            AppendTsvLevelLine(l, true, pieces, forms.line.headSize, forms.line.bodySize, made);
            AppendTsvLevelLine(l, true, nullptr, 0, 0, rendered);
          }
          EXPECT_EQ(made, rendered) << c.rows[1];
          EXPECT_EQ(rendered.find('\0'), std::string::npos) << "a sized write keeps a NUL";
        }
      }
    }
  }
}

// The canonical rows as JSON strings: quoted as they are when no byte needs
// an escape, escaped one row at a time otherwise.
TEST(LevelLine, CanonicalRowsAsJsonStrings) {
  struct Case {
    std::string rows;  // each row followed by one byte the view steps over
    size_t width;
    size_t count;
    std::string canonical;
  } cases[] = {
      {"#@$.#|# *+#|", 5, 2, R"(["#@$.#","# *+#"])"},
      {"", 3, 0, "[]"},
      {"a\"b|c\\d|", 3, 2, R"(["a\"b","c\\d"])"},
      {"\x01\xff|", 2, 1, "[\"\\u0001\xEF\xBF\xBD\"]"},  // U+FFFD for the stray byte
  };
  for (const Case& c : cases) {
    IdentityView id;
    id.hasIds = true;
    id.id = id.exactId = "0123";
    id.idSize = id.exactIdSize = 4;
    id.rows = c.rows.data();
    id.rowWidth = c.width;
    id.rowStride = c.width + 1;
    id.rowCount = c.count;
    std::string body;
    AppendJsonLevelBody(true, id, body);
    const std::string key = ",\"canonical\":";
    ASSERT_NE(body.find(key), std::string::npos);
    EXPECT_EQ(body.substr(body.find(key) + key.size()), c.canonical) << c.rows;
  }
}

// Every byte value at every place of a row wide enough for the word-wide
// check: the rows as AppendJsonString gives them, one string each.
TEST(LevelLine, CanonicalRowsEscapeEveryByteThatNeedsIt) {
  const size_t width = 17;
  for (int byte = 0; byte < 256; ++byte) {
    for (size_t at = 0; at < width; ++at) {
      std::string rows = std::string(width, '#') + '\n' + std::string(width, ' ') + '\n';
      rows[width + 1 + at] = static_cast<char>(byte);
      IdentityView id;
      id.hasIds = true;
      id.id = id.exactId = "0";
      id.idSize = id.exactIdSize = 1;
      id.rows = rows.data();
      id.rowWidth = width;
      id.rowStride = width + 1;
      id.rowCount = 2;
      std::string body;
      AppendJsonLevelBody(true, id, body);
      std::string want = "[";
      AppendJsonString(want, rows.data(), width);
      want += ',';
      AppendJsonString(want, rows.data() + width + 1, width);
      want += ']';
      const size_t canonical = body.find(",\"canonical\":");
      ASSERT_NE(canonical, std::string::npos);
      ASSERT_EQ(body.substr(canonical + 13), want) << byte << " at " << at;
    }
  }
}

TEST(LevelLine, NoPiecesWithoutALineFormat) {
  std::unique_ptr<Level> level = BuildRows({"#####", "#@$.#", "#####"});
  ASSERT_NE(level, nullptr);
  FormMaker maker;
  TurnForms forms;
  std::vector<uint8_t> store;
  maker.Make(FormSettings{CheckMode::kDefault, StripMode::kNone, false, true, LineFormat::kNone},
             *level, forms, store);
  EXPECT_TRUE(forms.hasIdentity);
  EXPECT_FALSE(forms.line.made);
}

}  // namespace
