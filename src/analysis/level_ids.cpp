#include "analysis/level_ids.h"

#include <cstring>
#include <vector>

#include "analysis/form_cells.h"
#include "analysis/normal_form.h"
#include "foundation/digest.h"

namespace {

constexpr char kIdTag[] = "sokotwin-id-1\n";
constexpr char kExactTag[] = "sokotwin-exact-id-1\n";
constexpr size_t kIdBytes = 16;  // 128 bits of the digest

bool IsOpen(uint8_t cellClass) {
  return cellClass == kFormFloor || cellClass == kFormGoal;
}

// Marks (1) the cells the man reaches from `man` without pushing a box.
std::vector<uint8_t> ManRegion(const std::vector<uint8_t>& classes, int32_t width, int32_t man) {
  std::vector<uint8_t> in(classes.size(), 0);
  std::vector<int32_t> queue{man};
  in[man] = 1;
  const int32_t count = static_cast<int32_t>(classes.size());
  for (size_t next = 0; next < queue.size(); ++next) {
    const int32_t at = queue[next];
    const int32_t column = at % width;
    const int32_t around[4] = {column > 0 ? at - 1 : -1, column + 1 < width ? at + 1 : -1,
                               at - width, at + width};
    for (const int32_t n : around) {
      if (n < 0 || n >= count || in[n] || !IsOpen(classes[n])) continue;
      in[n] = 1;
      queue.push_back(n);
    }
  }
  return in;
}

// The tag, then every row ended by a line feed; cells with men[i] set are
// drawn as the man.
std::string DrawRows(const char* tag, const std::vector<uint8_t>& classes, int32_t width,
                     const std::vector<uint8_t>& men) {
  static const char kPlain[5] = {' ', '$', '.', '*', '#'};
  const size_t tagLength = std::strlen(tag);
  const size_t rows = classes.size() / static_cast<size_t>(width);
  std::string text(tagLength + classes.size() + rows, '\n');
  std::memcpy(&text[0], tag, tagLength);
  char* out = &text[tagLength];
  for (size_t i = 0; i < classes.size(); ++out) {  // ++out: over the line feed
    for (const size_t end = i + static_cast<size_t>(width); i < end; ++i) {
      *out++ = men[i] ? (classes[i] == kFormGoal ? '+' : '@') : kPlain[classes[i]];
    }
  }
  return text;
}

bool HexId(const std::string& text, std::string& id) {
  uint8_t digest[kSha256Bytes];
  if (!Sha256(text.data(), text.size(), digest)) return false;
  id = HexDigits(digest, kIdBytes, false);
  return true;
}

}  // namespace

FormRef FormOfLevel(const c_SokobanLevel& level) {
  FormRef form;
  form.width = level.normWidth;
  form.height = level.normHeight;
  form.bytes = level.normCells.get();
  form.size = level.normCells ? level.normSize : 0;
  form.man = level.normManPos;
  return form;
}

bool DrawIdTexts(const FormRef& form, std::string& idText, std::string& exactText) {
  std::vector<uint8_t> classes;
  if (!DecodeNormalForm(form.bytes, form.size, form.width, form.height, classes)) return false;
  if (form.man < 0 || form.man >= static_cast<int64_t>(classes.size()) ||
      !IsOpen(classes[form.man])) {
    return false;
  }
  std::vector<uint8_t> man(classes.size(), 0);
  man[form.man] = 1;
  idText = DrawRows(kIdTag, classes, form.width, ManRegion(classes, form.width, form.man));
  exactText = DrawRows(kExactTag, classes, form.width, man);
  return true;
}

bool IdsOfForm(const FormRef& form, LevelIds& ids) {
  std::string idText;
  std::string exactText;
  return DrawIdTexts(form, idText, exactText) && HexId(idText, ids.id) &&
         HexId(exactText, ids.exactId);
}

bool ComputeLevelIds(Analysis& a, const c_SokobanLevel& level, LevelIds& ids) {
  const int32_t man = ManCell(level.manPos);
  const int64_t cellCount = int64_t{level.width} * level.height;
  if (!level.cells || level.manPos == -1 || cellCount <= 0 || man >= cellCount) return false;
  c_SokobanLevel copy;
  copy.width = level.width;
  copy.height = level.height;
  copy.manPos = man;
  copy.cells.reset(new uint8_t[static_cast<size_t>(cellCount)]);
  std::memcpy(copy.cells.get(), level.cells.get(), static_cast<size_t>(cellCount));
  BuildNormalForm(a, AnalysisMode{}, copy);  // the default mode, whatever the run's
  return IdsOfForm(FormOfLevel(copy), ids);
}
