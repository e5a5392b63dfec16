/*
 * Turns the solutions held by the run's book into "Solution" sections, written straight to an
 * export writer or returned as text. With the solutions setting off, both ways return at once and
 * produce nothing.
 */
#include "search/solution_export.h"

namespace {

void WriteSections(ExportWriter& writer, const std::vector<std::string>& moves) {
  for (const std::string& m : moves) {
    writer.WriteLine(AtomicCountedString("Solution"));
    writer.WriteLine(AtomicCountedString(m.c_str()));
  }
}

}  // namespace

void ExportLevelSolutions(RunContext& run, ExportWriter& writer, int32_t first, int32_t last) {
  if (!run.settings.solutions) return;
  std::vector<std::string> moves;
  run.solutions.SolutionsToExport(first, last, moves);
  WriteSections(writer, moves);
}

std::string CopySolutionSections(RunContext& run, const LevelEntry& candidate,
                                 const LevelEntry& e) {
  const SearchSettings& s = run.settings;
  std::string text;
  if (!s.solutions) return text;
  // A strip mode, another check mode or a variant entry rules out carrying; the candidate's own
  // solutions are asked for all the same.
  const bool carry =
      s.stripMode == StripMode::kNone && s.checkMode == CheckMode::kDefault && !e.variant;
  std::vector<std::string> moves;
  run.solutions.SolutionsOfCopy(candidate, carry, moves);
  for (const std::string& m : moves) {
    text += "Solution\r\n";
    text += m;
    text += "\r\n";
  }
  return text;
}
