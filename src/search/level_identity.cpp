#include "search/level_identity.h"

#include <cstdint>
#include <cstring>

#include "analysis/form_cells.h"
#include "analysis/normal_form.h"

namespace {

void IdentifyForm(IdBuffers& b, const FormRef& form, LevelIdentity& out) {
  out.hasIds = IdsOfForm(b, form, out.ids);
  if (out.hasIds) DrawFormRows(b.classes, form, out.canonical);  // decoded by IdsOfForm
}

}  // namespace

FormRef FormOfEntry(const LevelEntry& e) {
  FormRef form;
  form.width = e.normWidth;
  form.height = e.normHeight;
  form.bytes = e.NormBytes();
  form.size = e.normSize;
  form.man = e.normManPos;
  return form;
}

void DrawFormRows(const std::vector<uint8_t>& classes, const FormRef& form,
                  std::vector<std::string>& rows) {
  static constexpr char kClassChar[] = {' ', '$', '.', '*', '#'};
  const size_t width = static_cast<size_t>(form.width);
  rows.resize(width > 0 ? classes.size() / width : 0);
  size_t k = 0;
  for (std::string& row : rows) {
    row.resize(width);
    for (char& c : row) {
      const uint8_t cls = classes[k];
      c = cls <= kFormWall ? kClassChar[cls] : '?';
      if (static_cast<int64_t>(k) == form.man) c = cls == kFormGoal ? '+' : '@';
      ++k;
    }
  }
}

void IdentifyDrawnLevel(Analysis& a, const c_SokobanLevel& level, LevelIdentity& out) {
  out.hasScse = ComputeScseIds(a.ids, level, out.scse);
  const int32_t man = ManCell(level.manPos);
  const int64_t cellCount = int64_t{level.width} * level.height;
  if (!level.cells || level.manPos == -1 || cellCount <= 0 || man >= cellCount) return;
  c_SokobanLevel copy;
  copy.width = level.width;
  copy.height = level.height;
  copy.manPos = man;
  copy.cells.reset(new uint8_t[static_cast<size_t>(cellCount)]);
  std::memcpy(copy.cells.get(), level.cells.get(), static_cast<size_t>(cellCount));
  BuildNormalForm(a, AnalysisMode{}, copy);  // the default mode, whatever the run's
  IdentifyForm(a.ids, FormOfLevel(copy), out);
}

void IdentifyBuiltLevel(Analysis& a, const LevelEntry& e, const c_SokobanLevel& level,
                        LevelIdentity& out) {
  out.hasScse = ComputeScseIds(a.ids, level, out.scse);
  IdentifyForm(a.ids, FormOfEntry(e), out);
}
