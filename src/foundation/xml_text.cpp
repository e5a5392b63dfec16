#include "foundation/xml_text.h"

#include <cstdint>

namespace {

// Length of the valid UTF-8 sequence at text[at] (2 to 4), or 0.
size_t Utf8SequenceAt(const std::string& text, size_t at) {
  const uint8_t lead = static_cast<uint8_t>(text[at]);
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0u) != 0x80u) return 0;
    code = code << 6 | (next & 0x3Fu);
  }
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF) return 0;  // overlong or beyond Unicode
  if (code >= 0xD800 && code <= 0xDFFF) return 0;            // surrogates
  if (code == 0xFFFE || code == 0xFFFF) return 0;            // not characters in XML
  return length;
}

}  // namespace

std::string XmlCharacters(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const uint8_t byte = static_cast<uint8_t>(text[at]);
    if (byte < 0x80) {
      const bool allowed = byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r';
      out += allowed && byte != 0x7F ? static_cast<char>(byte) : '?';
      ++at;
      continue;
    }
    const size_t length = Utf8SequenceAt(text, at);
    if (length > 0) {
      out.append(text, at, length);
      at += length;
      continue;
    }
    if (byte < 0xA0) {
      out += '?';  // C1 controls of ISO-8859-1
    } else {
      out += static_cast<char>(0xC0 | byte >> 6);
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
    ++at;
  }
  return out;
}

namespace {

// Markup escaped; in an attribute also the quote and the white space a
// parser would otherwise fold to blanks. A bare CR is kept as a reference in
// both, since a parser would make it a line feed.
void AppendEscaped(std::string& out, const std::string& text, bool attribute) {
  for (char c : XmlCharacters(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '\r':
        out += "&#13;";
        continue;
      default:
        break;
    }
    if (attribute && c == '"') {
      out += "&quot;";
    } else if (attribute && c == '\t') {
      out += "&#9;";
    } else if (attribute && c == '\n') {
      out += "&#10;";
    } else {
      out += c;
    }
  }
}

}  // namespace

void AppendXmlText(std::string& out, const std::string& text) {
  AppendEscaped(out, text, false);
}

void AppendXmlAttribute(std::string& out, const std::string& text) {
  AppendEscaped(out, text, true);
}

void AppendXmlComment(std::string& out, const std::string& text) {
  std::string safe = XmlCharacters(text);
  for (char& c : safe) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';  // a comment of one line
  }
  for (size_t i = 0; i < safe.size(); ++i) {
    out += safe[i];
    const bool dashes = safe[i] == '-' && (i + 1 == safe.size() || safe[i + 1] == '-');
    if (dashes) out += ' ';
  }
}
