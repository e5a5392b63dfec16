// The program: both passes over the command line. Returns the exit status.
#pragma once

#include "app/options.h"
#include "foundation/report_out.h"
#include "search/text_report.h"

// Runs the whole program on an argument vector, its report through out in
// the format a --format argument names (format when none does); 0, 1 (a
// refused setup, or an input that could not be read: a path naming nothing,
// an unreadable file or folder, a named entry that is no file, malformed
// XML; the run went on) or 2 (a write of the report or the export failed:
// the run stops at the next file or level, and one "sokotwin: NAME: REASON"
// line ends standard error; a failed write to standard error counts for
// nothing). terminals: the streams on which the text report shows names
// with their control characters as '?'. Never calls exit; keeps no state
// between calls.
int RunProgram(int argc, char** argv, ReportFormat format, ReportOut& out,
               TerminalStreams terminals = {});

// RunProgram on standard output and standard error, text by default; names
// escaped on the streams that are terminals.
int RunMain(int argc, char** argv);
