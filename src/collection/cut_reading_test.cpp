#include "collection/cut_reading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "collection/collection_reader.h"
#include "foundation/file_stream.h"
#include "platform/testing/temp_dir.h"

namespace {

std::string TextOr(const char* text) {
  return text != nullptr ? "'" + std::string(text) + "'" : "none";
}

std::string TextOr(const CountedString& text) {
  return TextOr(text.IsNull() ? nullptr : text.Text());
}

// Everything a reading gives that the search and the reports use.
std::string Describe(const Collection& c) {
  std::string out = "mouse " + std::to_string(c.mouse) + " author " + TextOr(c.author) + " title " +
                    TextOr(c.title) + " binary " + std::to_string(c.binary) + "\n";
  for (const ReadDiagnostic& d : c.diagnostics) {
    out += "report " + std::to_string(d.line) + " " + std::to_string(d.codes) + " " +
           std::to_string(d.more) + "\n";
  }
  for (uint32_t i = 0; i < c.LevelCount(); ++i) {
    const Level& l = *c.LevelAt(i);
    out += "level " + std::to_string(l.number) + " lines " + std::to_string(l.firstLine) + "-" +
           std::to_string(l.lastLine) + " " + std::to_string(l.width) + "x" +
           std::to_string(l.height) + " man " + std::to_string(l.manPos) + " mouse " +
           std::to_string(l.mouse) + " source " + std::to_string(static_cast<int>(l.source)) +
           " refused " + std::to_string(l.refusedCells) + "/" + std::to_string(l.cellLimit) +
           " author " + TextOr(l.author) + " title " + TextOr(l.title) + " text title " +
           TextOr(l.textTitle) + " drawn " + std::to_string(l.drawn) + "\n  ";
    if (l.cells) out.append(reinterpret_cast<const char*>(l.cells.get()), l.width * l.height);
    out += "\n";
  }
  return out;
}

std::string ReadWhole(const std::string& path, const ReadFormats& formats) {
  LevelPool pool;  // outlives the collection
  Collection c;
  c.pool = &pool;
  EXPECT_EQ(ReadCollection(c, path.c_str(), formats), 0);
  return Describe(c);
}

std::vector<FilePiece> CutsOf(const std::string& path, uint32_t count) {
  FileStream stream;
  EXPECT_TRUE(stream.Open(path.c_str(), OpenMode::kReadExisting).ok());
  return FindCuts(stream, stream.GetSize(), count);
}

// The pieces given, each read on its own and joined; "" when the join
// refuses them (the file would be read in one pass).
std::string ReadCut(const std::string& path, std::vector<FilePiece> pieces,
                    const ReadFormats& formats) {
  LevelPool pool;
  std::vector<std::unique_ptr<Collection>> owned;
  std::vector<Collection*> collections;
  for (FilePiece& piece : pieces) {
    owned.push_back(std::make_unique<Collection>());
    owned.back()->pool = &pool;
    collections.push_back(owned.back().get());
    ReadCollectionPiece(*owned.back(), path.c_str(), formats, piece);
  }
  if (!JoinPieces(collections.data(), pieces.data(), pieces.size(), formats)) return "";
  for (size_t i = 1; i < owned.size(); ++i) EXPECT_EQ(owned[i]->LevelCount(), 0u);
  return Describe(*owned[0]);
}

// Line ends: LF, CR LF, CR, or any of them line by line.
enum class Ends { kLf, kCrLf, kCr, kMixed };

// A collection file of many shapes: headers, titles above and keyword lines
// below levels, comments, separators, control characters, long lines,
// plain and RLE levels, zero to two blank lines anywhere.
std::string MakeFile(uint32_t seed, Ends ends, bool finalEnd) {
  std::mt19937 rng(seed);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  std::vector<std::string> lines;
  const char* headers[] = {"Author: Someone", "Mouse: off", "Title: The set",
                           "; about the set", "",           "Mouse: on"};
  for (uint32_t i = pick(4); i > 0; --i) lines.push_back(headers[pick(6)]);
  const std::vector<std::vector<std::string>> drawings = {
      {"#####", "#@$.#", "#####"},
      {" ####", "## .#", "#@$ #", "#####"},
      {"5#|#@$.#|5#"},                   // a level in one RLE line
      {"6#", "#@$-.#", "#.$--#", "6#"},  // RLE rows among plain ones
      {"####", "#@ ##", "#$\t.#", "#####"},
  };
  for (int level = 0; level < 40; ++level) {
    for (uint32_t i = pick(3); i > 0; --i) lines.push_back("");
    switch (pick(9)) {
      case 0:
        lines.push_back("; Level " + std::to_string(level));
        break;
      case 1:
        lines.push_back("Level " + std::to_string(level) + " \x01\x02 marked");
        break;
      case 2:
        lines.push_back(std::string(1100, 'x'));  // too long for a title
        break;
      case 3:
        lines.push_back(":: a comment");
        break;
      case 4:
        lines.push_back("----------");
        break;
      case 5:
        lines.push_back("Comment: " + std::to_string(level));
        break;
      default:
        break;
    }
    for (uint32_t i = pick(2); i > 0; --i) lines.push_back("");
    for (const std::string& row : drawings[pick(drawings.size())]) lines.push_back(row);
    const char* after[] = {"Title: T",  "Author: A", "Mouse: off",
                           "Mouse: on", "LLUURRDD",  "x\x03y"};
    for (uint32_t i = pick(3); i > 0; --i) {
      lines.push_back(after[pick(6)] + std::to_string(level));
      if (pick(3) == 0) lines.push_back("");
    }
  }
  const char* endOf[] = {"\n", "\r\n", "\r"};
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || finalEnd) {
      text += endOf[ends == Ends::kMixed ? pick(3) : static_cast<uint32_t>(ends)];
    }
  }
  return text;
}

// True when a level of the one-pass reading begins in each piece after the
// first (then the pieces must join).
bool EachPieceHasALevel(const std::string& text, const std::vector<FilePiece>& pieces,
                        const std::string& whole) {
  // Lines before each begin, as the reader counts them.
  auto linesBefore = [&](int64_t at) {
    int32_t n = 0;
    for (int64_t i = 0; i < at; ++i) {
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == at || text[i + 1] != '\n'))) ++n;
    }
    return n;
  };
  for (size_t k = 1; k < pieces.size(); ++k) {
    const int32_t from = linesBefore(pieces[k].begin);
    const int32_t to = pieces[k].cut >= 0 ? linesBefore(pieces[k].cut) : INT32_MAX;
    bool found = false;
    for (size_t at = whole.find(" lines "); at != std::string::npos;
         at = whole.find(" lines ", at + 1)) {
      const int32_t first = std::stoi(whole.substr(at + 7));
      if (first > from && first <= to) found = true;
    }
    if (!found) return false;
  }
  return true;
}

// Cut after any one empty line, or after several, a file of every shape
// reads as in one pass: levels, numbers, lines, titles, authors, mouse,
// reports, in the formats read (plain or RLE only, drawings kept), after a
// byte order mark. Every cut begins right after an empty line (never
// between a CR and its LF).
TEST(CutReading, PiecesJoinToTheOnePassReading) {
  TestTempDir dir;
  int joined = 0;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    ReadFormats formats;
    formats.rle = seed != 3;
    formats.plain = seed != 4;
    formats.keepDrawings = seed == 5;
    for (Ends ends : {Ends::kLf, Ends::kCrLf, Ends::kCr, Ends::kMixed}) {
      const std::string text =
          (seed == 6 ? "\xEF\xBB\xBF" : "") + MakeFile(seed, ends, seed % 2 == 0);
      const std::string path = dir.Write("f.txt", text);
      const int64_t size = static_cast<int64_t>(text.size());
      const std::string whole = ReadWhole(path, formats);
      // Every empty line: a share of one byte each.
      std::vector<int64_t> cuts;
      for (const FilePiece& p : CutsOf(path, static_cast<uint32_t>(size))) {
        if (p.begin == 0) continue;
        const char before = text[p.begin - 1];
        ASSERT_TRUE(before == '\n' || (before == '\r' && text[p.begin] != '\n')) << p.begin;
        const int64_t line = p.begin - (before == '\n' && text[p.begin - 2] == '\r' ? 2 : 1);
        ASSERT_TRUE(line == 0 || text[line - 1] == '\n' || text[line - 1] == '\r') << p.begin;
        cuts.push_back(p.begin);
      }
      ASSERT_GT(cuts.size(), 20u);
      std::vector<std::vector<int64_t>> plans;
      for (int64_t cut : cuts) plans.push_back({0, cut});
      std::mt19937 rng(seed);
      for (int i = 0; i < 30; ++i) {
        std::vector<int64_t> begins{0};
        for (int64_t cut : cuts) {
          if (rng() % 4 == 0) begins.push_back(cut);
        }
        plans.push_back(begins);
      }
      for (const auto& begins : plans) {
        const std::vector<FilePiece> pieces = PiecesBeginningAt(begins, size);
        const std::string cut = ReadCut(path, pieces, formats);
        if (cut.empty()) {
          EXPECT_FALSE(EachPieceHasALevel(text, pieces, whole)) << seed << " at " << begins[1];
          continue;
        }
        ++joined;
        ASSERT_EQ(cut, whole) << "seed " << seed << " ends " << static_cast<int>(ends) << " cut at "
                              << begins[1];
      }
    }
  }
  EXPECT_GT(joined, 1000);  // the join is the usual way, not the fallback
}

// FindCuts' shares fall inside levels: each cut moves on to the next empty
// line, and the pieces still join.
TEST(CutReading, SharesInsideLevelsMoveToTheNextEmptyLine) {
  TestTempDir dir;
  std::string text;
  for (int i = 0; i < 200; ++i) text += "; " + std::to_string(i) + "\n#####\n#@$.#\n#####\n\n";
  const std::string path = dir.Write("f.txt", text);
  for (uint32_t count : {2u, 3u, 7u, 50u}) {
    const std::vector<FilePiece> pieces = CutsOf(path, count);
    ASSERT_EQ(pieces.size(), count);
    for (const FilePiece& p : pieces) {
      EXPECT_TRUE(p.begin == 0 || text.compare(p.begin - 2, 2, "\n\n") == 0) << p.begin;
    }
    EXPECT_EQ(ReadCut(path, pieces, ReadFormats()), ReadWhole(path, ReadFormats()));
  }
  // No empty line: no cut.
  const std::string dense = dir.Write("g.txt", "#####\n#@$.#\n#####\n; t\n#####\n#@$.#\n#####\n");
  EXPECT_EQ(CutsOf(dense, 4).size(), 1u);
}

// What the pieces cannot show exactly is refused, for one pass to read:
// a binary line, levels past the file's cell budget, kept solutions.
TEST(CutReading, WhatAPieceCannotShowIsRefused) {
  TestTempDir dir;
  const std::string level = "#####\n#@$.#\n#####\n";
  struct Case {
    const char* name;
    std::string text;
    uint64_t budget;
    bool solutions;
  };
  const Case cases[] = {
      {"binary line", level + "\n" + level + "\n" + std::string(12, '\x01') + "\n" + level, 0,
       false},
      {"past the budget", level + "\n" + level + "\n" + level, 40, false},
      {"solutions", level + "\nSolution\nLLUU\n\n" + level, 0, true},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("f.txt", c.text);
    ReadFormats formats;
    formats.cellBudget = c.budget;
    formats.solutions = c.solutions;
    std::vector<int64_t> begins{0};
    for (size_t i = 1; i < c.text.size(); ++i) {
      if (c.text[i - 1] == '\n' && c.text[i] == '\n') begins.push_back(static_cast<int64_t>(i) + 1);
    }
    EXPECT_EQ(
        ReadCut(path, PiecesBeginningAt(begins, static_cast<int64_t>(c.text.size())), formats), "")
        << c.name;
  }
  // Within the budget, to the cell, the pieces join.
  const std::string path = dir.Write("f.txt", level + "\n" + level + "\n" + level);
  ReadFormats formats;
  formats.cellBudget = 3 * 7 * 5;
  EXPECT_EQ(ReadCut(path, CutsOf(path, 3), formats), ReadWhole(path, formats));
}

}  // namespace
