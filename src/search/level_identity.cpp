/*
 * Computes a level's ids, canonical rows and community codes along two paths that both end in a
 * LevelIdentity. On one, TakeDrawnLevel and then TakeBuiltForm copy the data into an IdJob, in
 * that order because the first clears hasForm, and ComputeIdentity works from the copy. On the
 * other, MakeIdentity or its two parts fill a MadeIdentity, whose rows lie in a separate byte
 * store, and ExpandIdentity unpacks it. A made identity must stay paired with its store, since
 * rowsOffset counts from that store's start.
 */
#include "search/level_identity.h"

#include <cstdint>
#include <cstring>

#include "analysis/form_cells.h"
#include "analysis/normal_form.h"
#include "analysis/scratch_limit.h"

namespace {

// The first `bytes` bytes as hex digits, two per byte, high nibble first.
template <size_t kDigits>
void Hex(const uint8_t* digest, bool upperCase, char (&out)[kDigits]) {
  // Fills the whole array and adds no NUL, so readers must take the length from the array's size.
  // The byte 0x3A becomes '3' and 'A' in upper case.
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  for (size_t i = 0; i < kDigits / 2; ++i) {
    out[2 * i] = digits[digest[i] >> 4];
    out[2 * i + 1] = digits[digest[i] & 15];
  }
}

void IdentifyForm(IdBuffers& b, const FormRef& form, LevelIdentity& out) {
  out.hasIds = IdsAndRowsOfBuiltForm(b, form, out.ids, out.canonical);  // the run's own form
  // On failure canonicalWidth keeps its old value, so check hasIds before using it.
  if (!out.hasIds) return;
  out.canonicalWidth = form.width;
}

FormRef FormOfJob(const IdJob& job) {
  FormRef form;
  form.width = job.formWidth;
  form.height = job.formHeight;
  form.bytes = job.form.data();
  form.size = static_cast<int32_t>(job.form.size());
  form.man = job.formMan;
  return form;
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

void TakeDrawnLevel(const Level& level, IdJob& job) {
  job.hasForm = false;
  const int32_t man = level.manPos;
  // Multiplied in 64 bits, as two 32-bit sides could overflow. A 5 by 4 level has 20 cells, so its
  // man must be in 0 to 19.
  const int64_t cellCount = int64_t{level.width} * level.height;
  job.hasLevel = level.cells && man >= 0 && cellCount > 0 && man < cellCount;
  if (!job.hasLevel) return;
  job.cells.assign(level.cells.get(), level.cells.get() + cellCount);
  job.width = level.width;
  job.height = level.height;
  job.man = man;
}

void TakeBuiltForm(const LevelEntry& e, IdJob& job) {
  const FormRef form = FormOfEntry(e);
  job.hasForm = true;
  // Null bytes give an empty form, whatever the size says.
  job.form.assign(form.bytes, form.bytes + (form.bytes != nullptr ? form.size : 0));
  job.formWidth = form.width;
  job.formHeight = form.height;
  job.formMan = form.man;
}

void ComputeIdentity(Analysis& a, const IdJob& job, LevelIdentity& out) {
  // out may be reused, so both flags are cleared before the early return can leave old results
  // looking valid.
  out.hasIds = out.hasScse = false;
  if (!job.hasLevel) return;
  DrawnGrid grid;
  grid.cells = job.cells.data();
  grid.width = job.width;
  grid.height = job.height;
  grid.manPos = job.man;
  out.hasScse = ComputeScseIds(a.ids, grid, out.scse);
  if (job.hasForm) {
    IdentifyForm(a.ids, FormOfJob(job), out);
    KeepScratchSmall(a, static_cast<int64_t>(job.cells.size()));
    return;
  }
  Level copy;
  copy.width = job.width;
  copy.height = job.height;
  copy.manPos = job.man;
  // DefaultForm takes a Level that owns its cells, while the job is read-only here, hence the
  // second copy.
  copy.cells.reset(new uint8_t[job.cells.size()]);
  std::memcpy(copy.cells.get(), job.cells.data(), job.cells.size());
  const NormalForm form = DefaultForm(a, copy, a.ids.classes);
  IdentifyForm(a.ids, WithClasses(FormOfForm(form), a.ids.classes), out);
  KeepScratchSmall(a, static_cast<int64_t>(job.cells.size()));
}

void MakeIdentity(Analysis& a, const Level& level, const NormalForm* form, MadeIdentity& out,
                  std::vector<uint8_t>& store, const std::vector<uint8_t>* classes) {
  out.hasIds = out.hasScse = false;
  const int32_t man = level.manPos;
  const int64_t cellCount = int64_t{level.width} * level.height;
  // The same test as in TakeDrawnLevel, so both paths accept the same levels.
  if (!level.cells || man < 0 || cellCount <= 0 || man >= cellCount) return;
  ScseCodes scse;
  SetMadeScse(ComputeScseCodes(a.ids, GridOfLevel(level), scse) ? &scse : nullptr, out);
  MakeFormIdentity(a, level, form, out, store, classes);
}

void SetMadeScse(const ScseCodes* codes, MadeIdentity& out) {
  out.hasScse = codes != nullptr;
  if (codes == nullptr) return;
  Hex(codes->uniqueId, true, out.scseUniqueId);
  Hex(codes->exactId, true, out.scseExactId);
}

void MakeFormIdentity(Analysis& a, const Level& level, const NormalForm* form, MadeIdentity& out,
                      std::vector<uint8_t>& store, const std::vector<uint8_t>* classes) {
  out.hasIds = false;
  const int32_t man = level.manPos;
  const int64_t cellCount = int64_t{level.width} * level.height;
  if (!level.cells || man < 0 || cellCount <= 0 || man >= cellCount) return;
  // Declared outside the branch because form may point to it until the function ends. The caller's
  // classes are replaced along with the form, as they must describe the same cells.
  NormalForm built;
  if (form == nullptr) {
    built = DefaultForm(a, level, a.ids.classes);
    form = &built;
    classes = &a.ids.classes;
  }
  FormRef ref = FormOfForm(*form);
  if (classes != nullptr) ref = WithClasses(ref, *classes);
  const size_t start = store.size();
  IdDigests ids;
  out.hasIds = IdDigestsOfBuiltForm(a.ids, ref, ids, &store);
  if (!out.hasIds) {
    // Drops rows appended before the failure, so the store is again as long as it was on entry.
    store.resize(start);
    return;
  }
  Hex(ids.id, false, out.id);
  Hex(ids.exactId, false, out.exactId);
  out.rowWidth = form->width;
  out.rowCount = form->height;
  out.rowsOffset = static_cast<uint32_t>(start);
}

void CopyMadeIdentity(const MadeIdentity& made, const uint8_t* store, MadeIdentity& copy,
                      std::vector<uint8_t>& rows) {
  copy = made;
  copy.rowsOffset = 0;
  // Each row carries a line feed: 10 rows of 20 take 10 * 21 = 210 bytes. Without ids the row
  // fields are not used.
  const size_t size =
      made.hasIds ? static_cast<size_t>(made.rowCount) * (static_cast<size_t>(made.rowWidth) + 1)
                  : 0;
  rows.assign(store + made.rowsOffset, store + made.rowsOffset + size);
}

void ExpandIdentity(const MadeIdentity& made, const uint8_t* store, LevelIdentity& out) {
  out.hasIds = made.hasIds;
  out.hasScse = made.hasScse;
  if (made.hasScse) {
    out.scse.uniqueId.assign(made.scseUniqueId, sizeof made.scseUniqueId);
    out.scse.exactId.assign(made.scseExactId, sizeof made.scseExactId);
  }
  if (!made.hasIds) return;
  out.ids.id.assign(made.id, sizeof made.id);
  out.ids.exactId.assign(made.exactId, sizeof made.exactId);
  // With width 0 the string below is empty and the loop does not run, so a step of 0 cannot make
  // it endless.
  const size_t width = made.rowWidth > 0 ? static_cast<size_t>(made.rowWidth) : 0;
  out.canonical.resize(static_cast<size_t>(made.rowCount) * width);
  out.canonicalWidth = made.rowWidth;
  const char* row = reinterpret_cast<const char*>(store + made.rowsOffset);
  for (size_t at = 0; at < out.canonical.size(); at += width) {
    out.canonical.replace(at, width, row, width);
    // The source advances one byte more than the target: at width 5, rows are read at 0, 6, 12 and
    // stored at 0, 5, 10.
    row += width + 1;  // over the line feed
  }
}
