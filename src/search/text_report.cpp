/*
 * Prints each record as it arrives, so the order of the report is the order of the calls. Handlers
 * build their lines from format pieces on standard output; walk messages, copy refusals, read
 * faults and the end of the folder pass go to standard error. File paths and the names of matches
 * and listed levels pass through one helper that fits them to the stream, and the totals handlers
 * share small private printers. The only state that changes between records is the text behind the
 * last names shown.
 */
#include "search/text_report.h"

#include <cstring>

#include "analysis/render.h"
#include "collection/collection_reader.h"
#include "search/input_messages.h"
#include "search/near_spelling.h"
#include "search/report_lines.h"

const char* TextReport::Name(const char* name, bool toError) {
  // When the stream is no terminal, or the name is null, the caller's pointer comes back as it is.
  // Otherwise the text goes into the stream's own slot, so one name for each stream can be in use
  // at once, but not two for the same one.
  if (!(toError ? terminals_.err : terminals_.out) || name == nullptr) return name;
  std::string& shown = shown_[toError ? 1 : 0];
  shown = ShownOnTerminal(name);
  return shown.c_str();
}

void TextReport::PrintFree(int32_t freeBoxes) {
  if (settings_.showFree) out_.PrintInts(kFreePiece, freeBoxes);
}

void TextReport::OnSetupRefused(SetupRefusal refusal) {
  out_.Write(refusal == SetupRefusal::kMixGroupsExport ? kMixGroupsExport : kMixCheckModes);
}

void TextReport::OnWalk(const WalkRecord& walk) {
  WalkRecord shown = walk;
  shown.path = Name(walk.path, true);
  if (terminals_.err && walk.other != nullptr) {
    // The second name needs its own buffer: another call to Name for standard error would
    // overwrite the text that shown.path points to.
    other_ = ShownOnTerminal(walk.other);
    shown.other = other_.c_str();
  }
  // The message is passed as an argument and not as the format, because a path in it may hold
  // percent signs.
  out_.PrintError("%s", WalkMessage(shown).c_str());
}

void TextReport::OnCopyRefused(const CopyRefusal& refusal) {
  out_.PrintError("%s", CopyRefusalMessage(refusal, Name(refusal.path, true)).c_str());
}

void TextReport::OnFileStart(const FileRecord& file) {
  out_.Print(kReading, Name(file.path, false));
}

void TextReport::OnDiagnostic(const DiagnosticRecord& d) {
  out_.Write(DiagnosticMessage(d, Name(d.file->path, false)).c_str());
}

void TextReport::OnFileRead(const FileRecord& file) {
  if (file.binary) {
    out_.Write(kBinarySkipped);
  } else {
    out_.Print(kLevelCount, file.levels);
  }
  // After the reading line, never inside it.
  FileRecord shown = file;
  // Only the copy's path is replaced, so the caller's record keeps the exact one. The three checks
  // below are independent: one file can give several messages, all using this same text.
  shown.path = Name(file.path, true);
  if (file.xmlFault != nullptr) out_.PrintError("%s", XmlFaultMessage(shown).c_str());
  if (file.otherRoot != nullptr) out_.PrintError("%s", NotSlcMessage(shown).c_str());
  if (file.readError != 0) out_.PrintError(kCanNotRead, shown.path, ReadErrorText(file.readError));
}

void TextReport::OnDump(const DumpRecord& d) {
  out_.Write(DumpText(*d.dump, d.number, d.firstLine, d.lastLine).c_str());
}

void TextReport::OnLevelJudged(const LevelRecord& l) {
  switch (l.problem) {
    case LevelProblem::kNone:
      break;
    case LevelProblem::kNoMan:
      out_.PrintInts(kNoPerson, l.number, l.firstLine, l.lastLine);
      break;
    case LevelProblem::kBoxesGoals:
      out_.PrintInts(kBoxGoal, l.number, l.boxes, l.goals, l.firstLine, l.lastLine);
      break;
    case LevelProblem::kNotClosed:
      out_.PrintInts(kNotClosed, l.number, l.firstLine, l.lastLine);
      break;
    case LevelProblem::kTooLarge:
      // This is the one problem whose message reads the level itself, so l.level must not be null
      // here.
      out_.Print(kTooLarge, l.number, static_cast<unsigned long long>(l.level->refusedCells),
                 static_cast<unsigned long long>(l.level->cellLimit), l.firstLine, l.lastLine);
      break;
  }
}

void TextReport::OnPair(const PairRecord& p) {
  if (!p.listed) return;
  if (p.duplicateNumber > 0) out_.PrintInts(kCounterPiece, p.duplicateNumber);
  // A continued pair puts the blank piece where the level's number and lines would stand, and
  // leaves out its free count too. The counter piece above does not depend on this.
  if (p.continued) {
    out_.Print(kBlankPiece, "");
  } else {
    out_.PrintInts(kLevelPiece, p.number, p.firstLine, p.lastLine);
    PrintFree(p.freeBoxes);
  }
  out_.Print(kCandidatePiece, p.markText, p.candidateNumber, p.candidateFirstLine,
             p.candidateLastLine);
  if (p.candidateName == nullptr) {
    out_.Write(kSameFilePiece);
  } else {
    out_.Print(kSourcePiece, Name(p.candidateName, false));
  }
}

void TextReport::OnUnique(const UniqueRecord& u) {
  if (!u.listed) return;
  out_.PrintInts(kUniqueStart, u.number, u.firstLine, u.lastLine);
  PrintFree(u.freeBoxes);
  out_.Write(kUniqueEnd);
}

void TextReport::OnFolderPassEnd() {
  out_.PrintError("%s", kFolderPassEnd);
}

void TextReport::OnLoner(const ListedLevel& l) {
  if (!l.listed) return;
  if (l.afterGroup) out_.Write("\n");
  out_.Print(kLonerStart, l.number, l.firstLine, l.lastLine);
  PrintFree(l.freeBoxes);
  out_.Print(kLonerEnd, Name(l.name, false));
}

void TextReport::OnGroupHead(const ListedLevel& h) {
  out_.Print(kHeadStart, h.number, h.firstLine, h.lastLine);
  PrintFree(h.freeBoxes);
  out_.Print(kHeadEnd, Name(h.name, false));
}

void TextReport::OnGroupMember(const ListedLevel& m) {
  // The second argument repeats a '#' mark and is '=' for any other: '#' gives '#' and '#', while
  // '*' would give '*' and '='.
  out_.Print(kMemberLine, m.mark, m.mark == '#' ? '#' : '=', m.number, m.firstLine, m.lastLine,
             Name(m.name, false));
}

void TextReport::PrintDuplicateTotals(const RunCounters& c) {
  // Without duplicates the unique count is left out as well, not just the duplicate count.
  if (c.duplicateLevels == 0) return;
  out_.Print(kUniqueTotal, c.uniqueLevels);
  out_.Print(kDuplicateTotal, c.duplicateLevels);
}

// Validity breakdown; the sum only when two or more kinds occurred.
void TextReport::PrintInvalidTotals(const RunCounters& c) {
  // The two arrays run in parallel, counts[k] being printed with formats[k]. A new kind needs the
  // same place in both, and a higher loop bound.
  const uint32_t counts[] = {
      static_cast<uint32_t>(c.noManLevels), static_cast<uint32_t>(c.boxGoalLevels),
      static_cast<uint32_t>(c.notClosedLevels), static_cast<uint32_t>(c.tooLargeLevels)};
  const char* formats[] = {kNoManTotal, kBoxGoalTotal, kNotClosedTotal, kTooLargeTotal};
  uint32_t printed = 0;
  uint32_t invalid = 0;
  for (int k = 0; k < 4; ++k) {
    invalid += counts[k];
    if (counts[k] == 0) continue;
    out_.Print(formats[k], counts[k]);
    printed++;
  }
  // Counts of 3, 0, 2 and 0 print two lines and then the sum 5. Counts of 3, 0, 0 and 0 print one
  // line, which already equals the sum, so none follows.
  if (printed >= 2) out_.Print(kInvalidTotal, invalid);
}

void TextReport::OnFolderTotals(const TotalsRecord& t) {
  const RunCounters& c = t.counters;
  out_.Print(kFolderTotal, c.totalLevels);
  PrintDuplicateTotals(c);
  if (c.duplicateLevels != 0 && c.duplicateGroups != 0) out_.Print(kGroupTotal, c.duplicateGroups);
  if (t.registered == 0) out_.Write(kNoLevels);
  PrintSolutionTotals(t);
}

void TextReport::PrintSolutionTotals(const TotalsRecord& t) {
  if (!t.solutions) return;
  const RunCounters& c = t.counters;
  out_.Print(kSolutionTotals, static_cast<uint32_t>(c.solvedLevels),
             static_cast<uint32_t>(c.carriedLevels), static_cast<uint32_t>(c.failedSolutions));
}

void TextReport::OnArgumentTotals(const TotalsRecord& t) {
  out_.Print(kArgumentTotal, Name(t.argument, false), t.counters.totalLevels);
  // The validity breakdown is printed for an argument only; the folder totals go without it.
  PrintInvalidTotals(t.counters);
  PrintDuplicateTotals(t.counters);
  PrintSolutionTotals(t);
}

void TextReport::OnNearSection(const NearSectionRecord& section) {
  out_.Print(kNearHeading, section.limit);
  // With a count of 0 the loop does not run, so the pairs are not read and this line is the whole
  // section.
  if (section.count == 0) out_.Write(kNearNone);
  for (size_t i = 0; i < section.count; ++i) {
    const NearPairRecord& p = section.pairs[i];
    out_.Print(kNearLevelPiece, p.level.number, p.level.firstLine, p.level.lastLine,
               p.level.display);
    out_.Print(kNearMatchPiece, p.distance, p.match.number, p.match.firstLine, p.match.lastLine);
    if (p.sameFile) {
      out_.Write("***");
    } else {
      out_.Print("from %s", p.match.display);
    }
    const std::string changes = SpellChanges(p.changes, p.changeCount, kNearChangesSpelled);
    out_.Print(kNearChangesPiece, changes.c_str());
  }
}
