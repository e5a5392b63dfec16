// A large text file read as several pieces at once: where to cut it (right
// after empty lines, which end any level), and the join of the pieces read
// by ReadCollectionPiece into what one reading of the file gives: the same
// levels, numbers, lines, titles, authors, reports and budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "collection/collection_reader.h"
#include "collection/level.h"
#include "collection/read_formats.h"
#include "foundation/stream.h"

// The pieces of a text file of size bytes at stream, about size / count
// bytes each: each after the first begins right after the first empty line
// at or past its share. Fewer pieces (one: no cut) where no empty line is
// near enough; the limits and sizes are set for ReadCollectionPiece.
std::vector<FilePiece> FindCuts(Stream& stream, int64_t size, uint32_t count);

// The pieces of a file of size bytes that begin at begins (0 first, each
// after an empty line, ascending), their cuts and limits set.
std::vector<FilePiece> PiecesBeginningAt(const std::vector<int64_t>& begins, int64_t size);

// Joins the pieces, read in order into collections[i], into collections[0].
// False when they cannot give what one reading would (a piece is a fault,
// or the joined levels pass the file's cell budget, or a level was refused
// one): the file must then be read in one pass. The other collections are
// left without levels or titles either way only when it succeeds.
bool JoinPieces(Collection* const* collections, const FilePiece* pieces, size_t count,
                const ReadFormats& formats);
