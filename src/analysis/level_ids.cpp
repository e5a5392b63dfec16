#include "analysis/level_ids.h"

#include <cstring>
#include <vector>

#include "analysis/form_cells.h"
#include "analysis/grid_fill.h"
#include "analysis/normal_form.h"
#include "analysis/scratch_limit.h"
#include "foundation/digest.h"

namespace {

constexpr char kIdTag[] = "sokotwin-id-1\n";
constexpr char kExactTag[] = "sokotwin-exact-id-1\n";
constexpr size_t kIdTagLength = sizeof(kIdTag) - 1;
constexpr size_t kExactTagLength = sizeof(kExactTag) - 1;
constexpr size_t kIdBytes = 16;  // 128 bits of the digest
// The rows are drawn once, after room for the longer tag; the text of id
// starts this far into the drawing, its shorter tag just before the rows.
constexpr size_t kIdTextStart = kExactTagLength - kIdTagLength;

// Where cell i of a form `width` cells wide is drawn: after the room for
// the longer tag, one line feed after each row.
size_t DrawnAt(int32_t i, int32_t width) {
  return kExactTagLength + static_cast<size_t>(i) + static_cast<size_t>(i / width);
}

bool IsOpenClass(uint8_t cellClass) {
  return cellClass == kFormFloor || cellClass == kFormGoal;
}

// Forms at most kBitRowWidth wide and kBitRowsMost high have the man's
// region filled with a row's cells as the bits of a word. Taller ones are
// filled in their drawing: two words a row would take a tall thin form's
// fill past its drawing's size (16 bytes a row against 2 for one square).
constexpr int32_t kBitRowWidth = 64;
constexpr int32_t kBitRowsMost = 4096;

bool FilledByBitRows(const FormRef& form) {
  return form.width <= kBitRowWidth && form.height <= kBitRowsMost;
}

// The squares of eight cells of classes 0 to 4 (a byte each) as the
// drawing shows them, by arithmetic on the class bits (box 1, goal 2, wall
// 4): ' ' 0x20, '$' + 4, '.' + 14 (6 + 8 for a goal without box), '*' + 10,
// '#' + 3. No byte carries into the next.
inline uint64_t SquaresOfClasses(uint64_t classes) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t box = classes & kOnes;
  const uint64_t goal = (classes >> 1) & kOnes;
  const uint64_t wall = (classes >> 2) & kOnes;
  return 0x20 * kOnes + 4 * box + 6 * goal + 8 * (goal & ~box) + 3 * wall;
}

// Bit k set when byte k of classes is an open square (floor or goal: no box
// bit, no wall bit).
inline uint64_t OpenBitsOfClasses(uint64_t classes) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t open = ~(classes | classes >> 2) & kOnes;
  // Byte k (0 or 1) lands on bit 56 + k; nothing carries there.
  return (open * 0x0102040810204080ull) >> 56;
}

// Draws the text of exact_id of the form into b.drawing from the classes of
// its cells (row-major); for a form FilledByBitRows, b.rowBits
// then holds its open rows (height words, floor and goal squares as bits)
// and as many words more, cleared. False when the man is not on an open
// square.
bool DrawFromClasses(IdBuffers& b, const FormRef& form, const uint8_t* classes) {
  static const char kPlain[5] = {' ', '$', '.', '*', '#'};
  const int32_t width = form.width;
  const int32_t height = form.height;
  const size_t cellCount = static_cast<size_t>(width) * height;
  if (!IsOpenClass(classes[form.man])) return false;
  b.drawing.resize(kExactTagLength + cellCount + static_cast<size_t>(height));
  std::memcpy(b.drawing.data(), kExactTag, kExactTagLength);
  char* out = b.drawing.data() + kExactTagLength;
  const bool bits = FilledByBitRows(form);
  if (bits) b.rowBits.assign(2 * static_cast<size_t>(height), 0);
  for (int32_t r = 0; r < height; ++r, out += width + 1) {
    const uint8_t* row = classes + static_cast<size_t>(r) * width;
    uint64_t open = 0;
    int32_t c = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; c + 8 <= width; c += 8) {  // eight squares at a time, the first lowest
      uint64_t word;
      std::memcpy(&word, row + c, sizeof word);
      const uint64_t squares = SquaresOfClasses(word);
      std::memcpy(out + c, &squares, sizeof squares);
      if (bits) open |= OpenBitsOfClasses(word) << c;
    }
#endif
    for (; c < width; ++c) {
      out[c] = kPlain[row[c]];
      open |= static_cast<uint64_t>(IsOpenClass(row[c])) << (c & 63);
    }
    out[width] = '\n';
    if (bits) b.rowBits[r] = open;
  }
  b.drawing[DrawnAt(form.man, form.width)] = classes[form.man] == kFormGoal ? '+' : '@';
  return true;
}

// Draws the text of exact_id of the form into b.drawing as DrawFromClasses
// does, from its classes when they are given, else from its encoding
// (decoded into b.classes). False as DrawIdTexts. The decoding is checked
// unless the form is trusted (built by this run).
bool DrawExactText(IdBuffers& b, const FormRef& form, bool trusted, const uint8_t* classes) {
  if (classes == nullptr) {
    const bool decoded =
        trusted ? DecodeBuiltForm(form.bytes, form.size, form.width, form.height, b.classes)
                : DecodeNormalForm(form.bytes, form.size, form.width, form.height, b.classes,
                                   b.formCheck);
    if (!decoded) return false;
    classes = b.classes.data();
  }
  const int64_t cellCount = int64_t{form.width} * form.height;
  if (form.man < 0 || form.man >= cellCount) return false;
  return DrawFromClasses(b, form, classes);
}

// A square of the man's region as the text of id draws it: floor and goal
// squares as the man on them, the man's own square as it is.
struct ManOnTable {
  char of[256];
  constexpr ManOnTable() : of() {
    for (int c = 0; c < 256; ++c) of[c] = static_cast<char>(c);
    of[static_cast<uint8_t>(' ')] = '@';
    of[static_cast<uint8_t>('.')] = '+';
  }
};
constexpr ManOnTable kManOn;

// Turns the text of exact_id in b into that of id (from kIdTextStart): the
// id tag, and every floor or goal square the man reaches drawn as the man.
void TurnIntoIdText(IdBuffers& b, const FormRef& form) {
  std::memcpy(b.drawing.data() + kIdTextStart, kIdTag, kIdTagLength);
  char* rows = b.drawing.data() + kExactTagLength;
  if (FilledByBitRows(form)) {
    // The region as bits over the open rows DrawExactText set, then drawn.
    const int32_t height = form.height;
    const uint64_t* open = b.rowBits.data();
    uint64_t* region = b.rowBits.data() + height;
    FillBitRows(open, region, height, form.width, form.man / form.width, form.man % form.width,
                b.queue);
    for (int32_t r = 0; r < height; ++r) {
      char* row = rows + static_cast<size_t>(r) * (form.width + 1);
      for (uint64_t bits = region[r]; bits != 0; bits &= bits - 1) {
        char& square = row[__builtin_ctzll(bits)];
        square = kManOn.of[static_cast<uint8_t>(square)];
      }
    }
    return;
  }
  const int32_t man = static_cast<int32_t>(DrawnAt(form.man, form.width) - kExactTagLength);
  // The line feeds end the rows, so no step leaves the form by a side.
  const int32_t count = static_cast<int32_t>(b.drawing.size() - kExactTagLength);
  auto open = [rows](int32_t n) { return OpenToMan(rows[n]); };
  auto mark = [rows](int32_t n) { DrawMan(rows[n]); };
  FillRuns(b.queue, man, form.width + 1, count, open, mark,
           [rows](int32_t n) { return OpenToManWord(rows + n); });
}

bool IdDigestsOf(IdBuffers& b, const FormRef& form, bool trusted, IdDigests& out,
                 std::vector<uint8_t>* rows, std::string* canonical = nullptr) {
  uint8_t digest[kSha256Bytes];
  if (!DrawExactText(b, form, trusted, trusted ? form.classes : nullptr) ||
      !b.digest.Sha256(b.drawing.data(), b.drawing.size(), digest)) {
    return false;
  }
  std::memcpy(out.exactId, digest, kIdBytes);
  if (rows != nullptr) {
    // As bytes, so that the copy is one block move, not a conversion per square.
    const uint8_t* drawn = reinterpret_cast<const uint8_t*>(b.drawing.data());
    rows->insert(rows->end(), drawn + kExactTagLength, drawn + b.drawing.size());
  }
  if (canonical != nullptr) {
    // The rows one after another, without their line feeds.
    const size_t width = static_cast<size_t>(form.width);
    canonical->resize(width * static_cast<size_t>(form.height));
    const char* row = b.drawing.data() + kExactTagLength;
    for (size_t at = 0; at < canonical->size(); at += width, row += width + 1) {
      std::memcpy(&(*canonical)[at], row, width);
    }
  }
  TurnIntoIdText(b, form);
  if (!b.digest.Sha256(b.drawing.data() + kIdTextStart, b.drawing.size() - kIdTextStart, digest)) {
    return false;
  }
  std::memcpy(out.id, digest, kIdBytes);
  return true;
}

bool IdsOf(IdBuffers& b, const FormRef& form, bool trusted, LevelIds& ids) {
  IdDigests digests;
  if (!IdDigestsOf(b, form, trusted, digests, nullptr)) return false;
  SetIds(digests, ids);
  return true;
}

}  // namespace

FormRef FormOfForm(const NormalForm& f) {
  FormRef form;
  form.width = f.width;
  form.height = f.height;
  form.bytes = f.encoding.data();
  form.size = static_cast<int32_t>(f.encoding.size());
  form.man = f.manPos;
  return form;
}

FormRef WithClasses(FormRef form, const std::vector<uint8_t>& classes) {
  const bool fits = classes.size() == static_cast<size_t>(form.width) * form.height;
  form.classes = fits && !classes.empty() ? classes.data() : nullptr;
  return form;
}

bool IdsFromClasses(int64_t cells) {
  return cells <= kSmallLevelCells;
}

NormalForm DefaultForm(Analysis& a, const Level& level, std::vector<uint8_t>& classes) {
  if (IdsFromClasses(int64_t{level.width} * level.height)) {
    return Analyze(level, AnalysisMode{}, a, LevelTurn::kMain, classes);
  }
  classes.clear();
  return Analyze(level, AnalysisMode{}, a);
}

bool DrawIdTexts(const FormRef& form, std::string& idText, std::string& exactText) {
  IdBuffers b;
  if (!DrawExactText(b, form, false, nullptr)) return false;
  exactText.assign(b.drawing.begin(), b.drawing.end());
  TurnIntoIdText(b, form);
  idText.assign(b.drawing.begin() + kIdTextStart, b.drawing.end());
  return true;
}

bool IdsOfForm(IdBuffers& b, const FormRef& form, LevelIds& ids) {
  return IdsOf(b, form, false, ids);
}

bool IdsOfBuiltForm(IdBuffers& b, const FormRef& form, LevelIds& ids) {
  return IdsOf(b, form, true, ids);
}

bool IdDigestsOfBuiltForm(IdBuffers& b, const FormRef& form, IdDigests& out,
                          std::vector<uint8_t>* rows) {
  return IdDigestsOf(b, form, true, out, rows);
}

bool IdsAndRowsOfBuiltForm(IdBuffers& b, const FormRef& form, LevelIds& ids, std::string& rows) {
  IdDigests digests;
  if (!IdDigestsOf(b, form, true, digests, nullptr, &rows)) return false;
  SetIds(digests, ids);
  return true;
}

void SetIds(const IdDigests& digests, LevelIds& ids) {
  SetHexDigits(digests.id, kIdBytes, false, ids.id);
  SetHexDigits(digests.exactId, kIdBytes, false, ids.exactId);
}

bool IdsOfForm(const FormRef& form, LevelIds& ids) {
  IdBuffers b;
  return IdsOfForm(b, form, ids);
}

bool ComputeLevelIds(Analysis& a, const Level& level, LevelIds& ids) {
  const int32_t man = level.manPos;
  const int64_t cellCount = int64_t{level.width} * level.height;
  if (!level.cells || man < 0 || cellCount <= 0 || man >= cellCount) return false;
  const NormalForm form = DefaultForm(a, level, a.ids.classes);
  return IdsOfBuiltForm(a.ids, WithClasses(FormOfForm(form), a.ids.classes), ids);
}
