// Decisions of the level export (-u, -U, -l) and the filter (-$ -f -s -I).
#pragma once

#include <cstdint>

#include "analysis/normal_form.h"
#include "collection/level.h"
#include "search/level_entry.h"
#include "search/report_records.h"
#include "search/run_context.h"

// True when the level's boxes and free boxes (counts, of the turn's
// analysis), rows and columns lie within the -$ -f -s bounds and it is valid
// (problem: its main turn's verdict; or -I is given).
bool PassesExportFilter(const SearchSettings& s, const Level& level, const LevelCounts& counts,
                        LevelProblem problem);
// Copies unique level `index` of the collection at path with its text (-u:
// up to the next level, -U: from the previous one), then two line ends. A
// level whose lines cannot all be read (the file gone, a read failed, or it
// ended early) gives its line ends only, reported through the sink and
// counted in run.inputFailures; -U in RLE leaves out a level whose text
// before it cannot be read.
void ExportUnique(RunContext& run, const LevelEntry& e, int32_t index, const Collection& collection,
                  const FileRecord& file);
// -l: notes the copy of the candidate's level from its folder file, then
// the label naming its collection and the matching level e (number
// index + 1); the copies are written by WriteDuplicateCopies.
void ExportDuplicate(RunContext& run, const LevelEntry& candidate, const LevelEntry& e,
                     int32_t index);
// -l: keeps what the folder pass read of a file (registered as name), to
// check the copies from it against.
void NoteFolderLevels(RunContext& run, const char* name, const Collection& collection);
// Once the export file is open: the head of an SLC document; the reader
// then keeps every level's drawing for the SLC and RLE forms.
void StartExport(RunContext& run);
// At the end of the run: the -l copies noted, each folder file read once,
// then the tail of an SLC document. Returns the number of levels left out
// because their file changed (each reported on standard error): input
// failures. The folder files are read on up to workers threads.
uint32_t FinishExport(RunContext& run, int workers = 1);
// -l: begins FinishExport's reads of the folder files on up to workers - 1
// threads, so that they run while the caller tears down what it no longer
// needs. No copy may be noted after it.
void StartDuplicateReads(RunContext& run, int workers);
// A new collection file: the unique export must open it afresh.
void ResetCopySource(RunContext& run);
