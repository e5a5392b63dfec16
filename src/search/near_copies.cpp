/*
 * Gathers the levels of the folder and of one argument at a time by normal form, and reports pairs
 * whose forms lie close together but which do not already count as duplicates. AddLevel and
 * NotePair fill the state while levels are read; FinishFolder and FinishArgument then arrange the
 * levels, query an index of forms, widen form hits to level pairs and pass them to Send. Forms are
 * compared in parallel, level pairs are made on the calling thread. Pending pairs point into the
 * groups and into kept_, so both must stay as they are until Send has used them.
 */
#include "search/near_copies.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "analysis/form_cells.h"
#include "analysis/normal_form.h"
#include "analysis/scratch_limit.h"
#include "search/parallel_for.h"

namespace {

// kWithFolder sets two separate groups against each other; the other two set a group against
// itself, and kSameFile also drops pairs that cross files.
enum Scope { kFolderAmong = 0, kWithFolder = 1, kSameFile = 2 };

}  // namespace

// The hits of one query form and the changes of each, in the query's form.
struct NearCopies::HitSet {
  // The two vectors run in step: changes[h] belongs to hits[h].
  std::vector<NearHit> hits;
  std::vector<std::vector<NearChange>> changes;
};

// The levels of the folder or of one argument, arranged by form.
struct NearCopies::Group {
  std::vector<Member> levels;   // in reading order
  std::vector<int32_t> forms;   // distinct forms, first seen first
  std::vector<uint32_t> start;  // levels of forms[i]: order[start[i] .. start[i + 1])
  std::vector<uint32_t> order;
  std::unordered_map<int32_t, uint32_t> place;  // form -> its index in forms

  // A counting sort that keeps reading order within a form. Levels with forms 7, 3, 7 give forms
  // {7, 3}, start {0, 2, 3} and order {0, 2, 1}: places 0 and 1 of order hold the levels of form
  // 7, place 2 the one of form 3.
  void Arrange() {
    forms.clear();
    place.clear();
    std::vector<uint32_t> count;
    for (const Member& l : levels) {
      // For a known form emplace changes nothing and returns its old index; only a form just added
      // has an index equal to forms.size().
      auto it = place.emplace(l.form, static_cast<uint32_t>(forms.size())).first;
      if (it->second == forms.size()) {
        forms.push_back(l.form);
        count.push_back(0);
      }
      ++count[it->second];
    }
    start.assign(forms.size() + 1, 0);
    for (size_t i = 0; i < forms.size(); ++i) start[i + 1] = start[i] + count[i];
    order.assign(levels.size(), 0);
    // The next free place in order for each form; the closing element of start belongs to no form
    // and is left off.
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < levels.size(); ++i) order[next[place[levels[i].form]]++] = i;
  }
};

// A level pair found: a of the queries, b of the indexed group.
struct NearCopies::Pending {
  Member* a;
  Member* b;
  uint32_t aOrder;  // a's place in its group (reading order)
  uint32_t bOrder;  // b's, the folder's levels before the argument's
  NearAlignment alignment;
  const std::vector<NearChange>* changes;  // in a's form
};

NearCopies::NearCopies(const NearOptions& options)
    : options_(options), folder_(new Group), argument_(new Group) {}

NearCopies::~NearCopies() = default;

// Returns the index in files_ for a level or pair, opening a new entry when the path or the pass
// changes or the number falls: level 1 after level 12 of the same path begins a new reading of it.
int32_t NearCopies::FileOf(const FileRecord& file, int32_t number) {
  const bool folder = !file.secondPass;
  // A level's pairs come after it with its number: the file goes on.
  if (files_.empty() || files_.back().path != file.path || files_.back().folder != folder ||
      number < lastNumber_) {
    files_.push_back(
        File{file.path, file.displayName != nullptr ? file.displayName : file.path, folder});
    // Of several folder files with one display name, the first keeps the name, since emplace does
    // not overwrite.
    if (folder) folderFiles_.emplace(files_.back().display, files_.size() - 1);
  }
  lastNumber_ = number;
  return static_cast<int32_t>(files_.size()) - 1;
}

// Remembers a pair the matching has already found, so that Duplicates leaves it out. The key holds
// the level first and its earlier candidate second, the order in which Duplicates asks. A null
// candidateName means the candidate is in the same file.
void NearCopies::NotePair(const FileRecord& file, int32_t number, const char* candidateName,
                          int32_t candidateNumber) {
  const int32_t at = FileOf(file, number);
  int32_t other = at;
  if (candidateName != nullptr) {
    const auto it = folderFiles_.find(candidateName);
    if (it == folderFiles_.end()) return;  // a folder file none of whose levels is valid
    other = static_cast<int32_t>(it->second);
  }
  shown_.insert(ShownPair{at, number, other, candidateNumber});
}

void NearCopies::AddLevel(const FileRecord& file, const Level& level, const NormalForm& form,
                          const LevelEntry& e, int32_t number) {
  Member l{};
  l.file = FileOf(file, number);
  l.number = number;
  l.firstLine = level.firstLine;
  l.lastLine = level.lastLine;
  l.runForm = -1;
  // In the default mode the entry already holds the form wanted here. In other modes the level is
  // analysed again, and the entry's own form is kept beside it as runForm for Duplicates.
  if (options_.defaultMode) {
    if (e.normWidth <= 0 || e.normHeight <= 0) return;
    l.form = forms_.Add(e.NormBytes(), e.normSize, e.normWidth, e.normHeight);
    l.man = e.normManPos;
    l.code = e.NormTransform();
    l.offsetX = form.offsetX;
    l.offsetY = form.offsetY;
  } else {
    if (!level.cells || level.manPos <= 0) return;
    // The default mode, whatever the run's.
    const NormalForm drawn = Analyze(level, AnalysisMode{}, analysis_);
    KeepScratchSmall(analysis_, int64_t{level.width} * level.height);
    if (drawn.width <= 0 || drawn.height <= 0) return;
    l.form = forms_.Add(drawn.encoding.data(), static_cast<int32_t>(drawn.encoding.size()),
                        drawn.width, drawn.height);
    l.man = drawn.manPos;
    l.code = drawn.transform;
    l.offsetX = drawn.offsetX;
    l.offsetY = drawn.offsetY;
    l.runForm = runForms_.Add(e.NormBytes(), e.normSize, e.normWidth, e.normHeight);
  }
  (file.secondPass ? argument_ : folder_)->levels.push_back(l);
}

// Names the man's region by its lowest square index, so men who can reach each other in one form
// get the same number: a man on 12 who reaches 11 and 7 has region 7. The result is cached in the
// member, with -2 for not yet worked out and -1 for a man outside the grid.
int32_t NearCopies::RegionOf(Member& l) {
  if (l.region != -2) return l.region;
  NearGrid g;
  forms_.Decode(l.form, g);
  const int32_t cells = g.width * g.height;
  if (l.man < 0 || l.man >= cells) return l.region = -1;
  // The squares the man walks to: floor and goals, boxes and walls in the way.
  std::vector<uint8_t> seen(static_cast<size_t>(cells), 0);
  std::vector<int32_t> stack{l.man};
  seen[l.man] = 1;
  int32_t lowest = l.man;
  while (!stack.empty()) {
    const int32_t p = stack.back();
    stack.pop_back();
    lowest = std::min(lowest, p);
    const int32_t r = p / g.width;
    const int32_t c = p % g.width;
    const int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : steps) {
      const uint8_t kind = g.At(r + s[0], c + s[1]);
      if (kind != kFormFloor && kind != kFormGoal) continue;
      const int32_t q = (r + s[0]) * g.width + c + s[1];
      if (seen[q]) continue;
      seen[q] = 1;
      stack.push_back(q);
    }
  }
  return l.region = lowest;
}

// The cheap tests come first, so the flood fill in RegionOf runs only for equal forms whose men
// stand on different squares.
bool NearCopies::Duplicates(Member& a, Member& b) {
  if (!shown_.empty() && shown_.count(ShownPair{a.file, a.number, b.file, b.number}) != 0) {
    return true;
  }
  // Under -b -t -i -E -T equal forms of that mode are that mode's duplicates;
  // copies of one level (equal default forms, men in one region) always are.
  if (!options_.defaultMode && a.runForm == b.runForm) return true;
  if (a.form != b.form) return false;
  if (options_.menApart || a.man == b.man) return true;
  return RegionOf(a) == RegionOf(b);
}

// Works once only, so the folder's levels must all have been added before the first call.
void NearCopies::BuildFolderIndex() {
  if (folderIndexed_) return;
  folderIndexed_ = true;
  folder_->Arrange();
  folderIndex_.Build(forms_, folder_->forms, options_.limit, options_.jobs);
}

// The index must have been built from indexed.forms after Arrange, because each hit's form is
// looked up in indexed.place.
void NearCopies::Pairs(Group& queries, const NearIndex& index, Group& indexed, int scope,
                       std::vector<Pending>& out) {
  if (queries.forms.empty() || indexed.forms.empty()) return;
  std::vector<HitSet> found(queries.forms.size());
  struct Scratch {
    NearQueryScratch query;
    NearGrid mine;
    NearGrid other;
  };
  // One scratch per worker, and at least one even when jobs is 0. A task writes only to its
  // worker's scratch and its own found[i], so the tasks need no lock.
  std::vector<Scratch> scratch(static_cast<size_t>(std::max(options_.jobs, 1)));
  ParallelFor(options_.jobs, queries.forms.size(), [&](int worker, size_t i) {
    Scratch& s = scratch[static_cast<size_t>(worker)];
    if (!forms_.Decode(queries.forms[i], s.mine)) return;
    HitSet& set = found[i];
    index.Query(s.mine, s.query, set.hits);
    set.changes.resize(set.hits.size());
    for (size_t h = 0; h < set.hits.size(); ++h) {
      forms_.Decode(set.hits[h].form, s.other);
      ListChanges(s.mine, s.other, set.hits[h].alignment, set.changes[h]);
    }
  });
  // This part stays serial: it appends to out, and Duplicates may write a cached region into
  // members that many pairs share.
  for (size_t i = 0; i < queries.forms.size(); ++i) {
    for (size_t h = 0; h < found[i].hits.size(); ++h) {
      const NearHit& hit = found[i].hits[h];
      const uint32_t x = indexed.place.at(hit.form);
      const LevelPairs pairs{queries, i, indexed, x, scope, hit.alignment, &found[i].changes[h]};
      if (hit.form == queries.forms[i]) {
        SameFormPairs(pairs, out);
      } else {
        AllPairs(pairs, out);
      }
    }
  }
  // Moving the outer vector hands over its buffer, so the addresses of the change lists taken
  // above stay valid.
  kept_.push_back(std::move(found));  // the pairs point into it until Send
}

void NearCopies::Consider(const LevelPairs& p, uint32_t aOrder, uint32_t bOrder,
                          std::vector<Pending>& out) {
  // Where a group is set against itself, a pair can come up both ways round. Only the one with b
  // read earlier passes: (9, 4) is kept, (4, 9) and (9, 9) are not. With the folder the two orders
  // count in different groups and cannot be compared.
  if (p.scope != kWithFolder && bOrder >= aOrder) return;
  Member& a = p.queries.levels[aOrder];
  Member& b = p.indexed.levels[bOrder];
  if (p.scope == kSameFile && a.file != b.file) return;
  if (Duplicates(a, b)) return;
  out.push_back(Pending{&a, &b, aOrder, bOrder, p.alignment, p.changes});
}

void NearCopies::AllPairs(const LevelPairs& p, std::vector<Pending>& out) {
  for (uint32_t ai = p.queries.start[p.query]; ai < p.queries.start[p.query + 1]; ++ai) {
    for (uint32_t bi = p.indexed.start[p.hit]; bi < p.indexed.start[p.hit + 1]; ++bi) {
      Consider(p, p.queries.order[ai], p.indexed.order[bi], out);
    }
  }
}

void NearCopies::SameFormPairs(const LevelPairs& p, std::vector<Pending>& out) {
  // Levels of one form are duplicates unless their men stand apart (and -m
  // shows those too): only pairs across regions are looked at, so many
  // copies of one level cost no pair each.
  if (options_.menApart) return;
  const uint32_t* as = p.queries.order.data() + p.queries.start[p.query];
  const uint32_t* aEnd = p.queries.order.data() + p.queries.start[p.query + 1];
  const uint32_t* bs = p.indexed.order.data() + p.indexed.start[p.hit];
  const uint32_t* bEnd = p.indexed.order.data() + p.indexed.start[p.hit + 1];
  // A form is listed only because some level has it, so there is a first level to read. If all men
  // share its square they share a region, and the function ends without a flood fill.
  const int32_t man = p.queries.levels[*as].man;
  bool oneSquare = true;
  for (const uint32_t* a = as; a != aEnd && oneSquare; ++a)
    oneSquare = p.queries.levels[*a].man == man;
  for (const uint32_t* b = bs; b != bEnd && oneSquare; ++b)
    oneSquare = p.indexed.levels[*b].man == man;
  if (oneSquare) return;
  std::vector<std::pair<int32_t, uint32_t>> byRegion;  // (region, b's place)
  for (const uint32_t* b = bs; b != bEnd; ++b) {
    byRegion.emplace_back(RegionOf(p.indexed.levels[*b]), *b);
  }
  std::sort(byRegion.begin(), byRegion.end());
  // The comparison looks at regions alone, so the 0u in the key has no effect. With byRegion {(7,
  // 0), (7, 3), (12, 1)} and region 7, the equal range covers the first two and only (12, 1) is
  // considered.
  for (const uint32_t* a = as; a != aEnd; ++a) {
    const int32_t region = RegionOf(p.queries.levels[*a]);
    const auto same =
        std::equal_range(byRegion.begin(), byRegion.end(), std::make_pair(region, 0u),
                         [](const std::pair<int32_t, uint32_t>& x,
                            const std::pair<int32_t, uint32_t>& y) { return x.first < y.first; });
    for (auto b = byRegion.begin(); b != same.first; ++b) Consider(p, *a, b->second, out);
    for (auto b = same.second; b != byRegion.end(); ++b) Consider(p, *a, b->second, out);
  }
}

// Without report only the index is built, for the arguments to be matched against.
void NearCopies::FinishFolder(ReportSink& sink, bool report) {
  BuildFolderIndex();
  if (!report) return;
  std::vector<Pending> pending;
  Pairs(*folder_, folderIndex_, *folder_, kFolderAmong, pending);
  Send(sink, nullptr, pending);
}

void NearCopies::FinishArgument(ReportSink& sink, const char* argument) {
  BuildFolderIndex();
  Group& arg = *argument_;
  arg.Arrange();
  std::vector<Pending> pending;
  Pairs(arg, folderIndex_, *folder_, kWithFolder, pending);
  // Pairs from here on are same-file ones. Their bOrder is raised by 2^31 below, so place 2 in the
  // argument sorts after place 5 in the folder; this needs fewer than 2^31 levels in a group.
  const size_t withFolder = pending.size();
  NearIndex own;
  own.Build(forms_, arg.forms, options_.limit, options_.jobs);
  Pairs(arg, own, arg, kSameFile, pending);
  // Same-file matches come after the folder's for one level at one distance.
  for (size_t i = withFolder; i < pending.size(); ++i) pending[i].bOrder += 1u << 31;
  Send(sink, argument, pending);
  // Dropped only after Send, as the pending pairs point at its members.
  argument_.reset(new Group);
  // Any smaller number now makes FileOf open a new entry, even if the next argument is the same
  // path again.
  lastNumber_ = INT32_MAX;
}

namespace {

// Where a square of a level's form lies in its drawing (row and column from 1).
void ToDrawing(uint32_t code, int32_t formWidth, int32_t formHeight, int32_t offsetX,
               int32_t offsetY, NearChange& c) {
  // The turn is undone before the offsets are added, because they count in the drawing's rows and
  // columns: an unturned square (2, 3) with offsetY 1 and offsetX 4 becomes (3, 7).
  UnturnSquare(code, formWidth, formHeight, c.row, c.column);
  c.row += offsetY;
  c.column += offsetX;
}

}  // namespace

// Orders the pairs by level, then distance, then the match's place, and sends them as one section,
// even when there are none.
void NearCopies::Send(ReportSink& sink, const char* argument, std::vector<Pending>& pairs) {
  std::sort(pairs.begin(), pairs.end(), [](const Pending& x, const Pending& y) {
    if (x.aOrder != y.aOrder) return x.aOrder < y.aOrder;
    if (x.alignment.distance != y.alignment.distance)
      return x.alignment.distance < y.alignment.distance;
    return x.bOrder < y.bOrder;
  });
  std::vector<NearPairRecord> records(pairs.size());
  std::vector<NearChange> changes;
  size_t total = 0;
  for (const Pending& p : pairs) total += p.changes->size();
  // Records point into changes, so it must not reallocate while it fills; the total is reserved
  // beforehand.
  changes.reserve(total);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Pending& p = pairs[i];
    const File& fa = files_[static_cast<size_t>(p.a->file)];
    const File& fb = files_[static_cast<size_t>(p.b->file)];
    NearPairRecord& r = records[i];
    r.level = NearSide{fa.path.c_str(), fa.display.c_str(), fa.folder,
                       p.a->number,     p.a->firstLine,     p.a->lastLine};
    r.match = NearSide{fb.path.c_str(), fb.display.c_str(), fb.folder,
                       p.b->number,     p.b->firstLine,     p.b->lastLine};
    // Stays false for two folder levels, even if they come from one file.
    r.sameFile = !fa.folder && p.a->file == p.b->file;
    r.distance = p.alignment.distance;
    r.transform = TransformThrough(p.a->code, p.alignment.code, p.b->code);
    r.changeCount = static_cast<uint32_t>(p.changes->size());
    const size_t first = changes.size();
    const int32_t w = forms_.Width(p.a->form);
    const int32_t h = forms_.Height(p.a->form);
    for (NearChange c : *p.changes) {
      ToDrawing(p.a->code, w, h, p.a->offsetX, p.a->offsetY, c);
      changes.push_back(c);
    }
    // Undoing the turn can upset the order of the squares, so this pair's stretch alone is sorted
    // by row and column of the drawing.
    std::sort(changes.begin() + static_cast<std::ptrdiff_t>(first), changes.end(),
              [](const NearChange& x, const NearChange& y) {
                return x.row != y.row ? x.row < y.row : x.column < y.column;
              });
    r.changes = changes.data() + first;
  }
  // The section points at local vectors, so its records and changes last only for the duration of
  // the call.
  NearSectionRecord section{argument, options_.limit, records.data(), records.size()};
  sink.OnNearSection(section);
  kept_.clear();
}
