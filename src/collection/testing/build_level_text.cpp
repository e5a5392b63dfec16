#include "collection/testing/build_level_text.h"

#include "collection/level_line.h"

c_SokobanLevel* BuildLevelFromRows(const RowText* rows, size_t count, int32_t number) {
  std::vector<CodedRow> coded(count);
  std::vector<uint8_t> codes;
  for (size_t i = 0; i < count; ++i) {
    uint32_t n = rows[i].size;
    while (n > 0 && IsTrailingBlank(rows[i].text[n - 1])) --n;
    CodedRow& row = coded[i];
    row.offset = static_cast<uint32_t>(codes.size());
    row.size = n;
    row.firstWall = FirstWall(rows[i].text, n);
    row.hasMan = false;
    for (uint32_t j = 0; j < n; ++j) {
      uint8_t code = kCells.code[static_cast<uint8_t>(rows[i].text[j])];
      row.hasMan = row.hasMan || (code & kManBit) != 0;
      codes.push_back(code);
    }
  }
  return BuildLevelFromCodedRows(coded.data(), count, codes.data(), number, nullptr);
}

c_SokobanLevel* BuildLevel(std::vector<CountedString>& rows, int32_t number) {
  std::vector<RowText> views(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    views[i] = {rows[i].Text() ? rows[i].Text() : "", rows[i].Size()};
  }
  c_SokobanLevel* level = BuildLevelFromRows(views.data(), views.size(), number);
  for (CountedString& row : rows) row.Release();
  rows.clear();
  return level;
}

std::unique_ptr<c_SokobanLevel> BuildRows(const std::vector<std::string>& rows) {
  std::vector<CountedString> strings;
  for (const std::string& row : rows) strings.emplace_back(row.c_str());
  return std::unique_ptr<c_SokobanLevel>(BuildLevel(strings, 1));
}
