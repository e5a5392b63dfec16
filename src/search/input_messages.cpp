/*
 * Turns the records of walked paths, faulty files, refused copies and control characters into
 * message text. The message functions pick a format and pass it to FormatText, which measures,
 * allocates and prints. The two terminal functions at the end work on finished text and replace
 * its control characters.
 */
#include "search/input_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "search/report_lines.h"

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring call uses up args, so the printing call needs a copy taken before it.
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (size > 0) {
    // One byte more for the terminating null that vsnprintf writes; pop_back drops it again. An
    // empty result or a negative size (an error) leaves the text empty.
    text.resize(static_cast<size_t>(size) + 1);
    std::vsnprintf(&text[0], text.size(), format, again);
    text.pop_back();
  }
  va_end(again);
  return text;
}

std::string WalkMessage(const WalkRecord& walk) {
  // A null pointer must not reach a %s.
  const char* path = walk.path != nullptr ? walk.path : "";
  const char* other = walk.other != nullptr ? walk.other : "";
  switch (walk.event) {
    case WalkEvent::kProcessing:
      return FormatText(kProcessing, path);
    case WalkEvent::kNoFile:
      return FormatText(kNoFile, path);
    case WalkEvent::kCanNotRead:
      return FormatText(kCanNotRead, path, std::strerror(walk.error));
    case WalkEvent::kNotRegular:
      return FormatText(kSkipNotRegular, path);
    case WalkEvent::kSameFolder:
      return FormatText(kSkipSameFolder, path, other);
    case WalkEvent::kSameFile:
      return FormatText(kSkipSameFile, path, other);
    case WalkEvent::kBackslash:
      return FormatText(kSkipBackslash, path);
  }
  return std::string();
}

const char* WalkErrorKind(WalkEvent event) {
  switch (event) {
    case WalkEvent::kProcessing:
      return nullptr;
    case WalkEvent::kNoFile:
      return "missing";
    case WalkEvent::kCanNotRead:
      return "unreadable";
    case WalkEvent::kNotRegular:
    case WalkEvent::kSameFolder:
    case WalkEvent::kSameFile:
    case WalkEvent::kBackslash:
      return "skipped";
  }
  return nullptr;
}

std::string XmlFaultMessage(const FileRecord& file) {
  // Variable arguments are not converted to what the format names, so the cast fixes the type
  // passed.
  return FormatText(kXmlFault, file.path, static_cast<unsigned long long>(file.xmlFaultLine),
                    file.xmlFault != nullptr ? file.xmlFault : "");
}

std::string NotSlcMessage(const FileRecord& file) {
  return FormatText(kNotSlc, file.otherRoot != nullptr ? file.otherRoot : "");
}

std::string CopyRefusalMessage(const CopyRefusal& refusal, const char* name) {
  // An error of 0 has no system text: it selects the message for a changed file.
  if (refusal.error == 0) return FormatText(kCopyFileChanged, refusal.number, name);
  return FormatText(kCopyFailed, refusal.number, name, std::strerror(refusal.error));
}

std::string DiagnosticMessage(const DiagnosticRecord& record, const char* name) {
  const ReadDiagnostic& d = *record.diagnostic;
  std::string text = record.first ? "\n" : "";
  if (d.line == 0) return text + FormatText(kMoreControls, d.more, name);
  text += kControlsStart;
  for (uint32_t c = 0; c < 32; ++c) {
    // Bit c stands for control code c: codes of 0x202 list 1 and 9, in rising order.
    if (d.codes & (1u << c)) text += FormatText(kControlCode, c);
  }
  return text + FormatText(kControlsEnd, name, d.line);
}

std::string ShownOnTerminal(const char* name) {
  std::string shown = name != nullptr ? name : "";
  for (char& c : shown) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20;
    // unsigned, they are kept.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return shown;
}

std::string LineShownOnTerminal(const std::string& line) {
  const bool ended = !line.empty() && line.back() == '\n';
  std::string shown = ShownOnTerminal(line.c_str());
  // The final line feed became '?' like the other control characters: "ab\n" came back as "ab?",
  // and its last byte is restored here.
  if (ended) shown.back() = '\n';
  return shown;
}
