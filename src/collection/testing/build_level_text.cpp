/*
 * Builds levels from drawn rows: BuildRows copies its strings into counted ones, and BuildLevel
 * hands views of them to BuildLevelFromRows.
 */
#include "collection/testing/build_level_text.h"

Level* BuildLevel(std::vector<CountedString>& rows, int32_t number) {
  std::vector<RowText> views(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    views[i] = {rows[i].Text() ? rows[i].Text() : "", rows[i].Size()};
  }
  Level* level = BuildLevelFromRows(views.data(), views.size(), number, nullptr);
  // The views point into these strings, so they are released only after the build.
  for (CountedString& row : rows) row.Release();
  rows.clear();
  return level;
}

std::unique_ptr<Level> BuildRows(const std::vector<std::string>& rows) {
  std::vector<CountedString> strings;
  for (const std::string& row : rows) strings.emplace_back(row.c_str());
  return std::unique_ptr<Level>(BuildLevel(strings, 1));
}
