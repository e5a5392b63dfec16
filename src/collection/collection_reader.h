// Reads one collection text file into its levels.
#pragma once

#include <cstdint>

#include "collection/level.h"
#include "collection/line_reader.h"
#include "collection/read_formats.h"
#include "foundation/counted_string.h"
#include "foundation/stream.h"

// Reads the file at path into collection (freshly constructed), in the
// formats asked for: an SLC file is known by its first bytes, RLE lines and
// plain drawings may mix in a text file. A file that cannot be opened
// leaves the collection untouched, without a message.
void ReadCollection(c_SokobanCollection& collection, const char* path,
                    const ReadFormats& formats = ReadFormats());

// The reading of ReadCollection over a stream that is already open, up to
// its size at the call (FixSize); path is stored in the collection and
// shown in the reports. The caller owns both.
void ReadCollectionFrom(c_SokobanCollection& collection, KStream& stream, const char* path,
                        const ReadFormats& formats = ReadFormats());
