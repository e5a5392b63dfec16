/*
 * Checks the encoder of trimmed grids and the ordering of its results. Grids are drawn as text,
 * turned into cell codes and encoded, and the bytes are compared with hand-written symbols put
 * through a separate packer. A few cases give literal bytes instead, so the bit order does not
 * rest on that packer alone. The remaining tests cover the empty grid, the longest output and the
 * comparison of two encodings.
 */
#include "analysis/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/testing/reference_encoding.h"
#include "collection/cells.h"

namespace {

// Cell codes of a row drawn as ' ' floor, '#' wall, 'X' analysis wall,
// '$' box, '.' goal, '*' box on goal.
std::vector<uint8_t> Codes(const std::string& drawn) {
  std::vector<uint8_t> codes;
  for (char ch : drawn) {
    switch (ch) {
      case '#':
        codes.push_back(kCellWall);
        break;
      case 'X':
        codes.push_back(kCellExtraWall);
        break;
      case '$':
        codes.push_back(kCellBox);
        break;
      case '.':
        codes.push_back(kCellGoal);
        break;
      case '*':
        codes.push_back(kCellBoxOnGoal);
        break;
      default:
        // A character not listed above becomes floor, so a typing slip in a drawing passes
        // silently.
        codes.push_back(kCellFloor);
        break;
    }
  }
  return codes;
}

// Independent packer: 3-bit symbols MSB first, last byte left-aligned.
std::vector<uint8_t> Pack(const std::vector<int>& symbols) {
  // Rounds up to whole bytes: 3 symbols are 9 bits and need 2 bytes. Starting from zero lets the
  // loop write only the set bits and leaves the unused tail zero.
  std::vector<uint8_t> bytes((symbols.size() * 3 + 7) / 8, 0);
  for (size_t k = 0; k < symbols.size(); ++k) {
    for (int b = 0; b < 3; ++b) {
      if (symbols[k] & (4 >> b)) {
        // A symbol may straddle two bytes: the third one (k = 2) has bits 6, 7 and 8, the last of
        // which is the top bit of byte 1.
        const size_t bit = k * 3 + b;
        bytes[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
      }
    }
  }
  return bytes;
}

std::vector<uint8_t> Encode(const std::vector<uint8_t>& codes) {
  int32_t length = -1;
  auto buffer = EncodeCells(static_cast<int32_t>(codes.size()), codes.data(), length);
  // Only the first length bytes are the encoding; the buffer may be larger.
  return std::vector<uint8_t>(buffer.get(), buffer.get() + length);
}

struct RunCase {
  std::string cells;
  std::vector<int> symbols;
};

// For floor, 7 0 stands for 3 cells and 7 7 for 10, and what is left over starts again: 23 cells
// are 10 + 10 + 3, so 7 7 7 7 7 0. For walls, 6 0 stands for 6 and 6 7 for 13, so 19 walls are 13
// + 6, giving 6 7 6 0. Boxes and goals get one symbol per cell however long the run.
TEST(EncodeCells, RunsBecomeTheSymbolsOfTheRunTable) {
  const std::string f(30, ' ');
  const std::string w(30, '#');
  const std::vector<RunCase> cases = {
      {f.substr(0, 1), {0}},
      {f.substr(0, 2), {0, 0}},
      {f.substr(0, 3), {7, 0}},
      {f.substr(0, 10), {7, 7}},
      {f.substr(0, 11), {7, 7, 0}},
      {f.substr(0, 12), {7, 7, 0, 0}},
      {f.substr(0, 13), {7, 7, 7, 0}},
      {f.substr(0, 23), {7, 7, 7, 7, 7, 0}},
      {w.substr(0, 1), {4}},
      {w.substr(0, 2), {5}},
      {w.substr(0, 3), {4, 5}},
      {w.substr(0, 4), {5, 5}},
      {w.substr(0, 5), {5, 4}},
      {w.substr(0, 6), {6, 0}},
      {w.substr(0, 13), {6, 7}},
      {w.substr(0, 14), {6, 7, 4}},
      {w.substr(0, 18), {6, 7, 5, 4}},
      {w.substr(0, 19), {6, 7, 6, 0}},
      {w.substr(0, 26), {6, 7, 6, 7}},
      {"#X#XX", {5, 4}},  // both kinds of wall form one run
      {"$$$", {1, 1, 1}},
      {"...", {2, 2, 2}},
      {"**", {3, 3}},
      {" $.* ", {0, 1, 2, 3, 0}},
      {"  $$  ", {0, 0, 1, 1, 0, 0}},
      {"##  ###   ", {5, 0, 0, 4, 5, 7, 0}},
  };
  for (const RunCase& c : cases) {
    EXPECT_EQ(Encode(Codes(c.cells)), Pack(c.symbols)) << "cells \"" << c.cells << "\"";
  }
}

TEST(EncodeCells, PacksSymbolsMostSignificantBitFirst) {
  // One box: symbol 1 in the top bits of one byte.
  EXPECT_EQ(Encode(Codes("$")), (std::vector<uint8_t>{0x20}));
  // Three symbols (9 bits): the second byte holds one bit at its top.
  // 1, 2, 3 = 001 010 011 -> 00101001 1.......
  EXPECT_EQ(Encode(Codes("$.*")), (std::vector<uint8_t>{0x29, 0x80}));
  // Eight symbols fill exactly three bytes: 1 2 3 1 2 3 1 2.
  EXPECT_EQ(Encode(Codes("$.*$.*$.")), (std::vector<uint8_t>{0x29, 0x94, 0xCA}));
  // Every phase of the partial last byte.
  std::string cells;
  // Goes past two full groups of eight symbols, so each fill of the last byte occurs at least
  // twice. Boxes and goals alternate to keep one symbol per cell.
  for (int n = 1; n <= 17; ++n) {
    cells += n % 2 ? "$" : ".";
    std::vector<int> symbols;
    for (char ch : cells) symbols.push_back(ch == '$' ? 1 : 2);
    EXPECT_EQ(Encode(Codes(cells)), Pack(symbols)) << n << " symbols";
  }
}

TEST(EncodeCells, EmptyGridGivesNoBytes) {
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t length = -1;
  auto buffer = EncodeCells(0, nullptr, length);
  EXPECT_NE(buffer, nullptr);
  EXPECT_EQ(length, 0);
}

TEST(EncodeCells, LongestOutputFitsTheBuffer) {
  // Alternating classes give one symbol per cell, the most a grid can need.
  std::vector<uint8_t> codes(1001);
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = i % 2 ? kCellBox : kCellGoal;
  // 1001 symbols are 3003 bits, which round up to 376 bytes; the capacity adds 100 to that.
  EXPECT_EQ(Encode(codes).size(), (1001u * 3 + 7) / 8);
  EXPECT_EQ(EncodedCapacity(1001), (3 * 1001 + 7) / 8 + 100);
}

// Length decides first, so five bytes of 0xFF come before six zeros. At equal length 0x7F must
// come before 0x80, which a comparison of signed bytes would reverse.
TEST(CompareEncoded, OrdersByLengthThenUnsignedBytes) {
  const uint8_t five[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t six[6] = {0, 0, 0, 0, 0, 0};
  EXPECT_EQ(CompareEncoded(five, 5, six, 6), -1);
  EXPECT_EQ(CompareEncoded(six, 6, five, 5), 1);
  const uint8_t low[2] = {0x10, 0x7F};
  const uint8_t high[2] = {0x10, 0x80};
  EXPECT_EQ(CompareEncoded(low, 2, high, 2), -1);
  EXPECT_EQ(CompareEncoded(high, 2, low, 2), 1);
  EXPECT_EQ(CompareEncoded(low, 2, low, 2), 0);
  EXPECT_EQ(CompareEncoded(nullptr, 0, nullptr, 0), 0);
}

}  // namespace
