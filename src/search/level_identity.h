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

// The rows of a form, '#' ' ' '$' '.' '*' and the man as '@' or '+'; false
// when the bytes do not decode.
bool DrawFormRows(const FormRef& form, std::vector<std::string>& rows);

// Of a level as drawn whose turn has not built its entry yet (cells not
// stripped): the default-mode form of a copy is built in a.
void IdentifyDrawnLevel(Analysis& a, const c_SokobanLevel& level, LevelIdentity& out);

// Of a level whose main entry e the default mode built from its cells as drawn.
void IdentifyBuiltLevel(const LevelEntry& e, const c_SokobanLevel& level, LevelIdentity& out);
