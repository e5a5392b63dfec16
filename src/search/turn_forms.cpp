#include "search/turn_forms.h"

#include "analysis/scratch_limit.h"
#include "analysis/scse_ids.h"
#include "platform/thread.h"
#include "search/json_level_line.h"
#include "search/level_registry.h"
#include "search/level_verdict.h"
#include "search/tsv_level_line.h"

// A huge level's community codes, made on a thread of their own.
struct ScseAside {
  const Level* level = nullptr;
  int threads = 0;  // that its digests may take besides its own
  int taken = 0;    // helpers: its own thread and those
  std::atomic<bool> stop{false};
  bool made = false;
  ScseCodes codes;
  Thread thread;
};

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

// The main form is the default one when the run reduces as the default
// mode does and strips nothing.
bool IsDefaultForm(const FormSettings& settings) {
  return settings.checkMode == CheckMode::kDefault && settings.stripMode == StripMode::kNone;
}

void MakeScse(void* arg) {
  ScseAside& job = *static_cast<ScseAside*>(arg);
  IdBuffers buffers;  // the level's own, freed with it
  job.made = ComputeScseCodes(buffers, GridOfLevel(*job.level), job.codes, job.threads, &job.stop);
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

bool FormMaker::StartScse(const Level& level, ScseAside& scse) {
  if (helpers_ == nullptr || !helpers_->Take()) return false;
  int more = helpers_->TakeUpTo(kScseThreadsMost);
  if (more > 1 && more < kScseThreadsSplitting) {
    helpers_->Give(more - 1);  // one does as much
    more = 1;
  }
  scse.level = &level;
  scse.threads = more;
  scse.taken = 1 + more;
  if (scse.thread.Start(&MakeScse, &scse)) return true;
  helpers_->Give(scse.taken);
  scse.taken = 0;
  return false;
}

void FormMaker::EndScse(ScseAside& scse) {
  if (scse.taken == 0) return;
  scse.thread.Join();
  helpers_->Give(scse.taken);
  scse.taken = 0;
}

void FormMaker::MakeLine(LineFormat format, const Level& level, const LevelCounts& counts,
                         TurnForms& out, std::vector<uint8_t>& store) {
  if (format == LineFormat::kNone) return;
  // A huge level's line is written by the report from its identity as the
  // line goes out: pieces made here would hold its canonical rows twice more.
  if (int64_t{level.width} * level.height >= kSplitCells) return;
  line_.clear();
  MakeLinePieces(format, FactsOfLevel(level, counts), ViewOfMade(out.identity, store.data()), line_,
                 out.line);
  out.line.offset = static_cast<uint32_t>(store.size());
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(line_.data());
  store.insert(store.end(), bytes, bytes + line_.size());  // one copy, not byte by byte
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
  // A huge level's community codes are made on a thread beside its forms
  // and own ids; those of a level of up to kEarlyCells cells while its form
  // is built (stopped when the form shows it invalid), a larger one's after
  // it, so that its form's scratch is gone.
  const int64_t cells = int64_t{level.width} * level.height;
  ScseAside scse;
  if (settings.identities && cells >= kSplitCells && cells <= kEarlyCells) StartScse(level, scse);
  AnalysisMode mode;
  mode.checkMode = settings.checkMode;
  mode.strip = settings.stripMode;
  // The ids are drawn from the main form's cells when it is the default
  // one, which spares decoding it again.
  const bool withClasses = settings.identities && IsDefaultForm(settings) && IdsFromClasses(cells);
  const NormalForm main = withClasses
                              ? Analyze(level, mode, analysis_, LevelTurn::kMain, mainClasses_)
                              : Analyze(level, mode, analysis_, LevelTurn::kMain);
  Take(main, out.main, store);
  out.made = true;
  if (settings.identities) {
    // The reports show no identities of an invalid level: none are made.
    out.identity = MadeIdentity();
    if (JudgeLevel(main.counts) == LevelProblem::kNone) {
      MakeIdentities(settings, level, main, withClasses, out, store, scse);
    } else {
      scse.stop.store(true);
      EndScse(scse);
    }
    out.hasIdentity = true;
    MakeLine(settings.lines, level, main.counts, out, store);
  }
  if (!settings.reportManMoved || !main.manMoved) return;
  Take(Analyze(level, mode, analysis_, LevelTurn::kManMoved), out.variant, store);
  out.hasVariant = true;
}

void FormMaker::MakeIdentities(const FormSettings& settings, const Level& level,
                               const NormalForm& main, bool withClasses, TurnForms& out,
                               std::vector<uint8_t>& store, ScseAside& scse) {
  const NormalForm* form = IsDefaultForm(settings) ? &main : nullptr;
  const std::vector<uint8_t>* classes = withClasses ? &mainClasses_ : nullptr;
  const int64_t cells = int64_t{level.width} * level.height;
  // A huge level's form scratch goes before its codes take theirs.
  KeepScratchSmall(analysis_, cells);
  if (scse.taken == 0 && cells >= kSplitCells) StartScse(level, scse);
  if (scse.taken == 0) {
    MakeIdentity(analysis_, level, form, out.identity, store, classes);
    return;
  }
  MakeFormIdentity(analysis_, level, form, out.identity, store, classes);
  EndScse(scse);
  SetMadeScse(scse.made ? &scse.codes : nullptr, out.identity);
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
