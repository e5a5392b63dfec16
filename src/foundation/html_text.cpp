/*
 * Copies bytes to the output in one pass, replacing markup characters by references and bytes that
 * are no valid text by U+FFFD.
 */
#include "foundation/html_text.h"

#include <cstdint>

#include "foundation/json_writer.h"

namespace {

// Printable ASCII that needs no reference.
inline bool IsPlain(uint8_t c) {
  return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

// Null means that c has no reference and goes on to the control and UTF-8 checks.
const char* ReferenceOf(uint8_t c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

}  // namespace

void AppendHtmlText(std::string& out, const char* bytes, size_t size) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < size;) {
    const uint8_t c = s[i];
    if (IsPlain(c)) {  // a run of printable ASCII goes in at once
      size_t end = i + 1;
      while (end < size && IsPlain(s[end])) ++end;
      out.append(bytes + i, end - i);
      i = end;
      continue;
    }
    if (const char* reference = ReferenceOf(c)) {
      out += reference;
      ++i;
      continue;
    }
    // Control characters are decided here because Utf8Length accepts every byte below 0x80. Length
    // 0 skips one byte only, so the cut sequence E2 9C gives two U+FFFD.
    const size_t length =
        (c < 0x20 || c == 0x7F) ? (c == '\t' || c == '\n') : Utf8Length(s + i, size - i);
    if (length > 0) {
      out.append(bytes + i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
    }
  }
}
