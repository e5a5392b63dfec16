#include "search/run_progress.h"

#include <cstdio>

#include "collection/level.h"

namespace {

// A file holding this many levels or more, or this many bytes, shows its
// share searched.
constexpr uint32_t kLargeFile = 20000;
constexpr int64_t kLargeBytes = int64_t{16} << 20;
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

void RunProgress::OnFile(const char* name, uint32_t levels, const std::vector<int64_t>* marks,
                         int64_t size) {
  ++files_;
  file_ = ShownName(name != nullptr ? name : "");
  fileLevels_ = levels;
  marks_ = marks != nullptr && !marks->empty() && size > 0 ? marks : nullptr;
  fileSize_ = size;
  Tick(0);
}

// The share of the file the levels before index take: of its bytes, from
// the position the reading had reached at the last mark before index.
unsigned RunProgress::Percent(uint32_t index) const {
  if (marks_ == nullptr) return static_cast<unsigned>(uint64_t{index} * 100 / fileLevels_);
  const uint32_t mark = index / Collection::kMarkedLevels;
  if (mark == 0) return 0;
  const int64_t at = mark <= marks_->size() ? (*marks_)[mark - 1] : fileSize_;
  return static_cast<unsigned>(static_cast<uint64_t>(at < fileSize_ ? at : fileSize_) * 100 /
                               static_cast<uint64_t>(fileSize_));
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
  if (fileLevels_ > 0 &&
      (fileLevels_ >= kLargeFile || (marks_ != nullptr && fileSize_ >= kLargeBytes))) {
    std::snprintf(text, sizeof text, ", %u%% of ", Percent(index));
    text_ += text;
    text_ += file_;
  }
  line_.Show(text_);
}
