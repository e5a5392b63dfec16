// Reads one collection text file into its levels.
#pragma once

#include <cstdint>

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
