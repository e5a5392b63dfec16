/*
 * Turns option arguments into fields of SearchSettings and OptionNotes. The first pass picks a
 * case by the character after the dash and hands any value to a range, threshold, folder or
 * long-option helper; the second pass changes the same settings again, for a few exact
 * two-character arguments. The number readers build on one another and report how much text they
 * consumed, so the caller decides whether leftover text is an error. The functions that take argc
 * and argv scan the arguments on their own and need neither pass. Refusal is told by return value
 * alone.
 */
#include "app/options.h"

#include <cctype>
#include <cstring>
#include <thread>

namespace {

constexpr int32_t kInt32Max = 2147483647;

// The long options read here (--help and --version end the run earlier).
constexpr char kFormatsOption[] = "--formats=";
constexpr char kExportFormatOption[] = "--export-format=";
constexpr char kHtmlOption[] = "--html=";
constexpr char kSolutionsOption[] = "--solutions";

// A plain range test, so a byte above 0x7F is no digit whether char is signed or not, and the
// locale plays no part.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Appends one decimal digit to value, sticking at kInt32Max.
int32_t AddDigit(int32_t value, char c) {
  // Tested before multiplying, so the signed product cannot overflow. With value 214748364, '7'
  // gives the limit (2147483647 - 7) / 10 = 214748364 and is still appended; '8' lowers the limit
  // to 214748363, so the value sticks.
  int32_t d = c - '0';
  if (value > (kInt32Max - d) / 10) return kInt32Max;
  return value * 10 + d;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// A range value read whole: text is not empty, starts with a digit or '-'
// and ParseRange consumes all of it.
bool ParseWholeRange(const char* text, int32_t& low, int32_t& high, int32_t openHigh) {
  // Needed for empty text above all: ParseRange would consume 0 characters, land on the terminator
  // and pass as read whole.
  if (!IsDigit(*text) && *text != '-') return false;
  // Read into copies, because ParseRange overwrites both bounds even when text is left over; a
  // refused value must leave the caller's bounds alone.
  int32_t lowRead = low, highRead = high;
  if (text[ParseRange(text, lowRead, highRead, openHigh)] != '\0') return false;
  low = lowRead;
  high = highRead;
  return true;
}

// -s: rows, an optional 'x', then columns; 0 means no bound for both.
// Either range may be empty (its bounds kept); nothing may follow them.
bool ApplySizeOption(const char* rest, SearchSettings& s) {
  // The copy takes the bounds until the whole text is accepted: "3y4" has set new rows by the time
  // the 'y' stops it, and s must not see them.
  SearchSettings read = s;
  // "3-5x7" consumes "3-5", skips the 'x' and reads 7 as both column bounds. For "x12" the first
  // read consumes nothing but sets rows to 0 and 0, no bound.
  const char* p = rest + ParseRange(rest, read.rowsMin, read.rowsMax, 0);
  if (*p == 'x') ++p;
  p += ParseRange(p, read.colsMin, read.colsMax, 0);
  if (*p != '\0') return false;
  s.rowsMin = read.rowsMin;
  s.rowsMax = read.rowsMax;
  s.colsMin = read.colsMin;
  s.colsMax = read.colsMax;
  return true;
}

// The -T value: empty, or an optional sign and digits, nothing after them.
bool IsThresholdText(const char* text) {
  if (*text == '\0') return true;
  if (*text == '+' || *text == '-') ++text;
  // At least one digit must follow a sign, so "+" and "-" alone are refused. White space is
  // refused too, though ParseThreshold would skip it.
  if (!IsDigit(*text)) return false;
  while (IsDigit(*text)) ++text;
  return *text == '\0';
}

// -f alone shows the free boxes; -fRANGE filters the export on them.
bool ApplyFreeOption(const char* rest, SearchSettings& s) {
  if (*rest == '\0') {
    s.showFree = true;
    return true;
  }
  // An open range ends in -1 here, not 0 as for sizes, since 0 is a real count: "1-" gives 1 and
  // -1.
  return ParseWholeRange(rest, s.freeMin, s.freeMax, -1);
}

// -c alone checks the folder; -cNAME names it.
void ApplyFolderOption(const char* arg, SearchSettings& s) {
  // Compared whole, so the bare option leaves the folder name as it was and a named one leaves
  // checkFolder as it was.
  if (std::strcmp(arg, "-c") == 0) {
    s.checkFolder = true;
    return;
  }
  SetFolderName(s.collectionFolder, arg + 2);
}

// Name and mode change together, so the last export option decides both; an empty name replaces an
// earlier one.
void SetExport(SearchSettings& s, OptionNotes& notes, const char* name, ExportMode mode) {
  notes.exportName.Assign(name);
  s.exportMode = mode;
}

// --formats=LIST (what the reader accepts), --html=FILE (the page; a name
// is needed), --solutions, --stdin, --export-format=FORM,
// is needed), and --format=VALUE and --jobs=N (taken before the run:
// checked here only).
bool ApplyLongOption(const char* arg, SearchSettings& s, OptionNotes& notes) {
  if (std::strncmp(arg, kFormatsOption, sizeof kFormatsOption - 1) == 0) {
    return ParseReadFormats(arg + sizeof kFormatsOption - 1, s.formats);
  }
  // Any nonzero result means the option was --near. A bad value leaves the limit at -1, so its
  // sign gives the answer; a 0 result leaves it untouched and the next options are tried.
  if (ParseNearOption(arg, s.nearLimit) != 0) return s.nearLimit >= 0;
  if (std::strncmp(arg, kHtmlOption, sizeof kHtmlOption - 1) == 0) {
    const char* name = arg + sizeof kHtmlOption - 1;
    if (*name == '\0') return false;
    notes.htmlName.Assign(name);
    return true;
  }
  if (std::strcmp(arg, kSolutionsOption) == 0) {
    s.solutions = true;
    s.formats.solutions = true;
    return true;
  }
  if (std::strcmp(arg, "--stdin") == 0) {
    s.readStandardInput = true;
    return true;
  }
  if (std::strncmp(arg, kExportFormatOption, sizeof kExportFormatOption - 1) == 0) {
    return ParseExportFormat(arg + sizeof kExportFormatOption - 1, s.exportFormat);
  }
  // Both results are thrown away. A bad value (-1) and a foreign option (0) both fail the > 0
  // test, so either is refused.
  ReportFormat format;
  int jobs = 0;
  return ParseFormatOption(arg, format) > 0 || ParseJobsOption(arg, jobs) > 0;
}

}  // namespace

int ParseFormatOption(const char* arg, ReportFormat& format) {
  constexpr char kPrefix[] = "--format=";
  if (std::strncmp(arg, kPrefix, sizeof kPrefix - 1) != 0) return 0;
  const char* value = arg + sizeof kPrefix - 1;
  static const struct {
    const char* name;
    ReportFormat format;
  } kFormats[] = {
      {"text", ReportFormat::kText}, {"json", ReportFormat::kJson}, {"tsv", ReportFormat::kTsv}};
  for (const auto& f : kFormats) {
    if (std::strcmp(value, f.name) != 0) continue;
    format = f.format;
    return 1;
  }
  return -1;
}

// The result of each call is ignored: a bad value keeps the format read so far, so "--format=tsv
// --format=bad" still gives TSV.
ReportFormat FormatOfArguments(int argc, char** argv, ReportFormat fallback) {
  ReportFormat format = fallback;
  for (int a = 1; a < argc; ++a) ParseFormatOption(argv[a], format);
  return format;
}

bool SolutionsOfArguments(int argc, char** argv) {
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], kSolutionsOption) == 0) return true;
  }
  return false;
}

int ParseJobsOption(const char* arg, int& jobs) {
  constexpr char kPrefix[] = "--jobs=";
  constexpr int32_t kMaxJobs = 64;
  if (std::strncmp(arg, kPrefix, sizeof kPrefix - 1) != 0) return 0;
  const char* value = arg + sizeof kPrefix - 1;
  int32_t n = 0;
  const int32_t digits = ParseNumber(value, n);
  // Saturation matters here: a very long number sticks at 2147483647 and fails the upper limit
  // instead of wrapping into the valid range.
  if (digits == 0 || value[digits] != '\0' || n < 1 || n > kMaxJobs) return -1;
  jobs = n;
  return 1;
}

int ParseNearOption(const char* arg, int32_t& limit) {
  constexpr char kName[] = "--near";
  constexpr size_t kLength = sizeof kName - 1;
  if (std::strncmp(arg, kName, kLength) != 0) return 0;
  const char* rest = arg + kLength;
  if (*rest == '\0') {
    limit = kDefaultNearLimit;
    return 1;
  }
  if (*rest != '=') return 0;  // another option, such as --nearby
  // One character is enough while kMaxNearLimit is below 10. "10" fails because rest[2] is '0',
  // not the end.
  if (rest[1] >= '0' && rest[1] <= '0' + kMaxNearLimit && rest[2] == '\0') {
    limit = rest[1] - '0';
    return 1;
  }
  limit = -1;
  return -1;
}

int JobsOfArguments(int argc, char** argv) {
  const unsigned hardware = std::thread::hardware_concurrency();  // 0: unknown
  // 0 or 1 hardware threads give 1, 12 give 12, 128 give 64; a valid --jobs then replaces this.
  int jobs = hardware > 64 ? 64 : (hardware > 1 ? static_cast<int>(hardware) : 1);
  for (int a = 1; a < argc; ++a) ParseJobsOption(argv[a], jobs);
  return jobs;
}

int32_t ParseNumber(const char* text, int32_t& value) {
  if (text == nullptr) return -1;
  value = 0;
  int32_t count = 0;
  while (IsDigit(text[count])) {
    value = AddDigit(value, text[count]);
    ++count;
  }
  return count;
}

int32_t ParseRange(const char* text, int32_t& low, int32_t& high, int32_t openHigh) {
  if (text == nullptr) return -1;
  if (*text == '\0') return 0;
  low = high = -1;
  int32_t k = ParseNumber(text, low);
  // Without a '-', one number is both bounds: "5" gives 5 and 5. Text such as "x" gives 0 and 0
  // with nothing consumed, which callers must check.
  if (text[k] != '-') {
    high = low;
    return k;
  }
  int32_t m = ParseNumber(text + k + 1, high);
  // For "4-", k is 1 and m is 0, so high becomes openHigh and 2 is returned. For "-" alone k is 0,
  // so both bounds stay 0.
  if (k > 0 && m == 0) high = openHigh;
  return k + 1 + m;
}

int32_t ParseThreshold(const char* text) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t value = 0;
  // The negative side reaches one further, so -2147483648 is exact. Clamping after each digit
  // keeps the 64-bit value far from overflow.
  const int64_t limit = negative ? int64_t{kInt32Max} + 1 : kInt32Max;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > limit) value = limit;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

void SetFolderName(CountedString& folder, const char* value) {
  folder.Assign(value);
  uint32_t n = folder.Size();
  if (n < 2) return;
  const char* text = folder.Text();
  char last = text[n - 1];
  char before = text[n - 2];
  // A backslash stays after a backslash or a colon, a slash after a separator or a dot: "C:\" and
  // "./" stay whole, while "a/b/" becomes "a/b".
  bool cut = (last == '\\' && before != '\\' && before != ':') ||
             (last == '/' && !IsSeparator(before) && before != '.');
  if (cut) folder.Erase(1, n - 1);
}

bool ApplyFirstPassOption(const char* arg, SearchSettings& s, OptionNotes& notes) {
  // Refusing a lone "-" also guarantees that arg + 2 points inside the string or at its
  // terminator.
  if (arg[0] != '-' || arg[1] == '\0') return false;
  const char* rest = arg + 2;
  switch (arg[1]) {
    case '$':
      return ParseWholeRange(rest, s.boxesMin, s.boxesMax, -1);
    case '*':
      s.allMatches = true;
      break;
    case '0':
      s.reportUnique = false;
      break;
    // Accepted so that they are no invalid options, but without effect in this pass;
    // ApplySecondPassOption acts on them.
    case '1':
    case 'D':
    case 'N':
    case 'd':
    case 'n':
      break;
    case '=':
      s.showDuplicates = false;
      s.reportUnique = true;
      break;
    case 'C':
      s.allMatches = s.checkFolder = s.reducedReport = true;
      break;
    case 'E':
      notes.sawEmpty = true;
      break;
    case 'I':
      s.includeInvalid = true;
      break;
    case 'T':
      // Checked first, since ParseThreshold would read "3x" as 3 without complaint.
      if (!IsThresholdText(rest)) return false;
      notes.sawTargets = true;
      s.targetThreshold = ParseThreshold(rest);
      break;
    case 'U':
      SetExport(s, notes, rest, ExportMode::kUniqueWithText);
      break;
    case 'b':
      s.stripMode = StripMode::kBoxes;
      break;
    case 'c':
      ApplyFolderOption(arg, s);
      break;
    case 'f':
      return ApplyFreeOption(rest, s);
    case 'i':
      notes.sawInternal = true;
      break;
    case 'l':
      SetExport(s, notes, rest, ExportMode::kDuplicates);
      break;
    case 'm':
      s.reportManMoved = true;
      break;
    case 's':
      return ApplySizeOption(rest, s);
    case 't':
      s.stripMode = StripMode::kBoxesAndGoals;
      break;
    case 'u':
      SetExport(s, notes, rest, ExportMode::kUnique);
      break;
    case '-':
      return ApplyLongOption(arg, s, notes);
    default:
      return false;
  }
  return true;
}

void ApplySecondPassOption(const char* arg, SearchSettings& s) {
  // Only whole two-character arguments act here ("-nx" does not dump).
  if (arg[0] != '-' || arg[1] == '\0' || arg[2] != '\0') return;
  // Works on settings that the first pass may have filled, so '1' can take back an earlier '*'.
  // Other letters do nothing and are not reported.
  switch (arg[1]) {
    case '0':
      s.reportUnique = false;
      break;
    case '=':
      s.showDuplicates = false;
      s.reportUnique = true;
      break;
    case '*':
      s.allMatches = true;
      break;
    case '1':
      s.allMatches = false;
      break;
    case 'd':
      s.cleanDump = DumpMode::kPlain;
      break;
    case 'D':
      s.cleanDump = DumpMode::kMarked;
      break;
    case 'n':
      s.normDump = DumpMode::kPlain;
      break;
    case 'N':
      s.normDump = DumpMode::kMarked;
      break;
    default:
      break;
  }
}
