#include "search/drawing_lines.h"

#include <cstring>
#include <string>

void WriteDrawingLines(const Level& level, LineTarget& target) {
  const char* text = level.drawing.Text();
  for (uint32_t at = 0, n = level.drawing.Size(); at < n;) {
    const char* end = static_cast<const char*>(std::memchr(text + at, '\n', n - at));
    const uint32_t stop = end ? static_cast<uint32_t>(end - text) : n;
    target.PutLine(text + at, stop - at);
    at = stop + 1;
  }
  const char* title = level.Title();
  if (title == nullptr || *title == '\0') return;
  std::string line = "Title: ";
  line += title;
  target.PutLine(line.data(), static_cast<uint32_t>(line.size()));
}
