// Reads one collection text file into its levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collection/level.h"
#include "collection/line_reader.h"
#include "collection/read_formats.h"
#include "foundation/counted_string.h"
#include "foundation/stream.h"

// The error of a reading that met the end of the file before the size the
// file had when the reading began: the file shrank while it was read.
constexpr int kReadShrank = -1;

// The text that names a reading error: the system's message for an errno,
// the reader's own for kReadShrank.
const char* ReadErrorText(int error);

// Reads the file at path into collection (freshly constructed), in the
// formats asked for: an SLC file is known by its first bytes, RLE lines and
// plain drawings may mix in a text file. What the reader has to report
// (control characters, XML faults) is kept in the collection; nothing is
// printed. Returns 0, or the errno of a failed open (the collection
// untouched) or of a failed read (the levels before it kept), or kReadShrank.
int ReadCollection(Collection& collection, const char* path,
                   const ReadFormats& formats = ReadFormats());

// The reading of ReadCollection over a stream that is already open, up to
// its size at the call (FixSize); path is stored in the collection. The
// caller owns both. Returns 0, or the system error of a read that failed before that
// size (EIO when none was given), or kReadShrank when the data ended before it.
int ReadCollectionFrom(Collection& collection, Stream& stream, const char* path,
                       const ReadFormats& formats = ReadFormats());

// One piece of a large text file cut at level boundaries (cut_reading.h),
// read on its own. A piece begins at the start of the file or right after an
// empty line; it reads on past its cut until the next piece's first level
// opens, so the lines between are read with the levels before them.
struct FilePiece {
  int64_t begin = 0;
  int64_t cut = -1;      // where the next piece begins; -1 for the last piece
  int64_t limit = 0;     // where the piece after next begins, or the file's size
  int64_t fileSize = 0;  // the size the cuts were found in
  // What the reading found (line numbers count from the piece's begin).
  bool fault = false;              // it cannot be joined: the file is read in one pass
  int32_t lines = 0;               // lines read
  int32_t firstLine = 0;           // (pieces after the first) line opening the first level
  int32_t cutLines = 0;            // lines before the cut
  int32_t stopLine = 0;            // line past the cut that opens the next piece's first level
  std::string cutTitle;            // the title waiting for the next level at the cut
  std::vector<uint32_t> mouseSet;  // levels whose mouse a keyword line set
  uint64_t cells = 0;              // the grid cells of its levels
  bool refused = false;            // a level of it was refused a grid
};

// The title a piece's first level takes until the join gives it the one
// waiting at the cut before it.
extern const char kTitleAtCut[];

// Reads the piece of the file at stream (open on the whole file) into
// collection (freshly constructed), as ReadCollectionFrom would read those
// lines with fresh state; see FilePiece. Anything the join could not make
// exact (a failed read, a binary line, a keyword line with no level of the
// piece to go to) marks the piece a fault.
void ReadCollectionPieceFrom(Collection& collection, Stream& stream, const char* path,
                             const ReadFormats& formats, FilePiece& piece);
// The same, opening the file at path (a fault when it cannot be opened).
void ReadCollectionPiece(Collection& collection, const char* path, const ReadFormats& formats,
                         FilePiece& piece);
