// A level's identities for the machine-readable reports: the default mode's
// ids and canonical rows, and the community's codes (doc/identities.md).
#pragma once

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
  std::vector<std::string> canonical;  // the normal form's rows, the man drawn
  bool hasScse = false;
  ScseIds scse;
};

// The form of an entry (a registered normal form).
FormRef FormOfEntry(const LevelEntry& e);

// The rows of a decoded form (one class per cell, form.width a row): '#' ' '
// '$' '.' '*', and the man's cell form.man as '@' or '+'.
void DrawFormRows(const std::vector<uint8_t>& classes, const FormRef& form,
                  std::vector<std::string>& rows);

// Of a level as drawn whose turn has not built its entry yet (cells not
// stripped): the default-mode form of a copy is built in a (a.ids for the codes).
void IdentifyDrawnLevel(Analysis& a, const c_SokobanLevel& level, LevelIdentity& out);

// Of a level whose main entry e the default mode built from its cells as
// drawn; works in a.ids.
void IdentifyBuiltLevel(Analysis& a, const LevelEntry& e, const c_SokobanLevel& level,
                        LevelIdentity& out);
