// A level's identities for the machine-readable reports: the default mode's
// ids and canonical rows, and the community's codes (doc/identities.md).
//
// Thread safety: an IdJob is a copy that owes nothing to the run's data, so
// ComputeIdentity may run on any thread, reading the job and writing out and
// its Analysis only (one thread per Analysis).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/level_ids.h"
#include "analysis/scse_ids.h"
#include "collection/level.h"
#include "search/level_entry.h"

struct LevelIdentity {
  bool hasIds = false;  // ids and canonical are set
  LevelIds ids;
  // The normal form's rows, the man drawn, one after another, each
  // canonicalWidth characters (one string: a form of a million rows of one
  // square is a million characters, not a million strings).
  std::string canonical;
  int32_t canonicalWidth = 0;
  bool hasScse = false;
  ScseIds scse;
};

// What a level's identities are computed from, copied out of the run's data
// so that they can be computed later or on another thread: the level as
// drawn and, when its turn built one, the default mode's form of it.
struct IdJob {
  bool hasLevel = false;  // cells and man set (a level with cells and a man)
  std::vector<uint8_t> cells;
  int32_t width = 0;
  int32_t height = 0;
  int32_t man = 0;       // the man's cell
  bool hasForm = false;  // else the form is built from the cells
  std::vector<uint8_t> form;
  int32_t formWidth = 0;
  int32_t formHeight = 0;
  int32_t formMan = -1;
};

// A level's identities made ahead of its report (on the thread that made its
// forms), compact: the digests, and the canonical rows in a byte store of
// the maker's, so that making them allocates nothing per level.
struct MadeIdentity {
  bool hasIds = false;  // ids and rows are set
  char id[32];          // LevelIds, as their hex digits
  char exactId[32];
  bool hasScse = false;
  char scseUniqueId[16];  // ScseIds, as their hex digits
  char scseExactId[16];
  int32_t rowWidth = 0;  // the canonical rows: rowCount rows of rowWidth bytes,
  int32_t rowCount = 0;  // each ended by '\n', at rowsOffset in the store
  uint32_t rowsOffset = 0;
};

// The identities of a level as drawn, working in a, what ComputeIdentity
// gives for a job taken from it; form: the main turn's form when the run
// builds it in the default mode (so it is the default form), else null and
// the default form is built here; classes, when set, the classes of form's
// cells from its Analyze (they spare a decoding). The rows are appended to
// store.
void MakeIdentity(Analysis& a, const Level& level, const NormalForm* form, MadeIdentity& out,
                  std::vector<uint8_t>& store, const std::vector<uint8_t>* classes = nullptr);
// MakeIdentity in two parts, which may run on separate threads: the ids and
// rows of the default form (the community codes left unset), and the
// community codes (null: the level has none).
void MakeFormIdentity(Analysis& a, const Level& level, const NormalForm* form, MadeIdentity& out,
                      std::vector<uint8_t>& store, const std::vector<uint8_t>* classes = nullptr);
void SetMadeScse(const ScseCodes* codes, MadeIdentity& out);
// A copy of a made identity that owes nothing to its store: its rows go
// into rows (storage reused) and the copy's offset is 0.
void CopyMadeIdentity(const MadeIdentity& made, const uint8_t* store, MadeIdentity& copy,
                      std::vector<uint8_t>& rows);
// The identity a report shows, from one made ahead (store: the maker's
// store); out's storage is reused.
void ExpandIdentity(const MadeIdentity& made, const uint8_t* store, LevelIdentity& out);

// The form of an entry (a registered normal form).
FormRef FormOfEntry(const LevelEntry& e);

// Copies a level as drawn (cells not stripped yet) into job; hasForm unset.
void TakeDrawnLevel(const Level& level, IdJob& job);
// Copies the form of an entry the default mode built from the level as drawn.
void TakeBuiltForm(const LevelEntry& e, IdJob& job);

// The identities of a job, working in a (the default-mode form, when the job
// has none, and a.ids for the codes).
void ComputeIdentity(Analysis& a, const IdJob& job, LevelIdentity& out);
