// A level's picture for the HTML report: its squares as drawn in its file,
// the squares its normal form leaves out, and the picture turned.
#pragma once

#include <cstdint>
#include <string>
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

struct LevelPicture {
  int32_t rows = 0;
  int32_t columns = 0;
  std::string squares;  // rows * columns of '#' ' ' '.' '$' '*' '@' '+'
  std::string faded;    // rows * columns: 'x' for a square the comparison ignores; else ' '
};

// The interior of a grid (width x height cells with their border ring) as
// squares; man is the man's cell, -1 for none.
void DrawSquares(const uint8_t* cells, int32_t width, int32_t height, int32_t man,
                 std::string& squares);

// The squares reached from the picture's edge over blank squares: the
// blank space around the level, drawn as nothing.
std::vector<bool> OutsideSquares(const LevelPicture& p);

// Marks, in p.faded, the squares of the level (outside space aside) that
// its normal form holds as wall or has trimmed away: unreachable squares,
// dead boxes and filled corridors. Nothing is marked without a form.
void MarkIgnoredSquares(LevelPicture& p, const PictureForm& form);

// The orientation that undoes t.
NamedTransform InverseOf(NamedTransform t);

// The picture turned by t, its faded squares with it.
LevelPicture TurnPicture(const LevelPicture& p, NamedTransform t);

// The picture's rows, blanks at their ends cut.
std::vector<std::string> PictureRows(const LevelPicture& p);
