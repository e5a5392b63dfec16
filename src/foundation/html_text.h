// Text and attribute values for an HTML page.
#pragma once

#include <cstddef>
#include <string>

// Appends bytes as HTML text, fit for element content and for quoted
// attribute values: & < > " ' become character references; valid UTF-8 is
// kept, every other byte (as in JSON strings) and every control character
// but tab and line feed become U+FFFD.
void AppendHtmlText(std::string& out, const char* bytes, size_t size);
inline void AppendHtmlText(std::string& out, const std::string& text) {
  AppendHtmlText(out, text.data(), text.size());
}
