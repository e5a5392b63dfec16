/*
 * Reads the text once from left to right, item by item. ReadNumber moves the shared index past the
 * digits, and IsSquareNotation compares the index before and after to tell a missing number from a
 * zero; the values themselves are dropped.
 */
#include "analysis/square_moves.h"

#include <cstdint>

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsStep(char c) {
  return c == 'l' || c == 'u' || c == 'r' || c == 'd';
}

// Reads the digits at text[at, size) into value (false beyond 32 bits);
// at moves past them.
bool ReadNumber(const char* text, size_t size, size_t& at, uint64_t& value) {
  value = 0;
  for (; at < size && IsDigit(text[at]); ++at) {
    value = value * 10 + static_cast<uint64_t>(text[at] - '0');
    // Tested after each digit, so value fits 32 bits before the next one and the 64-bit product
    // cannot overflow.
    if (value > UINT32_MAX) return false;
  }
  return true;
}

}  // namespace

bool IsSquareNotation(const char* text, size_t size) {
  size_t at = 0;
  while (at < size) {
    uint64_t value = 0;
    const size_t start = at;
    if (!ReadNumber(text, size, at, value)) return false;
    if (at > start) {
      if (at == size || text[at] != '-') return false;
      const size_t row = ++at;
      if (!ReadNumber(text, size, at, value) || at == row) return false;
    }
    size_t runs = 0;
    while (at < size && IsStep(text[at])) {
      const size_t count = ++at;
      if (!ReadNumber(text, size, at, value) || at == count) return false;
      ++runs;
    }
    if (runs == 0) return false;
    // A comma needs an item after it: in "r1," at + 1 equals size.
    if (at < size && (text[at] != ',' || at + 1 == size)) return false;
    if (at < size) ++at;
  }
  return size > 0;
}
