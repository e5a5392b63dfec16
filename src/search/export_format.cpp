#include "search/export_format.h"

#include <cstring>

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

std::vector<std::string> DrawingRows(const Level& level) {
  std::vector<std::string> rows;
  const char* text = level.drawing.Text();
  for (uint32_t at = 0, n = level.drawing.Size(); at < n;) {
    const char* end = static_cast<const char*>(std::memchr(text + at, '\n', n - at));
    const uint32_t stop = end ? static_cast<uint32_t>(end - text) : n;
    rows.emplace_back(text + at, stop - at);
    at = stop + 1;
  }
  return rows;
}

std::string RleOfRows(const std::vector<std::string>& rows) {
  std::string line;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) line += '|';
    const std::string& row = rows[r];
    if (row.empty()) line += '-';
    for (size_t at = 0; at < row.size();) {
      size_t run = 1;
      while (at + run < row.size() && row[at + run] == row[at]) ++run;
      if (run > 1) line += std::to_string(run);
      line += row[at] == ' ' ? '-' : row[at];
      at += run;
    }
  }
  return line;
}

void WriteExportHead(ExportFormat format, const char* title, LineTarget& target) {
  if (format != ExportFormat::kSlc) return;
  Put(target, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  Put(target,
      "<SokobanLevels xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"SokobanLev.xsd\">");
  std::string line = "  <Title>";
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
  const std::vector<std::string> rows = DrawingRows(level);
  if (format == ExportFormat::kRle) {
    for (const std::string& comment : comments) Put(target, "; " + comment);
    Put(target, RleOfRows(rows));
    Put(target, "Title: " + id);
    return;
  }
  if (format != ExportFormat::kSlc) return;
  size_t width = 0;
  for (const std::string& row : rows) width = row.size() > width ? row.size() : width;
  std::string line = "    <Level Id=\"";
  AppendXmlAttribute(line, id);
  line +=
      "\" Width=\"" + std::to_string(width) + "\" Height=\"" + std::to_string(rows.size()) + "\"";
  const char* author = level.author.Text();
  if (author != nullptr && *author != '\0') {
    line += " Copyright=\"";
    AppendXmlAttribute(line, author);
    line += "\"";
  }
  line += ">";
  Put(target, line);
  for (const std::string& row : rows) {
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

std::string ExportId(const Level& level, const char* file, int32_t number) {
  const char* title = level.Title();
  if (title != nullptr && *title != '\0') return title;
  return std::string(file != nullptr ? file : "") + " " + std::to_string(number);
}
