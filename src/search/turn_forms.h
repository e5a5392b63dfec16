// A level's normal forms computed away from the level search (on a worker
// thread, before the search reaches the level), kept compact until the
// search takes them.
//
// Thread safety: a FormMaker belongs to one thread at a time. The analysis
// only reads the level, so several threads may make the forms of levels
// that nobody writes (and past the reader nobody writes a level). The rest
// runs on the search's thread.
#pragma once

#include <atomic>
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

// The threads that the makers of a run may start beside themselves for a
// huge level's identities, shared by them all.
class IdentityHelpers {
 public:
  explicit IdentityHelpers(int count) : free_(count) {}
  // One thread more, when any is left.
  bool Take() {
    int free = free_.load(std::memory_order_relaxed);
    while (free > 0 && !free_.compare_exchange_weak(free, free - 1)) {
    }
    return free > 0;
  }
  // Up to n threads more, as many as are left; returns how many.
  int TakeUpTo(int n) {
    int taken = 0;
    while (taken < n && Take()) ++taken;
    return taken;
  }
  void Give(int n = 1) { free_.fetch_add(n); }

 private:
  std::atomic<int> free_;
};

struct ScseAside;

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
  // Lets a huge level's community codes be made on threads taken from
  // helpers, beside its forms (helpers outlives the maker's use of it).
  void ShareHelpers(IdentityHelpers* helpers) { helpers_ = helpers; }

  // Levels of this many cells or more have their identities split so,
  // begun beside the form up to kEarlyCells (each takes a byte a cell more).
  static constexpr int64_t kSplitCells = int64_t{1} << 20;
  static constexpr int64_t kEarlyCells = int64_t{1} << 24;

 private:
  void MakeForms(const FormSettings& settings, const Level& level, TurnForms& out,
                 std::vector<uint8_t>& store);
  // The identities of a valid level whose main turn's form is main (its
  // cells' classes in mainClasses_ when withClasses); scse: its community
  // codes if started already.
  void MakeIdentities(const FormSettings& settings, const Level& level, const NormalForm& main,
                      bool withClasses, TurnForms& out, std::vector<uint8_t>& store,
                      ScseAside& scse);
  // Starts the level's community codes on helpers (false: none free).
  bool StartScse(const Level& level, ScseAside& scse);
  // Waits for them and gives their helpers back (nothing when not started).
  void EndScse(ScseAside& scse);
  void MakeLine(LineFormat format, const Level& level, const LevelCounts& counts, TurnForms& out,
                std::vector<uint8_t>& store);
  Analysis analysis_;
  // The classes of the main form's cells, when its identities take them.
  std::vector<uint8_t> mainClasses_;
  std::string line_;  // the pieces, before they join the store
  IdentityHelpers* helpers_ = nullptr;
};

// True when forms made under made serve a run now under settings and mode:
// the same reduction and strip, and no dump or trace to keep.
bool FormsServe(const FormSettings& made, const FormSettings& settings, const AnalysisMode& mode);

// The NormalForm of a turn made ahead (bytes: the form's store), written
// over out, whose encoding keeps its room: no allocation once it is large
// enough.
void FormOfTurn(const TurnForm& form, const uint8_t* bytes, NormalForm& out);
