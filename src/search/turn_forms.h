// A level's normal forms computed away from the level loop (on a worker
// thread, before the loop reaches the level), and the entries built from
// them on the loop's thread.
//
// Thread safety: a FormMaker belongs to one thread at a time; MakeTurnForms
// only reads the level, so several threads may make the forms of levels
// that nobody writes meanwhile. The rest runs on the loop's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/analysis.h"
#include "collection/level.h"
#include "search/level_registry.h"
#include "search/search_settings.h"

// What the forms of a level depend on.
struct FormSettings {
  CheckMode checkMode = CheckMode::kDefault;
  StripMode stripMode = StripMode::kNone;
  bool reportManMoved = false;  // -m: the variant turn's form too
};

// One turn's form and what building it leaves in the level record.
struct TurnForm {
  int32_t boxes = 0;
  int32_t goals = 0;
  int32_t freeBoxes = 0;
  bool notClosed = false;
  bool moved = false;  // the cleaning moved the man
  int32_t normWidth = 0;
  int32_t normHeight = 0;
  int32_t normManPos = 0;
  uint32_t normTransform = 0;
  int32_t normOffsetX = 0;
  int32_t normOffsetY = 0;
  int32_t normSize = 0;
  uint32_t byteOffset = 0;  // of the encoded form in its store
};

// The forms of a level's turns: the main turn, and the variant turn's when
// -m asks for it and the cleaning moved the man.
struct TurnForms {
  bool made = false;  // false for a level without a man (no turn builds a form)
  bool hasVariant = false;
  TurnForm main;
  TurnForm variant;
};

// The scratch of one thread making forms: its analysis and a private copy
// of the level being worked on (the strip of -b/-t changes the copy only).
class FormMaker {
 public:
  FormMaker() = default;
  FormMaker(const FormMaker&) = delete;
  FormMaker& operator=(const FormMaker&) = delete;

  // The forms the level loop would build for level's turns under settings
  // (without dumps), their bytes appended to store.
  void Make(const FormSettings& settings, const Level& level, TurnForms& out,
            std::vector<uint8_t>& store);

 private:
  void CopyLevel(const Level& level);
  void Take(TurnForm& form, bool moved, std::vector<uint8_t>& store);

  Analysis analysis_;
  Level copy_;
  size_t cellRoom_ = 0;  // bytes of copy_.cells
};

// True when forms made under made serve a run now under settings and mode:
// the same reduction and strip, and no dump to print.
bool FormsServe(const FormSettings& made, const FormSettings& settings, const AnalysisMode& mode);

// The entry of a level's turn from its form made ahead (bytes: the form's
// store): the level record ends as BuildRegistryEntry leaves it (counts,
// norm* fields, the strip applied to its cells on the main turn), the entry
// is made in the same registry's arena. Null when memory runs out.
LevelEntry* BuildRegistryEntryFromForm(Registries& r, bool secondPass, StripMode stripMode,
                                       const TurnForm& form, const uint8_t* bytes, Level& level);
