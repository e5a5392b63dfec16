#include "search/run_progress.h"

#include <cstdio>

namespace {

// A file holding this many levels or more shows its share searched.
constexpr uint32_t kLargeFile = 20000;
// The end of a longer name is shown, so that the line stays one line.
constexpr size_t kShownName = 40;

// The name as a terminal line may hold it: control characters as '?'.
std::string ShownName(const std::string& name) {
  std::string shown =
      name.size() > kShownName ? "..." + name.substr(name.size() - kShownName) : name;
  for (char& c : shown) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace

void RunProgress::OnFile(const char* name, uint32_t levels) {
  ++files_;
  file_ = ShownName(name != nullptr ? name : "");
  fileLevels_ = levels;
  Tick(0);
}

void RunProgress::Tick(uint32_t index) {
  if (!line_.Due()) return;
  const double seconds = line_.Seconds();
  char text[160];
  const int n = std::snprintf(
      text, sizeof text, "path %u of %u, %llu files, %llu levels, %.0f levels/s", path_, paths_,
      static_cast<unsigned long long>(files_), static_cast<unsigned long long>(levels_),
      seconds > 0 ? static_cast<double>(levels_) / seconds : 0.0);
  text_.assign(text, n > 0 ? static_cast<size_t>(n) : 0);
  if (fileLevels_ >= kLargeFile) {
    std::snprintf(text, sizeof text, ", %u%% of ",
                  static_cast<unsigned>(uint64_t{index} * 100 / fileLevels_));
    text_ += text;
    text_ += file_;
  }
  line_.Show(text_);
}
