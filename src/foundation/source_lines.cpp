#include "foundation/source_lines.h"

#include <cerrno>
#include <cstring>

namespace {

// Empty, or only blanks and tabs.
bool IsBlank(const char* text, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    if (text[i] != ' ' && text[i] != '\t') return false;
  }
  return true;
}

// Bytes before the first CR or LF of p[0, n); n when there is none.
uint32_t BytesBeforeLineEnd(const uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    if (p[i] == '\n' || p[i] == '\r') return i;
  }
  return n;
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

bool SourceLines::StillSame() const {
  platform::FileStamp now;
  return consumed_ >= 0 && !indexedPath_.empty() && platform::StampOf(stream_->Handle(), &now) &&
         now == indexedStamp_;
}

void SourceLines::Close() {
  if (consumed_ >= 0) stream_->Close();
  consumed_ = -1;
  viewLeft_ = 0;
}

bool SourceLines::NoteFailure() {
  // The error first: asking the size clears it.
  if (stream_->Error() == StreamError::kSystem && stream_->SystemError() != 0) {
    error_ = stream_->SystemError();
  } else if (stream_->GetPosition() < stream_->GetSize()) {
    error_ = ENOMEM;  // bytes left, yet none delivered: no window to read them into
  } else {
    return false;
  }
  viewLeft_ = 0;
  return true;
}

void SourceLines::Open(const char* path) {
  Close();
  lineIndex_.assign(1, 0);
  indexedPath_.clear();
  error_ = 0;
  if (path != nullptr) {
    const OpenResult opened = stream_->Open(path, OpenMode::kReadExisting);
    if (opened.ok()) {
      consumed_ = 0;
    } else {
      error_ = opened.error != 0 ? opened.error : EIO;
    }
  }
  stream_->FixSize();
}

void SourceLines::Reopen(const char* path) {
  // The path is looked up only when it changes; for the same path one fstat
  // tells whether the open file was deleted, replaced or written since.
  platform::FileStamp stamp;
  if (path && consumed_ >= 0 && stream_->HasFile() && indexedPath_ == path &&
      platform::StampOf(stream_->Handle(), &stamp) && stamp.linked && stamp == indexedStamp_) {
    Rewind();
    error_ = 0;
    return;
  }
  OpenStamped(path);
  if (!indexedPath_.empty()) stream_->HoldWholeFile(kHeldLimit);
  viewLeft_ = 0;
}

void SourceLines::Rewind() {
  if (consumed_ < 0) return;
  stream_->SeekKeepingReadAhead(0);
  consumed_ = 0;
  viewLeft_ = 0;
}

void SourceLines::OpenStamped(const char* path) {
  Open(path);
  stream_->SetWindowSize(kWindow);
  if (consumed_ < 0 || !platform::StampOf(stream_->Handle(), &indexedStamp_)) return;
  indexedPath_ = path;
}

bool SourceLines::NextLine(const char** text, uint32_t* size) {
  if (error_ > 0) return false;
  if (viewLeft_ < 2) {
    uint32_t want = 1;
    view_ = stream_->Peek(want);
    viewLeft_ = view_ != nullptr ? want : 0;
  }
  const uint32_t taken = BytesBeforeLineEnd(view_, viewLeft_);
  if (taken + 1 < viewLeft_) {
    // The line and the byte after its end are in the window: no copy.
    *text = reinterpret_cast<const char*>(view_);
    *size = taken;
    const uint32_t n = view_[taken] == '\r' && view_[taken + 1] == '\n' ? taken + 2 : taken + 1;
    stream_->Advance(n);
    view_ += n;
    viewLeft_ -= n;
  } else {
    viewLeft_ = 0;
    const bool read = stream_->ReadLine(&lineText_);
    // A line cut by a failed read is no line.
    if (stream_->Error() == StreamError::kSystem || !read) {
      NoteFailure();
      return false;
    }
    *text = lineText_.data();
    *size = static_cast<uint32_t>(lineText_.size());
  }
  ++linesRead_;
  // The reader passes over a UTF-8 byte order mark at the start: so do the copies.
  if (consumed_ == 0 && *size >= 3 && std::memcmp(*text, "\xEF\xBB\xBF", 3) == 0) {
    *text += 3;
    *size -= 3;
  }
  ++consumed_;
  if (consumed_ % kIndexStep == 0 &&
      static_cast<size_t>(consumed_ / kIndexStep) == lineIndex_.size()) {
    lineIndex_.push_back(stream_->GetPosition());
  }
  return true;
}

void SourceLines::JumpTowards(int64_t lines) {
  if (lineIndex_.empty() || consumed_ < 0) return;
  size_t k = static_cast<size_t>(lines / kIndexStep);
  if (k >= lineIndex_.size()) k = lineIndex_.size() - 1;
  if (static_cast<int64_t>(k) * kIndexStep <= consumed_) return;
  stream_->SeekKeepingReadAhead(lineIndex_[k]);
  viewLeft_ = 0;
  consumed_ = static_cast<int32_t>(k) * kIndexStep;
}

void SourceLines::CopyLines(int32_t first, int32_t last, LineTarget& target) {
  const char* text = nullptr;
  uint32_t size = 0;
  const bool source = stream_->HasFile();
  if (source && error_ > 0) return;  // nothing after a failed read
  int64_t skipTo = int64_t{first} - 1;
  JumpTowards(skipTo);
  while (consumed_ < skipTo) {
    if (!NextLine(&text, &size)) {
      if (source && error_ > 0) return;
      consumed_ = static_cast<int32_t>(skipTo);  // at the end the count still advances
      break;
    }
  }
  bool inBlankRun = false;
  if (!AtEnd()) {
    for (;;) {
      if (last >= 0 && consumed_ >= last) break;
      // A read that fails ends the copy (ReadError() tells).
      if (!NextLine(&text, &size)) break;
      if (!IsBlank(text, size)) {
        inBlankRun = false;
        target.PutLine(text, size);
      } else if (!inBlankRun) {
        inBlankRun = true;
        target.PutLine("", 0);
      }
      if (AtEnd()) break;
    }
  }
  // The file ended before the last line asked for: it is no longer as read.
  if (source && error_ == 0 && last >= first && consumed_ < last) error_ = kEndedEarly;
}
