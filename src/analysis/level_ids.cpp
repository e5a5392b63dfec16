#include "analysis/level_ids.h"

#include <cstring>
#include <vector>

#include "analysis/form_cells.h"
#include "analysis/grid_fill.h"
#include "analysis/normal_form.h"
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

// Forms at least this wide are filled eight squares at a time where they
// can be: narrower ones have runs too short for the word test to pay.
constexpr int32_t kWordFillWidth = 64;

bool IsOpen(uint8_t cellClass) {
  return cellClass == kFormFloor || cellClass == kFormGoal;
}

// Where cell i of a form `width` cells wide is drawn: after the room for
// the longer tag, one line feed after each row.
size_t DrawnAt(int32_t i, int32_t width) {
  return kExactTagLength + static_cast<size_t>(i) + static_cast<size_t>(i / width);
}

// Decodes the form into b.classes and draws the text of exact_id into
// b.drawing. False as DrawIdTexts.
// Its decoding is checked unless the form is trusted (built by this run).
bool DrawExactText(IdBuffers& b, const FormRef& form, bool trusted) {
  const bool decoded =
      trusted ? DecodeBuiltForm(form.bytes, form.size, form.width, form.height, b.classes)
              : DecodeNormalForm(form.bytes, form.size, form.width, form.height, b.classes,
                                 b.formCheck);
  if (!decoded) return false;
  const std::vector<uint8_t>& classes = b.classes;
  if (form.man < 0 || form.man >= static_cast<int64_t>(classes.size()) ||
      !IsOpen(classes[form.man])) {
    return false;
  }
  static const char kPlain[5] = {' ', '$', '.', '*', '#'};
  b.drawing.resize(kExactTagLength + classes.size() + static_cast<size_t>(form.height));
  std::memcpy(b.drawing.data(), kExactTag, kExactTagLength);
  char* out = b.drawing.data() + kExactTagLength;
  for (size_t i = 0; i < classes.size(); ++out) {  // ++out: over the line feed
    for (const size_t end = i + static_cast<size_t>(form.width); i < end; ++i) {
      *out++ = kPlain[classes[i]];
    }
    *out = '\n';
  }
  b.drawing[DrawnAt(form.man, form.width)] = classes[form.man] == kFormGoal ? '+' : '@';
  return true;
}

// Turns the text of exact_id in b into that of id (from kIdTextStart): the
// id tag, and every floor or goal square the man reaches drawn as the man.
void TurnIntoIdText(IdBuffers& b, const FormRef& form) {
  std::memcpy(b.drawing.data() + kIdTextStart, kIdTag, kIdTagLength);
  char* rows = b.drawing.data() + kExactTagLength;
  const int32_t man = static_cast<int32_t>(DrawnAt(form.man, form.width) - kExactTagLength);
  // The line feeds end the rows, so no step leaves the form by a side.
  const int32_t count = static_cast<int32_t>(b.drawing.size() - kExactTagLength);
  auto open = [rows](int32_t n) { return OpenToMan(rows[n]); };
  auto mark = [rows](int32_t n) { DrawMan(rows[n]); };
  if (form.width < kWordFillWidth) {
    FillRuns(b.queue, man, form.width + 1, count, open, mark);
    return;
  }
  FillRuns(b.queue, man, form.width + 1, count, open, mark,
           [rows](int32_t n) { return OpenToManWord(rows + n); });
}

bool IdDigestsOf(IdBuffers& b, const FormRef& form, bool trusted, IdDigests& out,
                 std::vector<uint8_t>* rows, std::string* canonical = nullptr) {
  uint8_t digest[kSha256Bytes];
  if (!DrawExactText(b, form, trusted) ||
      !b.digest.Sha256(b.drawing.data(), b.drawing.size(), digest)) {
    return false;
  }
  std::memcpy(out.exactId, digest, kIdBytes);
  if (rows != nullptr) {
    rows->insert(rows->end(), b.drawing.begin() + kExactTagLength, b.drawing.end());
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

bool DrawIdTexts(const FormRef& form, std::string& idText, std::string& exactText) {
  IdBuffers b;
  if (!DrawExactText(b, form, false)) return false;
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
  // The default mode, whatever the run's.
  const NormalForm form = Analyze(level, AnalysisMode{}, a);
  return IdsOfBuiltForm(a.ids, FormOfForm(form), ids);
}
