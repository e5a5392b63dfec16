/*
 * Builds the lines of SLC and RLE exports and hands each one, once complete, to the caller's
 * LineTarget. An SLC document comes out well formed only when the head is written first, then the
 * levels and labels, then the tail; nothing here remembers what was written, so the caller keeps
 * that order. For the plain form the head, tail and level writers put out nothing, and only labels
 * produce a line. Level text reaches the XML only through the AppendXml helpers.
 */
#include "search/export_format.h"

#include <charconv>
#include <cstring>

#include "collection/level_drawing.h"
#include "foundation/xml_text.h"

namespace {

void Put(LineTarget& target, const std::string& line) {
  target.PutLine(line.data(), static_cast<uint32_t>(line.size()));
}

}  // namespace

bool ParseExportFormat(const char* name, ExportFormat& format) {
  static const struct {
    const char* name;
    ExportFormat format;
  } kFormats[] = {
      {"plain", ExportFormat::kPlain}, {"slc", ExportFormat::kSlc}, {"rle", ExportFormat::kRle}};
  for (const auto& f : kFormats) {
    if (std::strcmp(name, f.name) != 0) continue;
    format = f.format;
    return true;
  }
  return false;
}

// An empty row still gives '-', so that it keeps its place between two '|'. For example, "#@$  .#"
// becomes "#@$2-.#": single squares carry no count.
void AppendRleRow(const std::string& row, std::string& line) {
  if (row.empty()) line += '-';
  char digits[24];
  for (size_t at = 0; at < row.size();) {
    size_t run = 1;
    while (at + run < row.size() && row[at + run] == row[at]) ++run;
    // 24 characters hold the 20 digits of the largest 64-bit count, so to_chars cannot run out of
    // room.
    if (run > 1) line.append(digits, std::to_chars(digits, digits + sizeof digits, run).ptr);
    line += row[at] == ' ' ? '-' : row[at];
    at += run;
  }
}

void WriteExportHead(ExportFormat format, const char* title, LineTarget& target) {
  if (format != ExportFormat::kSlc) return;
  Put(target, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  Put(target,
      "<SokobanLevels xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"SokobanLev.xsd\">");
  std::string line = "  <Title>";
  // A null title gives an empty Title element.
  AppendXmlText(line, title != nullptr ? title : "");
  line += "</Title>";
  Put(target, line);
  Put(target, "  <LevelCollection>");
}

void WriteExportTail(ExportFormat format, LineTarget& target) {
  if (format != ExportFormat::kSlc) return;
  Put(target, "  </LevelCollection>");
  Put(target, "</SokobanLevels>");
}

void WriteFormattedLevel(ExportFormat format, const Level& level, const std::string& id,
                         const std::vector<std::string>& comments, LineTarget& target) {
  // The rows are made from the grid one at a time: a huge level's drawing
  // is never held whole beside it.
  const int32_t rows = DrawingRowCount(level);
  std::string row;
  if (format == ExportFormat::kRle) {
    for (const std::string& comment : comments) Put(target, "; " + comment);
    std::string line;
    for (int32_t r = 0; r < rows; ++r) {
      if (r > 0) line += '|';
      DrawingRow(level, r, row);
      AppendRleRow(row, line);
    }
    Put(target, line);
    Put(target, "Title: " + id);
    return;
  }
  if (format != ExportFormat::kSlc) return;
  // Width stands in the opening tag, before the rows, so the drawing is gone through twice: first
  // for its longest row, then to write the rows.
  size_t width = 0;
  for (int32_t r = 0; r < rows; ++r) {
    DrawingRow(level, r, row);
    width = row.size() > width ? row.size() : width;
  }
  std::string line = "    <Level Id=\"";
  AppendXmlAttribute(line, id);
  line += "\" Width=\"" + std::to_string(width) + "\" Height=\"" + std::to_string(rows) + "\"";
  const char* author = level.author.Text();
  if (author != nullptr && *author != '\0') {
    line += " Copyright=\"";
    AppendXmlAttribute(line, author);
    line += "\"";
  }
  line += ">";
  Put(target, line);
  for (int32_t r = 0; r < rows; ++r) {
    DrawingRow(level, r, row);
    line = "      <L>";
    AppendXmlText(line, row);
    line += "</L>";
    Put(target, line);
  }
  Put(target, "    </Level>");
}

void WriteExportLabel(ExportFormat format, const std::string& label, LineTarget& target) {
  if (format != ExportFormat::kSlc) {
    Put(target, label);
    return;
  }
  std::string line = "    <!-- ";
  AppendXmlComment(line, label);
  line += " -->";
  Put(target, line);
}

// A null file counts as an empty name: number 7 then gives " 7".
std::string ExportId(const Level& level, const char* file, int32_t number) {
  const char* title = level.Title();
  if (title != nullptr && *title != '\0') return title;
  return std::string(file != nullptr ? file : "") + " " + std::to_string(number);
}
