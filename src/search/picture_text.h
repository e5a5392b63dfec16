// The text of a level's picture on the HTML page: its rows and its faded
// squares, built into a text that may be handed on as it grows, so that
// the picture of a huge level is never held whole as text.
#pragma once

#include <functional>
#include <string>

#include "search/level_picture.h"

// Takes what the text holds so far (writes it out and empties it, or keeps
// it); null where the text must be kept whole (an item built on a thread).
using TextSpill = std::function<void(std::string&)>;

// A line feed, then the rows of the picture turned, each without the blanks
// at its end, separated by line feeds.
void AppendPictureRows(std::string& out, const LevelPicture& picture, const TurnedSquares& turn,
                       const TextSpill* spill);

// "r.c r.c ...": the faded squares of the picture turned, in reading order
// (rows and columns from 0).
void AppendFadedSquares(std::string& out, const LevelPicture& picture, const TurnedSquares& turn,
                        const TextSpill* spill);
