#include "foundation/report_out.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

constexpr char kStandardOutput[] = "standard output";
constexpr char kStandardError[] = "standard error";

}  // namespace

void ReportLog::Add(bool toError, const char* text, size_t length) {
  text_.append(text, length);
  text_.push_back('\0');
  parts_.push_back(Part{text_.size(), toError});
}

void ReportLog::ReplayTo(ReportOut& out) const {
  size_t begin = 0;
  for (const Part& part : parts_) {
    const char* text = text_.c_str() + begin;
    if (part.toError) {
      out.PrintError("%s", text);
    } else {
      out.Write(text);
    }
    begin = part.end;
  }
}

void ReportOut::Record(bool toError, const char* format, va_list args) {
  char small[256];
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    log_->Add(toError, small, static_cast<size_t>(n));
  } else {
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, again);
    log_->Add(toError, text.c_str(), static_cast<size_t>(n));
  }
  va_end(again);
}

void ReportOut::Check(bool ok, const char* stream) {
  // Standard error holds progress and reasons only: a write there that fails
  // never stops the run nor changes its status.
  if (ok || firstError_ != 0 || stream == kStandardError) return;
  firstError_ = errno != 0 ? errno : EIO;
  failedStream_ = stream;
}

const char* ReportOut::OutName() const {
  return out_ == err_ ? kStandardError : kStandardOutput;
}

void ReportOut::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (log_ != nullptr) {
    Record(false, format, args);
    va_end(args);
    return;
  }
  const int written = std::vfprintf(out_, format, args);
  va_end(args);
  Check(written >= 0, OutName());
}

void ReportOut::Write(const char* text) {
  if (log_ != nullptr) {
    log_->Add(false, text, std::strlen(text));
    return;
  }
  Check(std::fputs(text, out_) >= 0, OutName());
}

void ReportOut::PrintError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (log_ != nullptr) {
    Record(true, format, args);
    va_end(args);
    return;
  }
  Check(std::fflush(out_) == 0, OutName());
  const int written = std::vfprintf(err_, format, args);
  va_end(args);
  Check(written >= 0, kStandardError);
}

void ReportOut::Flush() {
  if (log_ != nullptr) return;
  Check(std::fflush(out_) == 0, OutName());
  Check(std::fflush(err_) == 0, kStandardError);
}
