/*
 * Finds the stored forms within k differing squares of a query by comparing parts of them through
 * hashes. Build splits each form's open squares into k + 1 classes; k differing squares can touch
 * at most k classes, so a near form keeps one class whole, and that class's first square in both
 * grids gives the shift to check. Crowded buckets get a second table of finer keys, and forms with
 * an empty class a list of their own. Query reads all three and lets cell comparison decide, so a
 * hash collision costs time but adds no hit. Build comes before Query, which changes only its
 * scratch.
 */
#include "search/near_index.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "analysis/form_cells.h"
#include "search/parallel_for.h"

namespace {

// The local arrays of states, keys and first squares have this length, so k must stay within 0 to
// 8.
constexpr int32_t kMaxClasses = 9;  // K + 1 for K up to 8
constexpr uint64_t kClassSeed = 0x6a09e667f3bcc908ull;
constexpr uint64_t kFinerSeed = 0xbb67ae8584caa73bull;

// Each step can be undone (xor with a shifted copy, product with an odd number), so different
// hashes stay different here.
uint64_t Finish(uint64_t h) {
  h ^= h >> 31;
  h *= 0x7fb5d329728ea185ull;
  h ^= h >> 27;
  h *= 0x81dadef4bc2dd44dull;
  return h ^ (h >> 33);
}

// One key being hashed: its first square and what followed it.
struct KeyState {
  int32_t row = 0;
  int32_t column = 0;
  int32_t first = -1;  // index of the first square; -1 while empty
  int32_t count = 0;
  uint64_t hash = 0;

  // Squares must arrive in reading order, as both key functions scan them: the first one becomes
  // the origin of all later offsets.
  void Add(int32_t r, int32_t c, int32_t index, uint8_t kind, uint64_t seed) {
    if (first < 0) {
      first = index;
      row = r;
      column = c;
      hash = seed;
    }
    // A column offset can be negative; the cast wraps it (-1 becomes 4294967295), which still
    // gives equal offsets equal values.
    const uint64_t x =
        static_cast<uint64_t>(static_cast<uint32_t>(r - row)) * 0x9e3779b97f4a7c15ull ^
        static_cast<uint64_t>(static_cast<uint32_t>(c - column)) * 0xc2b2ae3d27d4eb4full ^ kind;
    hash = (hash ^ x) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 29;
    ++count;
  }
  // A filled class could hash to 0 by chance, so callers tell an empty one by first, not by the
  // key.
  uint64_t Key() const { return first < 0 ? 0 : Finish(hash ^ static_cast<uint64_t>(count) << 40); }
};

// The class of a square: row plus column, or row minus column, modulo m.
int32_t Sum(int32_t r, int32_t c, int32_t m) {
  // A shift adds one constant to every sum, so a class stays together under another number: with m
  // = 3, (1, 4) is in class 2 and, one row down, in class 0. The keys therefore leave the class
  // number out.
  return (r + c) % m;
}
int32_t Difference(int32_t r, int32_t c, int32_t m) {
  // The remainder of a negative number is negative or zero in C++: for r = 0, c = 4, m = 3 it is
  // -1, and adding m makes it 2.
  return ((r - c) % m + m) % m;
}

}  // namespace

int32_t ClassKeys(const NearGrid& g, int32_t k, uint64_t* keys, int32_t* firstSquare) {
  const int32_t m = k + 1;
  KeyState states[kMaxClasses];
  const uint8_t* cell = g.cells.data();
  for (int32_t r = 0; r < g.height; ++r) {
    for (int32_t c = 0; c < g.width; ++c, ++cell) {
      // Walls enter no class, so the width of wall around a drawing does not alter its keys.
      if (*cell == kFormWall) continue;
      states[Sum(r, c, m)].Add(r, c, static_cast<int32_t>(cell - g.cells.data()), *cell,
                               kClassSeed);
    }
  }
  int32_t empty = 0;
  for (int32_t j = 0; j < m; ++j) {
    keys[j] = states[j].Key();
    firstSquare[j] = states[j].first;
    empty += states[j].first < 0;
  }
  return empty;
}

void FinerKeys(const NearGrid& g, int32_t k, int32_t classSquare, uint64_t* keys,
               int32_t* firstSquare) {
  const int32_t m = k + 1;
  const int32_t j = Sum(classSquare / g.width, classSquare % g.width, m);
  KeyState states[kMaxClasses];
  const uint8_t* cell = g.cells.data();
  for (int32_t r = 0; r < g.height; ++r) {
    for (int32_t c = 0; c < g.width; ++c, ++cell) {
      if (*cell == kFormWall) continue;
      const int32_t index = static_cast<int32_t>(cell - g.cells.data());
      if (Sum(r, c, m) == j) {
        // The named class goes into all m keys, so none is empty; each other square goes into just
        // one. If the class is whole, at most k differing squares lie outside it, and one of the k
        // + 1 keys still matches.
        for (int32_t i = 0; i < m; ++i) states[i].Add(r, c, index, *cell, kFinerSeed);
      } else {
        states[Difference(r, c, m)].Add(r, c, index, *cell, kFinerSeed);
      }
    }
  }
  for (int32_t i = 0; i < m; ++i) {
    keys[i] = states[i].Key();
    firstSquare[i] = states[i].first;
  }
}

int32_t NearFormSet::Add(const uint8_t* bytes, int32_t size, int32_t width, int32_t height) {
  // The size is part of the key because equal bytes may stand for grids of different width and
  // height.
  std::string key(reinterpret_cast<const char*>(&width), sizeof width);
  key.append(reinterpret_cast<const char*>(&height), sizeof height);
  key.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  const auto found = ids_.find(key);
  if (found != ids_.end()) return found->second;
  const int32_t id = static_cast<int32_t>(forms_.size());
  // The offset is the length of bytes_ before the insert below, so the order of these two lines
  // matters.
  forms_.push_back(Form{bytes_.size(), size, width, height});
  bytes_.insert(bytes_.end(), bytes, bytes + size);
  ids_.emplace(std::move(key), id);
  return id;
}

bool NearFormSet::Decode(int32_t id, NearGrid& out) const {
  const Form& f = forms_[static_cast<size_t>(id)];
  out.width = f.width;
  out.height = f.height;
  if (DecodeBuiltForm(bytes_.data() + f.offset, f.size, f.width, f.height, out.cells)) return true;
  out.width = out.height = 0;
  out.cells.clear();
  return false;
}

namespace {

// The squares of each open kind in g.
void CountKinds(const NearGrid& g, int32_t* kinds, int32_t& open) {
  std::fill(kinds, kinds + 4, 0);
  for (uint8_t cell : g.cells) {
    if (cell < kFormWall) ++kinds[cell];
  }
  open = kinds[0] + kinds[1] + kinds[2] + kinds[3];
}

}  // namespace

bool NearIndex::MayBeNear(const FormFacts& q, const FormFacts& f) const {
  // A differing square moves one square between two kinds: the kind counts
  // differ by two per differing square at most.
  int32_t moved = 0;
  for (int32_t i = 0; i < 4; ++i) moved += std::abs(q.kinds[i] - f.kinds[i]);
  // The second test catches what the first lets through: with k = 2, three extra floor squares
  // give moved = 3, within 4, but open differs by 3.
  return moved <= 2 * k_ && std::abs(q.open - f.open) <= k_;
}

void NearIndex::Build(const NearFormSet& set, const std::vector<int32_t>& forms, int32_t k,
                      int jobs) {
  set_ = &set;
  k_ = k;
  ids_ = forms;
  const int32_t m = k + 1;
  const size_t n = ids_.size();
  facts_.assign(n, FormFacts{});
  std::vector<Key> all(n * static_cast<size_t>(m));
  // One byte per flag lets threads set neighbouring entries; a vector<bool> would pack them into
  // shared bytes.
  std::vector<uint8_t> small(n, 0);
  std::vector<NearGrid> grids(static_cast<size_t>(jobs > 1 ? jobs : 1));
  ParallelFor(jobs, n, [&](int worker, size_t i) {
    NearGrid& g = grids[static_cast<size_t>(worker)];
    // A form that does not decode leaves g empty, so it is listed as small with no open squares; a
    // query that reaches it fails to decode it again and skips it.
    set.Decode(ids_[i], g);
    CountKinds(g, facts_[i].kinds, facts_[i].open);
    facts_[i].width = g.width;
    uint64_t keys[kMaxClasses];
    int32_t first[kMaxClasses];
    small[i] = ClassKeys(g, k, keys, first) > 0;
    for (int32_t j = 0; j < m; ++j) {
      // Every form owns m fixed slots, so the threads need no lock. Form -1 marks the slots of
      // small forms, which are dropped below.
      all[i * m + j] =
          Key{small[i] ? 0 : keys[j], small[i] ? -1 : static_cast<int32_t>(i), first[j]};
    }
  });
  keys_.clear();
  for (const Key& key : all) {
    if (key.form >= 0) keys_.push_back(key);
  }
  std::vector<Key>().swap(all);
  // Equal hashes must be adjacent for the bucket scans and RangeOf. The square breaks ties, since
  // two classes of one form can share a hash.
  std::sort(keys_.begin(), keys_.end(),
            [](const Key& a, const Key& b) { return a < b || (!(b < a) && a.square < b.square); });
  small_.clear();
  for (size_t i = 0; i < n; ++i) {
    if (small[i]) small_.push_back(static_cast<int32_t>(i));
  }
  // SmallForms searches this list by open squares, so facts_ must be filled before the sort.
  std::stable_sort(small_.begin(), small_.end(),
                   [this](int32_t a, int32_t b) { return facts_[a].open < facts_[b].open; });
  stats_ = NearIndexStats{};
  stats_.keys = keys_.size();
  stats_.smallForms = static_cast<uint32_t>(small_.size());
  // Members of over-full buckets are filed again under finer keys.
  std::vector<const Key*> crowded;
  for (size_t i = 0; i < keys_.size();) {
    size_t end = i;
    while (end < keys_.size() && keys_[end].hash == keys_[i].hash) ++end;
    if (end - i > kBucketCap) {
      ++stats_.overfull;
      // These pointers lead into keys_, which must not change until the finer keys are made. The
      // crowded keys also stay there, so that a query can see the bucket is over the cap.
      for (size_t j = i; j < end; ++j) crowded.push_back(&keys_[j]);
    }
    i = end;
  }
  finer_.assign(crowded.size() * static_cast<size_t>(m), Key{});
  ParallelFor(jobs, crowded.size(), [&](int worker, size_t i) {
    NearGrid& g = grids[static_cast<size_t>(worker)];
    set.Decode(ids_[static_cast<size_t>(crowded[i]->form)], g);
    uint64_t keys[kMaxClasses];
    int32_t first[kMaxClasses];
    FinerKeys(g, k, crowded[i]->square, keys, first);
    for (int32_t j = 0; j < m; ++j) finer_[i * m + j] = Key{keys[j], crowded[i]->form, first[j]};
  });
  std::sort(finer_.begin(), finer_.end(),
            [](const Key& a, const Key& b) { return a < b || (!(b < a) && a.square < b.square); });
  // One form can give equal finer keys: when two difference classes have no square outside the
  // named class, both keys hash that class alone.
  finer_.erase(std::unique(finer_.begin(), finer_.end(),
                           [](const Key& a, const Key& b) {
                             return a.hash == b.hash && a.form == b.form && a.square == b.square;
                           }),
               finer_.end());
  stats_.finerKeys = finer_.size();
  for (size_t i = 0; i < finer_.size();) {
    size_t end = i;
    while (end < finer_.size() && finer_[end].hash == finer_[i].hash) ++end;
    stats_.overfullFiner += end - i > kBucketCap;
    i = end;
  }
}

namespace {

template <typename Keys>
auto RangeOf(const Keys& keys, uint64_t hash) {
  auto low = std::lower_bound(keys.begin(), keys.end(), hash,
                              [](const auto& key, uint64_t h) { return key.hash < h; });
  auto high = low;
  while (high != keys.end() && high->hash == hash) ++high;
  return std::make_pair(low, high);
}

}  // namespace

void NearIndex::AddCandidates(const std::vector<Key>& keys, uint64_t hash, const NearGrid& t,
                              int32_t code, int32_t square, NearQueryScratch& s) const {
  const int32_t row = square / t.width;
  const int32_t column = square % t.width;
  const auto range = RangeOf(keys, hash);
  for (auto it = range.first; it != range.second; ++it) {
    const FormFacts& facts = facts_[static_cast<size_t>(it->form)];
    // The counts in s.mine hold for every turn, since turning moves squares without changing their
    // kinds; Query sets them first.
    if (!MayBeNear(s.mine, facts)) continue;
    // The two first squares lie on each other.
    const int32_t width = facts.width;
    // For example, square 23 at width 10 is (2, 3) and square 12 at width 8 is (1, 4), so the
    // query moves by dy = -1, dx = 1.
    s.candidates.push_back(
        NearCandidate{it->form, code, it->square / width - row, it->square % width - column});
  }
}

void NearIndex::FinerCandidates(const NearGrid& t, int32_t code, int32_t square,
                                NearQueryScratch& s) const {
  uint64_t keys[kMaxClasses];
  int32_t first[kMaxClasses];
  FinerKeys(t, k_, square, keys, first);
  for (int32_t j = 0; j <= k_; ++j) AddCandidates(finer_, keys[j], t, code, first[j], s);
}

void NearIndex::Candidates(const NearGrid& t, int32_t code, NearQueryScratch& s) const {
  uint64_t keys[kMaxClasses];
  int32_t first[kMaxClasses];
  ClassKeys(t, k_, keys, first);
  for (int32_t j = 0; j <= k_; ++j) {
    if (first[j] < 0) continue;  // an empty class matches no filed key
    const auto range = RangeOf(keys_, keys[j]);
    // This must be the same test as in Build: finer_ holds keys for just the buckets that exceed
    // the cap there.
    if (static_cast<size_t>(range.second - range.first) > kBucketCap) {
      FinerCandidates(t, code, first[j], s);
    } else {
      AddCandidates(keys_, keys[j], t, code, first[j], s);
    }
  }
}

NearAlignment NearIndex::Verify(const NearCandidate* from, const NearCandidate* to,
                                const NearGrid* const* turned, NearAlignment best,
                                NearQueryScratch& s) const {
  for (const NearCandidate* c = from; c != to && best.distance > 0; ++c) {
    // s.candidate must already hold this form's cells. The limit is one below the best so far, so
    // a later alignment wins only if strictly closer: from k + 1 = 3 the limits run 2, then 1,
    // then 0.
    const int32_t d = DifferencesAt(*turned[c->code], s.candidate, c->dx, c->dy, best.distance - 1);
    if (d < best.distance) best = NearAlignment{d, static_cast<uint32_t>(c->code), c->dx, c->dy};
  }
  return best;
}

void NearIndex::SortCandidates(NearQueryScratch& s) const {
  // Classes that agree imply the same alignment: an exact copy with k = 2 can yield it three
  // times. Sorting also puts each form's candidates in one run, which the query loops rely on.
  std::sort(s.candidates.begin(), s.candidates.end());
  s.candidates.erase(std::unique(s.candidates.begin(), s.candidates.end()), s.candidates.end());
}

void NearIndex::Query(const NearGrid& q, NearQueryScratch& s, std::vector<NearHit>& hits) const {
  hits.clear();
  s.candidates.clear();
  s.small.clear();
  FormFacts& mine = s.mine;
  CountKinds(q, mine.kinds, mine.open);
  // A 256 by 256 grid, exactly 65536 cells, still takes the path below; the product is 64-bit so
  // that it cannot overflow.
  if (int64_t{q.width} * q.height > kAllTurnsCells) {
    QueryTurnByTurn(q, s, hits);
    return;
  }
  const NearGrid* turned[8];
  for (int32_t code = 0; code < 8; ++code) {
    OrientGrid(q, static_cast<uint32_t>(code), s.turned[code]);
    Candidates(s.turned[code], code, s);
    turned[code] = &s.turned[code];
  }
  SmallForms(s);
  SortCandidates(s);
  // Forms in filing order: the small ones compared whole, the others at the
  // alignments their keys imply (every alignment within k is among them).
  NearAlignment none;
  none.distance = k_ + 1;
  const NearCandidate* c = s.candidates.data();
  const NearCandidate* end = c + s.candidates.size();
  auto small = s.small.begin();
  while (c != end || small != s.small.end()) {
    // Build files a form either as small or under keys, so the two lists share no place, and
    // merging them by place gives hits in filing order.
    const bool takeSmall = small != s.small.end() && (c == end || *small < c->form);
    const int32_t form = takeSmall ? *small : c->form;
    const NearCandidate* last = c;
    if (!takeSmall) {
      while (last != end && last->form == form) ++last;
    }
    const int32_t id = ids_[static_cast<size_t>(form)];
    if (MayBeNear(mine, facts_[static_cast<size_t>(form)]) && set_->Decode(id, s.candidate)) {
      const NearAlignment al = takeSmall ? NearDistance(q, s.candidate, k_, s.distance)
                                         : Verify(c, last, turned, none, s);
      if (al.distance <= k_) hits.push_back(NearHit{id, al});
    }
    if (takeSmall) {
      ++small;
    } else {
      c = last;
    }
  }
}

void NearIndex::QueryTurnByTurn(const NearGrid& q, NearQueryScratch& s,
                                std::vector<NearHit>& hits) const {
  // Each form's candidates are tried in the order the other path tries them
  // (turn, then shift), so the best alignment found is the same.
  std::map<int32_t, NearAlignment> best;  // by form, over the turns done
  NearGrid& t = s.turned[0];
  // All eight entries point at the one turned grid, so Verify finds the current turn under any
  // code.
  const NearGrid* const turned[8] = {&t, &t, &t, &t, &t, &t, &t, &t};
  NearAlignment none;
  none.distance = k_ + 1;
  for (int32_t code = 0; code < 8; ++code) {
    OrientGrid(q, static_cast<uint32_t>(code), t);
    s.candidates.clear();
    Candidates(t, code, s);
    SortCandidates(s);
    const NearCandidate* c = s.candidates.data();
    const NearCandidate* end = c + s.candidates.size();
    while (c != end) {
      const int32_t form = c->form;
      const NearCandidate* last = c;
      while (last != end && last->form == form) ++last;
      auto it = best.find(form);
      if (it == best.end()) {
        const bool open = MayBeNear(s.mine, facts_[static_cast<size_t>(form)]);
        it = best.emplace(form, none).first;
        if (!open) it->second.distance = -1;  // never a hit
      }
      if (it->second.distance > 0 && set_->Decode(ids_[static_cast<size_t>(form)], s.candidate)) {
        // The best of earlier turns is passed on, so a later turn must beat it; a distance of 0
        // ends the search for that form.
        it->second = Verify(c, last, turned, it->second, s);
      } else if (it->second.distance > 0) {
        it->second.distance = -1;  // its bytes do not decode
      }
      c = last;
    }
  }
  // Swapping with an empty vector gives the memory back, which clear() would not; t has no cells
  // from here on.
  std::vector<uint8_t>().swap(t.cells);
  std::vector<NearCandidate>().swap(s.candidates);
  SmallForms(s);
  auto small = s.small.begin();
  auto found = best.begin();
  while (found != best.end() || small != s.small.end()) {
    const bool takeSmall = small != s.small.end() && (found == best.end() || *small < found->first);
    if (takeSmall) {
      const int32_t id = ids_[static_cast<size_t>(*small)];
      if (MayBeNear(s.mine, facts_[static_cast<size_t>(*small)]) && set_->Decode(id, s.candidate)) {
        const NearAlignment al = NearDistance(q, s.candidate, k_, s.distance);
        if (al.distance <= k_) hits.push_back(NearHit{id, al});
      }
      ++small;
    } else {
      const NearAlignment& al = found->second;
      // -1 marks a form ruled out and k + 1 one with no alignment close enough; neither is a hit.
      if (al.distance >= 0 && al.distance <= k_) {
        hits.push_back(NearHit{ids_[static_cast<size_t>(found->first)], al});
      }
      ++found;
    }
  }
  std::vector<uint8_t>().swap(s.candidate.cells);
  std::vector<uint8_t>().swap(s.distance.turned.cells);
}

void NearIndex::SmallForms(NearQueryScratch& s) const {
  const FormFacts& mine = s.mine;
  // With 10 open squares and k = 2 this takes the small forms of 8 to 12. They are appended, so
  // Query empties s.small beforehand.
  auto low = std::lower_bound(small_.begin(), small_.end(), mine.open - k_,
                              [this](int32_t f, int32_t open) { return facts_[f].open < open; });
  for (; low != small_.end() && facts_[*low].open <= mine.open + k_; ++low) s.small.push_back(*low);
  // Back from order by open squares to order by place, which both merges need.
  std::sort(s.small.begin(), s.small.end());
}
