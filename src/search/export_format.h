// The forms an export file can take (--export-format=plain|slc|rle): plain
// copies of the file lines; SLC, one XML document with a Level element per
// level; RLE, one run-length line per level. The SLC and RLE forms are made
// from the level's drawing as read, its grid: the level must still have it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collection/level.h"
#include "foundation/source_lines.h"

enum class ExportFormat : uint8_t { kPlain, kSlc, kRle };

// "plain", "slc" or "rle"; false (format unchanged) for anything else.
bool ParseExportFormat(const char* name, ExportFormat& format);

// Appends one row of a drawing to an RLE line: a count before each run of
// two or more equal squares, floor as '-'; a row of floor only is "-". The
// caller puts '|' between rows.
void AppendRleRow(const std::string& row, std::string& line);

// SLC: the XML declaration, the root, the Title element (title) and the
// opening of the LevelCollection. Nothing for the other forms.
void WriteExportHead(ExportFormat format, const char* title, LineTarget& target);
// SLC: the closing tags of the document. Nothing for the other forms.
void WriteExportTail(ExportFormat format, LineTarget& target);

// One level in the SLC or RLE form, named id (its title, or its file and
// number). RLE: the comment lines first, each as "; LINE", then the RLE line
// and "Title: ID". SLC: the Level element (Id, Width, Height, Copyright when
// the level has an author), one L per row; comments are left out.
void WriteFormattedLevel(ExportFormat format, const Level& level, const std::string& id,
                         const std::vector<std::string>& comments, LineTarget& target);
// The -l label after a copied level: RLE and plain as a line, SLC as a comment.
void WriteExportLabel(ExportFormat format, const std::string& label, LineTarget& target);
// The id of a level in these forms: its title, else "FILE NUMBER".
std::string ExportId(const Level& level, const char* file, int32_t number);
