/*
 * Holds the fixed text of the command line help and prints it, with the banner, on the report
 * output the caller passes in. The short options are ready-made lines; the long options are name
 * and text pairs, aligned when printed. PrintHelp builds on PrintUsage, so both show the same
 * short option lines. Nothing here parses options: a new one needs its text added here and its
 * handling elsewhere.
 */
#include "app/usage.h"

#include <cstring>

// The build passes the version and the build number (CMakeLists.txt).
#if !defined(SOKOTWIN_VERSION) || !defined(SOKOTWIN_BUILD)
#error "SOKOTWIN_VERSION and SOKOTWIN_BUILD must be defined by the build"
#endif

// The header fixes the count at 26: an extra line does not compile, but a missing one leaves a
// null pointer at the end, which PrintUsage would pass to %s. Change kUsageLineCount along with
// the list.
const char* const kUsageLines[kUsageLineCount] = {
    "  '-*' = show all matches.",
    "  '-1' = stop tests after first match.",
    "  '-0' = do not report unique levels.",
    "  '-m' = report levels that are not equal, because the man was moved.",
    "  '-b' = remove man & boxes before tests.",
    "  '-t' = remove man, boxes & targets before test.",
    "  '-i' = remove internal walls.",
    "  '-T[n]' = check targets only (report for n or more targets).",
    "  '-E' = check empty spaces only.",
    "  '-d' = dump level with cleared decorations (if needed).",
    "  '-n' = dump normalized level.",
    "  '-D' = same as -d (but writes X on extra walls).",
    "  '-N' = same as -n (but writes X on extra walls).",
    "  '-=' = show only unique levels.",
    "  '-c' = check levels from Collection folder.",
    "  '-C' = combine -c -* and report is reduced.",
    "  '-I' = include invalid levels in export.",
    "  '-cFolderName' = 'Collections' folder name (no space after -c).",
    "  '-c!' = no collection folder.",
    "  '-uFNAME' = dump unique levels in file FNAME (no space after -u).",
    "  '-UFNAME' = same as -u but with all lines in a text file before level.",
    "  '-$n dump unique levels with n boxes (n or n-m or -n or n- or 0 or -).",
    "  '-f' show free balls (in level info).",
    "  '-fn' = dump unique levels with free boxes (not on goals, n is like $ option).",
    "  '-sRxC dump unique level of size R=rows, C=cols (values like $ opt, 0 = no bound).",
    "  '-lFNAME' = dump non unique levels in file FNAME (no space after -l).",
};

// The long options, one line each in --help. Add a new one here.
const LongOption kLongOptions[] = {
    {"--format=FORMAT", "report as text (the default), json or tsv."},
    {"--formats=LIST", "level formats read: plain, rle, slc (comma-separated; all by default)."},
    {"--export-format=FORM", "export file of -u, -U, -l as plain lines (the default), slc or rle."},
    {"--stdin", "read standard input as one more path, named <stdin>, after the others."},
    {"--html=FILE", "also write the findings as a page with pictures into FILE."},
    {"--jobs=N", "threads that compute the level identities (1 to 64)."},
    {"--near[=K]", "also list levels that differ in at most K squares (0 to 8; 2 by default)."},
    {"--solutions", "read stored solutions, check them by replay, carry them to copies."},
    {"--help", "print this text."},
    {"--version", "print the version."},
};
// Counted here because the header declares the array without a bound, so sizeof cannot work on it
// in other files.
const size_t kLongOptionCount = sizeof kLongOptions / sizeof kLongOptions[0];

void PrintBanner(ReportOut& out) {
  out.Print("%s\n", kBannerTitle);
  // Both macros must expand to string literals, a number included, since %s takes them.
  out.Print("version %s (build %s)\n", SOKOTWIN_VERSION, SOKOTWIN_BUILD);
}

void PrintUsage(ReportOut& out) {
  out.Write("\n");
  for (const char* line : kUsageLines) out.Print("%s\n", line);
}

void PrintHelp(ReportOut& out) {
  PrintUsage(out);
  out.Write("\nLong options:\n");
  // An int, not size_t, because the * in the format below takes its width as an int.
  int width = 0;  // the names in one column, as wide as the longest
  for (const LongOption& option : kLongOptions) {
    const int length = static_cast<int>(std::strlen(option.name));
    width = length > width ? length : width;
  }
  for (const LongOption& option : kLongOptions) {
    // Pads each name on the right: with "--export-format=FORM" the longest at 20, "--help" gets 14
    // spaces more, then the one before the text.
    out.Print("  %-*s %s\n", width, option.name, option.text);
  }
}
