// A level's normal forms computed away from the level search (on a worker
// thread, before the search reaches the level), kept compact until the
// search takes them.
//
// Thread safety: a FormMaker belongs to one thread at a time. The analysis
// only reads the level, so several threads may make the forms of levels
// that nobody writes (and past the reader nobody writes a level). The rest
// runs on the search's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/normal_form.h"
#include "collection/level.h"
#include "search/level_identity.h"
#include "search/level_line.h"
#include "search/search_settings.h"

// What the forms of a level depend on.
struct FormSettings {
  CheckMode checkMode = CheckMode::kDefault;
  StripMode stripMode = StripMode::kNone;
  bool reportManMoved = false;  // -m: the man-moved turn's form too
  bool identities = false;      // the level's identities too (the data formats)
  // With them, the pieces of the level's report line in this format.
  LineFormat lines = LineFormat::kNone;
};

// One turn's NormalForm without its dumps and trace, its encoding in a store.
struct TurnForm {
  LevelCounts counts;
  bool moved = false;  // the cleaning moved the man
  int32_t width = 0;
  int32_t height = 0;
  int32_t manPos = -1;
  uint32_t transform = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t size = 0;         // bytes of the encoded form
  uint32_t byteOffset = 0;  // of the encoded form in its store
  uint32_t hash = 0;        // HashFormBytes of the form, for a prefetch
};

// The forms of a level's turns: the main turn, and the man-moved turn's
// when -m asks for it and the cleaning moved the man.
struct TurnForms {
  bool made = false;  // false for a level without a man (no turn builds a form)
  bool hasVariant = false;
  TurnForm main;
  TurnForm variant;
  bool hasIdentity = false;  // identity is made (settings.identities)
  MadeIdentity identity;
  LinePieces line;  // made with the identity (settings.lines)
};

// The scratch of one thread making forms: its analysis.
class FormMaker {
 public:
  FormMaker() = default;
  FormMaker(const FormMaker&) = delete;
  FormMaker& operator=(const FormMaker&) = delete;

  // The forms the level search would make for level's turns under settings
  // (without dumps), and the level's identities and line pieces when
  // settings ask for them, their bytes appended to store.
  void Make(const FormSettings& settings, const Level& level, TurnForms& out,
            std::vector<uint8_t>& store);

 private:
  void MakeForms(const FormSettings& settings, const Level& level, TurnForms& out,
                 std::vector<uint8_t>& store);
  void MakeLine(LineFormat format, const Level& level, const LevelCounts& counts, TurnForms& out,
                std::vector<uint8_t>& store);
  Analysis analysis_;
  std::string line_;  // the pieces, before they join the store
};

// True when forms made under made serve a run now under settings and mode:
// the same reduction and strip, and no dump or trace to keep.
bool FormsServe(const FormSettings& made, const FormSettings& settings, const AnalysisMode& mode);

// The NormalForm of a turn made ahead (bytes: the form's store), written
// over out, whose encoding keeps its room: no allocation once it is large
// enough.
void FormOfTurn(const TurnForm& form, const uint8_t* bytes, NormalForm& out);
