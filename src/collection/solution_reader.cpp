#include "collection/solution_reader.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when text[0, size) starts with word (lowercase), any case.
bool StartsWithWord(const char* text, uint32_t size, const char* word, uint32_t& after) {
  uint32_t i = 0;
  for (; word[i] != '\0'; ++i) {
    if (i == size || Lower(text[i]) != word[i]) return false;
  }
  after = i;
  return true;
}

// A "key: value" line as the reader knows it: a key without blanks before ':'.
bool IsKeyLine(const char* text, uint32_t size) {
  const void* colon = std::memchr(text, ':', size);
  if (colon == nullptr) return false;
  const uint32_t at = static_cast<uint32_t>(static_cast<const char*>(colon) - text);
  if (at == 0) return false;
  for (uint32_t i = 0; i < at; ++i) {
    if (text[i] == ' ' || text[i] == '\t') return false;
  }
  return true;
}

// Lines of moves: move letters, counts, groups and blanks, with a letter.
bool IsMoveLine(const char* text, uint32_t size) {
  bool letter = false;
  for (uint32_t i = 0; i < size; ++i) {
    const char c = text[i];
    if (IsMoveLetter(c)) {
      letter = true;
    } else if (c != '(' && c != ')' && c != ' ' && c != '\t' && (c < '0' || c > '9')) {
      return false;
    }
  }
  return letter;
}

// A "Solution:" value that holds no solution: a word that stands for none
// ("undefined"), or no letter at all ("Best solution: 29 / 4" gives counts).
bool IsPlaceholder(const char* text, uint32_t size) {
  bool letter = false;
  for (uint32_t i = 0; i < size && !letter; ++i) {
    letter = (text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z');
  }
  if (!letter) return true;
  static const char* const kWords[] = {"undefined", "none", "unknown", "unsolved", "n/a"};
  for (const char* word : kWords) {
    uint32_t after = 0;
    if (StartsWithWord(text, size, word, after) && after == size) return true;
  }
  return false;
}

enum class Header { kNone, kSolution, kSavedGame };

// The header a trimmed line is, if any; value/valueSize: the moves written
// on it after a ':' (none: valueSize 0).
Header HeaderOf(const char* text, uint32_t size, const char*& value, uint32_t& valueSize) {
  static const struct {
    const char* word;
    Header kind;
  } kHeaders[] = {{"solution", Header::kSolution},
                  {"best solution", Header::kSolution},
                  {"saved game", Header::kSavedGame},
                  {"savegame", Header::kSavedGame},
                  {"snapshot", Header::kSavedGame}};
  valueSize = 0;
  for (const auto& h : kHeaders) {
    uint32_t at = 0;
    if (!StartsWithWord(text, size, h.word, at)) continue;
    if (at == size) return h.kind;
    const char next = text[at];
    if (next == ':') {
      value = text + at + 1;
      valueSize = size - at - 1;
      while (valueSize > 0 && IsBlank(*value)) ++value, --valueSize;
      return h.kind;
    }
    if (!IsBlank(next) && next != '/' && next != '(' && (next < '0' || next > '9')) continue;
    // "Solution name: ..." and the like describe a solution: no header.
    for (uint32_t i = at; i < size && text[i] != '('; ++i) {
      if (text[i] == ':') return Header::kNone;
    }
    return h.kind;
  }
  return Header::kNone;
}

// Appends the text without its blanks, a run of other bytes at a time.
void Append(StoredSolution& s, const char* text, uint32_t size) {
  uint32_t i = 0;
  while (i < size) {
    while (i < size && IsBlank(text[i])) ++i;
    uint32_t end = i;
    while (end < size && !IsBlank(text[end])) ++end;
    size_t n = end - i;
    if (s.text.size() + n > kMaxStoredSolutionText) {
      n = kMaxStoredSolutionText - s.text.size();
      s.cut = true;
    }
    s.text.append(text + i, n);
    if (s.cut) return;
    i = end;
  }
}

}  // namespace

void SolutionScanner::TakeLine(Level* level, const char* text, uint32_t size, int32_t lineNumber) {
  if (lineNumber != lastLine_ + 1) Finish();  // a level row came between
  lastLine_ = lineNumber;
  uint32_t begin = 0;
  uint32_t end = size;
  while (end > begin && IsBlank(text[end - 1])) --end;
  while (begin < end && IsBlank(text[begin])) ++begin;
  text += begin;
  size = end - begin;
  if (size == 0) {
    Finish();
    return;
  }
  const char* value = nullptr;
  uint32_t valueSize = 0;
  const Header header = HeaderOf(text, size, value, valueSize);
  if (header == Header::kNone) {
    const bool moves =
        open_ != nullptr && (needMoves_ ? !IsKeyLine(text, size) : IsMoveLine(text, size));
    if (!moves) {
      Finish();
      return;
    }
    Append(*open_, text, size);
    open_->lastLine = lineNumber;
    needMoves_ = false;
    return;
  }
  Finish();
  if (level == nullptr || (valueSize > 0 && IsPlaceholder(value, valueSize))) return;
  if (!level->solutions) {
    level->solutions.reset(new (std::nothrow) StoredSolutions);
    if (!level->solutions) return;
  }
  StoredSolutions& list = *level->solutions;
  list.emplace_back();
  open_ = &list.back();
  openLevel_ = level;
  open_->savedGame = header == Header::kSavedGame;
  open_->firstLine = lineNumber;
  open_->lastLine = lineNumber;
  needMoves_ = valueSize == 0;
  if (valueSize > 0) Append(*open_, value, valueSize);
}

void SolutionScanner::Finish() {
  if (open_ == nullptr) return;
  // A header without moves (a "Solution:" left empty, a title) stores nothing.
  if (open_->text.empty() && !open_->cut) openLevel_->solutions->pop_back();
  open_ = nullptr;
  openLevel_ = nullptr;
}
