#include "foundation/source_lines.h"

namespace {

// Empty, or only blanks and tabs.
bool IsBlank(const std::string& line) {
  for (char c : line) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

}  // namespace

void LineText::PutLine(const char* line, uint32_t size) {
  text.append(line, size);
  text += "\r\n";
}

bool SourceLines::Stamp(platform::FileStamp* stamp) const {
  if (consumed_ < 0 || indexedPath_.empty()) return false;
  *stamp = indexedStamp_;
  return true;
}

void SourceLines::Close() {
  if (consumed_ >= 0) stream_.Close();
  consumed_ = -1;
}

void SourceLines::Open(const char* path) {
  Close();
  lineIndex_.assign(1, 0);
  indexedPath_.clear();
  if (path && stream_.Open(path, OpenMode::kReadExisting).ok()) consumed_ = 0;
  stream_.FixSize();
}

void SourceLines::Reopen(const char* path) {
  // The path is looked up only when it changes; for the same path one fstat
  // tells whether the open file was deleted, replaced or written since.
  platform::FileStamp stamp;
  if (path && consumed_ >= 0 && stream_.HasFile() && indexedPath_ == path &&
      platform::StampOf(stream_.Handle(), &stamp) && stamp.linked && stamp == indexedStamp_) {
    stream_.SeekKeepingReadAhead(0);
    consumed_ = 0;
    return;
  }
  Open(path);
  if (consumed_ < 0 || !platform::StampOf(stream_.Handle(), &indexedStamp_)) return;
  indexedPath_ = path;
  stream_.HoldWholeFile(kHeldLimit);
}

bool SourceLines::NextLine(std::string* line) {
  if (!stream_.ReadLine(line)) return false;
  // The reader passes over a UTF-8 byte order mark at the start: so do the copies.
  if (consumed_ == 0 && line != nullptr && line->compare(0, 3, "\xEF\xBB\xBF") == 0) {
    line->erase(0, 3);
  }
  ++consumed_;
  if (consumed_ % kIndexStep == 0 &&
      static_cast<size_t>(consumed_ / kIndexStep) == lineIndex_.size()) {
    lineIndex_.push_back(stream_.GetPosition());
  }
  return true;
}

void SourceLines::JumpTowards(int64_t lines) {
  if (lineIndex_.empty() || consumed_ < 0) return;
  size_t k = static_cast<size_t>(lines / kIndexStep);
  if (k >= lineIndex_.size()) k = lineIndex_.size() - 1;
  if (static_cast<int64_t>(k) * kIndexStep <= consumed_) return;
  stream_.SeekKeepingReadAhead(lineIndex_[k]);
  consumed_ = static_cast<int32_t>(k) * kIndexStep;
}

void SourceLines::CopyLines(int32_t first, int32_t last, LineTarget& target) {
  std::string& line = lineText_;
  int64_t skipTo = int64_t{first} - 1;
  JumpTowards(skipTo);
  while (consumed_ < skipTo) {
    if (!NextLine(nullptr)) {
      consumed_ = static_cast<int32_t>(skipTo);  // at the end the count still advances
      break;
    }
  }
  bool inBlankRun = false;
  if (stream_.GetPosition() >= stream_.GetSize()) return;
  for (;;) {
    if (last >= 0 && consumed_ >= last) break;
    if (!NextLine(&line)) ++consumed_;
    if (!IsBlank(line)) {
      inBlankRun = false;
      target.PutLine(line.data(), static_cast<uint32_t>(line.size()));
    } else if (!inBlankRun) {
      inBlankRun = true;
      target.PutLine("", 0);
    }
    if (stream_.GetPosition() >= stream_.GetSize()) break;
  }
}
