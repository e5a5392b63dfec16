// A level's picture for the HTML report: its squares as drawn in its file,
// kept packed three to a byte until the page is written, the squares its
// normal form leaves out as one bit each, and where each square of the
// picture turned comes from. Nothing here is sized by more than a bit or
// two per square beyond the packed squares, so a huge level's picture
// costs little beside the level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/transform_names.h"

// Where a level's normal form lies in its drawing (the norm* fields of the
// level as its main turn left them).
struct PictureForm {
  const uint8_t* bytes = nullptr;  // the encoded form; null: no form
  int32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t transform = 0;  // the orientation code
  int32_t offsetX = 0;     // of the form's first column in the grid (border ring included)
  int32_t offsetY = 0;
};

// Where a level's squares lie in a store PackSquares appended them to.
struct PackedSquares {
  size_t at = 0;  // the first byte in the store
  int32_t rows = 0;
  int32_t columns = 0;
  int64_t man = -1;  // the man's square (row * columns + column), -1: not drawn
  char manSquare = '@';
};

// Appends the interior of a grid (width x height cells with their border
// ring) to store as squares, three to a byte; man is the man's cell, -1 for
// none. Nothing is appended for a grid without an interior (rows 0).
PackedSquares PackSquares(const uint8_t* cells, int32_t width, int32_t height, int32_t man,
                          std::vector<uint8_t>& store);

// The three squares of each packed byte, the first one lowest.
struct PackedSquareBytes {
  char squares[125][3];
};
extern const PackedSquareBytes kPackedSquareBytes;

class LevelPicture {
 public:
  // The picture of squares packed into store (which outlives it).
  LevelPicture(const uint8_t* store, const PackedSquares& squares);

  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  // '#' ' ' '.' '$' '*' '@' or '+' of square i (row * columns + column).
  char At(size_t i) const {
    if (static_cast<int64_t>(i) == man_) return manSquare_;
    return kPackedSquareBytes.squares[packed_[i / 3]][i % 3];
  }
  // At of squares from .. from + count - 1, in turn, into out.
  void DecodeSquares(size_t from, size_t count, char* out) const;
  // f(first, squares, count) over the squares from .. from + count - 1 in
  // pieces of at most kPieceSquares, squares[j] being At(first + j).
  static constexpr size_t kPieceSquares = 4096;
  template <typename F>
  void ForEachPiece(size_t from, size_t count, F&& f) const {
    char piece[kPieceSquares];
    while (count > 0) {
      const size_t n = count < kPieceSquares ? count : kPieceSquares;
      DecodeSquares(from, n, piece);
      f(from, piece, n);
      from += n;
      count -= n;
    }
  }
  // Marks the squares of the level (outside space aside) that its normal
  // form holds as wall or has trimmed away: unreachable squares, dead boxes
  // and filled corridors. Nothing is marked without a form.
  void MarkIgnoredSquares(const PictureForm& form);
  bool AnyFaded() const { return anyFaded_; }
  bool Faded(size_t i) const { return !faded_.empty() && (faded_[i / 64] >> (i % 64) & 1) != 0; }

 private:
  // A bit per cell of the picture framed by a ring of cells ((rows + 2) x
  // (columns + 2)), set for the blank squares that are not reached from the
  // picture's edge over blank squares: those reached are the blank space
  // around the level, drawn as nothing.
  std::vector<uint64_t> InsideBlanks() const;

  const uint8_t* packed_;
  int32_t rows_;
  int32_t columns_;
  int64_t man_;
  char manSquare_;
  bool anyFaded_ = false;
  std::vector<uint64_t> faded_;  // a bit per square; empty: none faded
};

// The orientation that undoes t.
NamedTransform InverseOf(NamedTransform t);

// A picture of rows x columns turned by t: its size, and for each of its
// squares the square of the unturned picture drawn there.
class TurnedSquares {
 public:
  TurnedSquares(int32_t rows, int32_t columns, NamedTransform t);
  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  // The unturned square (row * columns + column) at row, column of the turned picture.
  size_t SourceOf(int32_t row, int32_t column) const {
    return static_cast<size_t>(int64_t{row} * rowStep_ + int64_t{column} * columnStep_ + origin_);
  }

 private:
  int32_t rows_;
  int32_t columns_;
  int64_t origin_ = 0;
  int64_t rowStep_ = 0;
  int64_t columnStep_ = 0;
};
