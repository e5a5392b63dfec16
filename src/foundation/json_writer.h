// JSON text (RFC 8259) appended to a string buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Length of the valid UTF-8 sequence at s (n > 0 bytes left), 0 when none
// begins there (RFC 3629: shortest form, no surrogates, at most U+10FFFF).
size_t Utf8Length(const uint8_t* s, size_t n);

// Appends bytes as a JSON string, quotes included. Valid UTF-8 is kept; every
// byte that does not begin a valid UTF-8 sequence (stray continuation byte,
// cut or overlong sequence, surrogate, beyond U+10FFFF) becomes U+FFFD.
// '"', '\\' and the control characters U+0000..U+001F are escaped.
void AppendJsonString(std::string& out, const char* bytes, size_t size);

// Builds one JSON value into a buffer; the separators (',' and ':') are put
// in by the writer. Inside an object every value is preceded by Key().
// Nothing is checked beyond that: the caller nests Begin/End correctly.
class JsonWriter {
 public:
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(const char* key);  // key: NUL-terminated bytes, converted as strings are
  void String(const char* bytes, size_t size);
  void String(const std::string& text) { String(text.data(), text.size()); }
  void Int(int64_t value);
  void Bool(bool value);
  void Null();

  // The text written so far; Clear() starts the next value.
  const std::string& Text() const { return out_; }
  void Clear();
  // Room for `bytes` of text in all, so that a long text does not grow by
  // doubling (and copying) as it is written.
  void Reserve(size_t bytes) { out_.reserve(bytes); }
  // Swaps the text written so far into text (its storage too, so a long
  // text is not copied), then clears as Clear() does.
  void TakeText(std::string& text);

 private:
  void BeforeValue();
  void Open(char bracket);
  void Close(char bracket);

  std::string out_;
  std::vector<bool> hasItems_;  // per open object or array
  bool afterKey_ = false;
};
