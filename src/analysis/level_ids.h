// The project's own level identities: digests of texts drawn from the
// default-mode normal form (byte strings defined in doc/identities.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/normal_form.h"
#include "collection/level.h"

// An encoded normal form: width x height cells, size bytes, and the man's
// index in it (-1: none); with the classes of its cells when the caller
// has them (Analyze gives them), which the ...BuiltForm calls below then
// draw from without decoding. Not owned.
struct FormRef {
  int32_t width = 0;
  int32_t height = 0;
  const uint8_t* bytes = nullptr;
  int32_t size = 0;
  int32_t man = -1;
  const uint8_t* classes = nullptr;  // width x height, row-major; null: none
};

// The form held by a normal form (valid while it lives).
FormRef FormOfForm(const NormalForm& form);
// form with the classes of its cells (from Analyze) when they are as many as
// its cells, else with none.
FormRef WithClasses(FormRef form, const std::vector<uint8_t>& classes);
// Whether the ids of a level of `cells` cells are drawn from its form's
// classes: a huge level's would be held beside its analysis' scratch, so
// its form is decoded when its ids are drawn.
bool IdsFromClasses(int64_t cells);
// The default-mode normal form of the level, whatever the run's mode; its
// cells' classes in classes when IdsFromClasses, else classes emptied.
NormalForm DefaultForm(Analysis& a, const Level& level, std::vector<uint8_t>& classes);

// The texts behind the ids: the tag line, then the form's rows with the
// man's region (id) or his square (exact) drawn as men. False when the form
// does not decode or the man stands on no floor or goal square of it.
bool DrawIdTexts(const FormRef& form, std::string& idText, std::string& exactText);

// Both ids, 32 lowercase hex digits each (the first 128 bits of SHA-256).
struct LevelIds {
  std::string id;       // equal for "==" and "~=" pairs of the default mode
  std::string exactId;  // equal for "==" pairs
};

// The digests the ids are written from: their first 16 bytes each.
struct IdDigests {
  uint8_t id[16];
  uint8_t exactId[16];
};
// The ids of digests, as hex digits.
void SetIds(const IdDigests& digests, LevelIds& ids);

// The ids of a form, working in b; false as DrawIdTexts, or when the
// digest fails. On success b.classes holds the decoded form (form_cells.h).
bool IdsOfForm(IdBuffers& b, const FormRef& form, LevelIds& ids);
// IdsOfForm of a form this run built itself: its decoding is not checked by
// encoding it again.
bool IdsOfBuiltForm(IdBuffers& b, const FormRef& form, LevelIds& ids);
// IdsOfBuiltForm as digests; rows, when set, gets the form's rows appended
// as the text of exact_id draws them (the man on his square, each row
// ended by '\n'): what a report shows as the canonical rows.
bool IdDigestsOfBuiltForm(IdBuffers& b, const FormRef& form, IdDigests& out,
                          std::vector<uint8_t>* rows);
// IdsOfBuiltForm with the form's rows as exact_id draws them (the man on his
// square) one after another in rows, without line feeds.
bool IdsAndRowsOfBuiltForm(IdBuffers& b, const FormRef& form, LevelIds& ids, std::string& rows);
// IdsOfForm in buffers of its own (slower: for a single form).
bool IdsOfForm(const FormRef& form, LevelIds& ids);

// The ids of a level as drawn (cells before any -b / -t strip), whatever the
// run's comparison mode: the default-mode normal form of a copy, built in a.
// The level is left as it is. False without cells or man, or as IdsOfForm.
// Works in a (a.ids for the codes).
bool ComputeLevelIds(Analysis& a, const Level& level, LevelIds& ids);
