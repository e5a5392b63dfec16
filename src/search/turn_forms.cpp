#include "search/turn_forms.h"

#include "analysis/scratch_limit.h"
#include "search/json_level_line.h"
#include "search/level_registry.h"
#include "search/tsv_level_line.h"

namespace {

void Take(const NormalForm& f, TurnForm& out, std::vector<uint8_t>& store) {
  out.counts = f.counts;
  out.moved = f.manMoved;
  out.width = f.width;
  out.height = f.height;
  out.manPos = f.manPos;
  out.transform = f.transform;
  out.offsetX = f.offsetX;
  out.offsetY = f.offsetY;
  out.size = static_cast<int32_t>(f.encoding.size());
  out.byteOffset = static_cast<uint32_t>(store.size());
  store.insert(store.end(), f.encoding.begin(), f.encoding.end());
  out.hash = HashFormBytes(out.size, out.width, out.height, f.encoding.data());
}

// Appends a level's head and then its body in format to out, and says where
// they are (offset: out's size before). out must not hold the view's bytes.
void MakeLinePieces(LineFormat format, const LevelFacts& facts, const IdentityView& identity,
                    std::string& out, LinePieces& pieces) {
  pieces.made = false;
  if (format == LineFormat::kNone) return;
  const size_t start = out.size();
  const bool valid = facts.problem == LevelProblem::kNone;
  if (format == LineFormat::kJson) {
    AppendJsonLevelHead(facts, out);
  } else {
    AppendTsvLevelHead(facts, out);
  }
  const size_t head = out.size() - start;
  if (format == LineFormat::kJson) {
    AppendJsonLevelBody(valid, identity, out);
  } else {
    AppendTsvLevelBody(facts, valid, identity, out);
  }
  pieces.made = true;
  pieces.offset = static_cast<uint32_t>(start);
  pieces.headSize = static_cast<uint32_t>(head);
  pieces.bodySize = static_cast<uint32_t>(out.size() - start - head);
}

}  // namespace

void FormMaker::MakeLine(LineFormat format, const Level& level, const LevelCounts& counts,
                         TurnForms& out, std::vector<uint8_t>& store) {
  if (format == LineFormat::kNone) return;
  line_.clear();
  MakeLinePieces(format, FactsOfLevel(level, counts), ViewOfMade(out.identity, store.data()), line_,
                 out.line);
  out.line.offset = static_cast<uint32_t>(store.size());
  store.insert(store.end(), line_.begin(), line_.end());
  if (line_.capacity() > kKeptScratchBytes) std::string().swap(line_);
}

void FormMaker::Make(const FormSettings& settings, const Level& level, TurnForms& out,
                     std::vector<uint8_t>& store) {
  MakeForms(settings, level, out, store);
  KeepScratchSmall(analysis_, int64_t{level.width} * level.height);  // its turns are over
}

void FormMaker::MakeForms(const FormSettings& settings, const Level& level, TurnForms& out,
                          std::vector<uint8_t>& store) {
  out.made = false;
  out.hasVariant = false;
  out.hasIdentity = false;
  out.line.made = false;
  if (level.manPos <= 0 || level.refusedCells != 0) return;  // the search builds no form for it
  AnalysisMode mode;
  mode.checkMode = settings.checkMode;
  mode.strip = settings.stripMode;
  const NormalForm main = Analyze(level, mode, analysis_, LevelTurn::kMain);
  Take(main, out.main, store);
  out.made = true;
  if (settings.identities) {
    // The main form is the default one when the run reduces as the default
    // mode does and strips nothing.
    const bool isDefault =
        settings.checkMode == CheckMode::kDefault && settings.stripMode == StripMode::kNone;
    // A huge level's form scratch goes before its codes take theirs.
    KeepScratchSmall(analysis_, int64_t{level.width} * level.height);
    MakeIdentity(analysis_, level, isDefault ? &main : nullptr, out.identity, store);
    out.hasIdentity = true;
    MakeLine(settings.lines, level, main.counts, out, store);
  }
  if (!settings.reportManMoved || !main.manMoved) return;
  Take(Analyze(level, mode, analysis_, LevelTurn::kManMoved), out.variant, store);
  out.hasVariant = true;
}

bool FormsServe(const FormSettings& made, const FormSettings& settings, const AnalysisMode& mode) {
  return made.checkMode == settings.checkMode && made.stripMode == settings.stripMode &&
         made.reportManMoved == settings.reportManMoved && made.identities == settings.identities &&
         made.lines == settings.lines && mode.checkMode == settings.checkMode &&
         mode.strip == settings.stripMode && mode.cleanDump == DumpMode::kOff &&
         mode.normDump == DumpMode::kOff && !mode.trace;
}

void FormOfTurn(const TurnForm& f, const uint8_t* bytes, NormalForm& out) {
  out.counts = f.counts;
  out.manMoved = f.moved;
  out.width = f.width;
  out.height = f.height;
  out.manPos = f.manPos;
  out.transform = f.transform;
  out.offsetX = f.offsetX;
  out.offsetY = f.offsetY;
  out.encoding.clear();
  if (f.size > 0)
    out.encoding.insert(out.encoding.end(), bytes + f.byteOffset, bytes + f.byteOffset + f.size);
  out.trace.unreachable.clear();
  out.trace.deadBoxes.clear();
  out.trace.corridors.clear();
  out.trace.manSteps.clear();
  out.dumps.clear();
}
