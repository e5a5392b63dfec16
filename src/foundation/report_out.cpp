/*
 * Passes the result of each stdio call to Check, which keeps only the first error, so a caller can
 * write on and ask once at the end.
 */
#include "foundation/report_out.h"

#include <cerrno>
#include <cstdarg>

void ReportOut::Check(bool ok) {
  if (ok || firstError_ != 0) return;
  // errno may be 0 despite the failure; EIO keeps the error visible.
  firstError_ = errno != 0 ? errno : EIO;
}

void ReportOut::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(out_, format, args);
  va_end(args);
  Check(written >= 0);
}

void ReportOut::Write(const char* text) {
  Check(std::fputs(text, out_) >= 0);
}

void ReportOut::PrintError(const char* format, ...) {
  Check(std::fflush(out_) == 0);
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(err_, format, args);
  va_end(args);
  Check(written >= 0);
}

void ReportOut::Flush() {
  Check(std::fflush(out_) == 0);
  Check(std::fflush(err_) == 0);
}
