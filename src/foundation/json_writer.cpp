/*
 * Builds JSON text by appending to a string, with UTF-8 checked on the way. JsonWriter's values
 * pass through BeforeValue, which decides on the comma from two pieces of state: whether a key was
 * just written, and whether the innermost open container already has an item. Open and Close keep
 * one such flag per nesting level.
 */
#include "foundation/json_writer.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

size_t Utf8Length(const uint8_t* s, size_t n) {
  const uint8_t b = s[0];
  if (b < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;  // bounds of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    // The tighter second-byte bounds shut out overlong forms (after E0 and F0), surrogates (after
    // ED) and values above U+10FFFF (after F4): ED A0 80 would be U+D800.
    low = b == 0xE0 ? 0xA0 : 0x80;
    high = b == 0xED ? 0x9F : 0xBF;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    low = b == 0xF0 ? 0x90 : 0x80;
    high = b == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // The length is tested first, so no byte past the end is read.
  if (n < length || s[1] < low || s[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

namespace {

// Printable ASCII that needs no escape.
inline bool IsPlain(uint8_t c) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

void AppendEscape(std::string& out, uint8_t c) {
  static const char kShort[] = "btnvfr";  // \b \t \n (no \v in JSON) \f \r
  if (c >= '\b' && c <= '\r' && c != '\v') {
    out += '\\';
    // '\b' is 8, so '\n' (10) picks index 2, 'n'. The 'v' only fills its place to keep the later
    // letters aligned.
    out += kShort[c - '\b'];
    return;
  }
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", c);
  out += text;
}

}  // namespace

void AppendJsonString(std::string& out, const char* bytes, size_t size) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(bytes);
  out += '"';
  for (size_t i = 0; i < size;) {
    const uint8_t c = s[i];
    if (IsPlain(c)) {  // a run of printable ASCII goes in at once
      size_t end = i + 1;
      while (end < size && IsPlain(s[end])) ++end;
      out.append(bytes + i, end - i);
      i = end;
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      AppendEscape(out, c);
      ++i;
    } else if (const size_t length = Utf8Length(s + i, size - i)) {
      out.append(bytes + i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
    }
  }
  out += '"';
}

void JsonWriter::Key(const char* key) {
  // The comma belongs before the key; afterKey_ is set only afterwards, so that the value itself
  // gets none.
  BeforeValue();
  AppendJsonString(out_, key, std::strlen(key));
  out_ += ':';
  afterKey_ = true;
}

void JsonWriter::String(const char* bytes, size_t size) {
  BeforeValue();
  AppendJsonString(out_, bytes, size);
}

void JsonWriter::Int(int64_t value) {
  BeforeValue();
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  out_ += text;
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

void JsonWriter::Clear() {
  out_.clear();
  hasItems_.clear();
  afterKey_ = false;
}

void JsonWriter::TakeText(std::string& text) {
  out_.swap(text);
  // The swap left the caller's old text in out_; it must not begin the next value.
  Clear();
}

// A comma before every item of an array or member of an object but the
// first; a value right after its key takes none.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (hasItems_.empty()) return;
  if (hasItems_.back()) out_ += ',';
  hasItems_.back() = true;
}

void JsonWriter::Open(char bracket) {
  // The container is itself an item of its parent, so the parent's flag is handled before the new
  // level is pushed.
  BeforeValue();
  out_ += bracket;
  hasItems_.push_back(false);
}

void JsonWriter::Close(char bracket) {
  out_ += bracket;
  if (!hasItems_.empty()) hasItems_.pop_back();
}
