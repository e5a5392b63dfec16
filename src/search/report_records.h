// The findings of a run as records, in the order the run makes them. They
// point into the run's data and are valid only during the sink call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "analysis/normal_form.h"
#include "analysis/transform_names.h"
#include "collection/level.h"
#include "search/level_entry.h"
#include "search/level_identity.h"
#include "search/run_counters.h"
#include "search/solution_carry.h"

struct LinePieces;  // search/level_line.h

// A walk message: a path entered, one that names nothing, or an entry the
// walk cannot read or passes over with a word.
enum class WalkEvent : uint8_t {
  kProcessing,  // a path (or a folder's pattern) entered
  kNoFile,      // a path that names nothing: an input failure
  kCanNotRead,  // a folder that cannot be listed, an entry that cannot be looked at: a failure
  kNotRegular,  // a named entry that is neither a regular file nor a folder: a failure
  kSameFolder,  // a folder entered before in this walk (other: that path)
  kSameFile,    // a file read before in the folder pass (other: that path)
  kBackslash,   // a name holding '\', which the report's paths cannot show
};
struct WalkRecord {
  WalkEvent event;
  const char* path;
  const char* other = nullptr;  // kSameFolder, kSameFile: the path it was reached by first
  int error = 0;                // kCanNotRead: errno
  size_t nameStart = 0;         // kBackslash: where the entry's name begins in path
};

// One collection file: OnFileStart before it is read (levels, binary and
// readError not known yet), OnFileRead after.
struct FileRecord {
  const char* path;         // as the walk names it
  const char* displayName;  // as the report and the registry name it
  bool secondPass = false;  // false: the folder pass
  uint32_t levels = 0;
  bool binary = false;  // skipped
  int readError = 0;    // ReadCollection's error (ReadErrorText); 0 when none is known
  // An SLC file: the reason of its malformed XML (null when none) and the
  // line; the name of a root element other than SokobanLevels (else null).
  const char* xmlFault = nullptr;
  uint64_t xmlFaultLine = 0;
  const char* otherRoot = nullptr;
  // The file the levels are read and copied from when it is not path
  // (standard input's copy); null otherwise.
  const char* copyPath = nullptr;
};

// An exported level left out: level number of the file at path no longer
// is the level read there (error 0), or its file could not be opened or
// read again to copy it (error: the errno). -l reports them at the end of
// the run, -u and -U as they meet them.
struct CopyRefusal {
  const char* path;  // as the copy opened it (-l: the folder, '/', the file's name)
  int32_t number;
  int error = 0;
};

// Why a level takes no part in the export unless -I.
enum class LevelProblem : uint8_t { kNone, kNoMan, kBoxesGoals, kNotClosed, kTooLarge };

// A -d/-D or -n/-N dump of a level's analysis, sent before the records of
// the turn it was taken in.
// A line of a text file with control characters, or the count of those not
// named (diagnostic->more); read between the file's start and its OnFileRead.
struct DiagnosticRecord {
  const FileRecord* file;
  const ReadDiagnostic* diagnostic;
  bool first;  // the file's first: it ends the "Reading" line of the text report
};

struct DumpRecord {
  const FileRecord* file;
  int32_t number;  // the level, 1-based in its file
  int32_t firstLine;
  int32_t lastLine;
  const LevelDump* dump;
};

// One level, judged in its main turn (after its normal form, for a level
// with a man).
struct LevelRecord {
  const FileRecord* file;
  const Level* level;       // as read: its cells, title, author
  const LevelEntry* entry;  // its main entry and normal form; null without man or memory
  const NormalForm* form;   // its main turn's analysis; null without man
  int32_t number;           // 1-based in its file
  int32_t firstLine;
  int32_t lastLine;
  int32_t rows;  // interior, without the border
  int32_t columns;
  int32_t boxes;
  int32_t goals;
  int32_t freeBoxes;
  LevelProblem problem;
  const char* title;             // null when none is known
  const IdJob* idJob = nullptr;  // what its identities come from, when the run shows them
  // Else its identities made ahead with its forms (madeStore: their store).
  const MadeIdentity* madeIdentity = nullptr;
  const uint8_t* madeStore = nullptr;
  // With it, the pieces of its report line made ahead (in madeStore), when
  // the run's format has them; else null. The store holds until the
  // file's OnFileLevelsEnd.
  const LinePieces* linePieces = nullptr;
  // Its stored solutions as checked (--solutions); null when not asked for.
  const LevelSolutions* solutions = nullptr;
};

// One reported pair: the level of the current turn and an earlier, equal
// one (the candidate).
struct PairRecord {
  const FileRecord* file;  // the current level's file
  int32_t number;          // the current level, 1-based
  int32_t firstLine;
  int32_t lastLine;
  int32_t freeBoxes;
  int32_t duplicateNumber;  // run's duplicate count when this pair made the level one; else 0
  bool continued;           // another pair of this turn came first
  bool listed;              // false under -=: found, not shown, not counted
  bool variant;             // found in the level's variant (-m) turn
  char mark;                // '=', '~' or '#'
  const char* markText;     // "==", "~=", "##", "~~" or "~n~"
  // The candidate's collection as the folder pass named it (relative to the
  // collection folder); null: an earlier level of this file.
  const char* candidateName;
  int32_t candidateNumber;
  int32_t candidateFirstLine;
  int32_t candidateLastLine;
  NamedTransform transform;  // maps this level's drawing onto the candidate's
};

// A level that matched nothing; listed false under -0.
struct UniqueRecord {
  const FileRecord* file;
  int32_t number;
  int32_t firstLine;
  int32_t lastLine;
  int32_t freeBoxes;
  bool listed;
};

// A folder level in the -C listing: a loner, a group head or a member.
struct ListedLevel {
  const char* name;  // its collection
  int32_t number;
  int32_t firstLine;
  int32_t lastLine;
  int32_t freeBoxes;
  int32_t groupNumber;       // 0 for a loner
  char mark;                 // a member's '=', '~' or '#'; 0 otherwise
  NamedTransform transform;  // a member: maps its drawing onto its head's; else kId
  bool listed;               // a loner under -0: counted, not shown
  bool afterGroup;           // a loner shown right after a group
};

// Totals after the folder pass and after each path argument.
struct TotalsRecord {
  const char* argument;  // null for the folder pass
  RunCounters counters;
  uint32_t registered;     // folder levels in the reference set
  bool solutions = false;  // --solutions: the solution counters are shown
};

// Combinations of options that end the run before any file is read.
enum class SetupRefusal : uint8_t { kMixGroupsExport, kMixCheckModes };
