// The search over one collection file's levels: for each level its turns
// (the main one and, under -m when the cleaning moved the man, the man-moved
// one), each analysed, built into an entry, judged, matched and registered,
// its findings sent to the run's sink as records. The run's policy for a
// level lives here; the caller reads the file and hands over its levels.
#pragma once

#include <cstdint>

#include "analysis/analysis_mode.h"
#include "analysis/normal_form.h"
#include "collection/level.h"
#include "foundation/counted_string.h"
#include "search/level_entry.h"
#include "search/matching.h"
#include "search/report_records.h"
#include "search/run_context.h"
#include "search/turn_forms.h"

// One file's search. Made after the file was read (not for a binary file):
// it resets the export's copy source and, in the second pass, starts the
// file's registries empty; they are emptied again when it dies. file and
// collection must outlive it. Single-threaded, like the run it works in.
class LevelSearch {
 public:
  // displayName: what the file's entries are registered under.
  LevelSearch(RunContext& run, const FileRecord& file, const Collection& collection,
              const CountedString& displayName);
  LevelSearch(const LevelSearch&) = delete;
  LevelSearch& operator=(const LevelSearch&) = delete;
  ~LevelSearch();

  // Takes the collection's next level (the levels come in their order)
  // through its turns; ahead (with its store bytes): its turns' forms made
  // in advance under the run's current settings, or null. False once the
  // run has stopped (a write failed): the level was not taken and the
  // caller hands over no more.
  bool AddLevel(const Level& level, const TurnForms* ahead = nullptr,
                const uint8_t* bytes = nullptr);

 private:
  // One turn of the level at index; returns whether its man-moved turn follows.
  bool RunTurn(const Level& level, uint32_t index, LevelTurn turn, const TurnForms* ahead,
               const uint8_t* bytes);
  // The rest of the turn once its form is made; made: the turn's form made
  // ahead, or null; identity: the level's identity made with it, or null
  // (bytes: their store).
  bool SearchTurn(const Level& level, uint32_t index, LevelTurn turn, const NormalForm& form,
                  const TurnForm* made, const TurnForms* identity, const uint8_t* bytes);
  LevelEntry* BuildMainEntry(const Level& level, const NormalForm& form, int32_t number,
                             const TurnForms* ahead, const uint8_t* bytes);
  void SendDumps(const Level& level, const NormalForm& form, int32_t number);
  // hash: HashForm(e).
  void Route(LevelEntry* e, uint32_t hash, const Level& level, uint32_t index,
             const NormalForm& form);

  RunContext& run_;
  const FileRecord& file_;
  const Collection& collection_;
  const CountedString& displayName_;
  const AnalysisMode mode_;
  uint32_t next_ = 0;  // index of the next level
  LevelTurnState turn_;
  NormalForm aheadForm_;  // a turn's form made ahead; its room is kept from turn to turn
};
