// Distinct reduced drawings and an index that finds, for any drawing, every
// one within K differing squares (doc/near.md: why none is missed).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/near_distance.h"

// Distinct normal forms by their encoded bytes, numbered from 0 in the
// order they were first added.
class NearFormSet {
 public:
  // The number of the form with these bytes and size (new when unseen).
  int32_t Add(const uint8_t* bytes, int32_t size, int32_t width, int32_t height);
  uint32_t Count() const { return static_cast<uint32_t>(forms_.size()); }
  int32_t Width(int32_t id) const { return forms_[static_cast<size_t>(id)].width; }
  int32_t Height(int32_t id) const { return forms_[static_cast<size_t>(id)].height; }
  // The cells of form id; false when its bytes do not decode (out empty).
  bool Decode(int32_t id, NearGrid& out) const;

 private:
  struct Form {
    size_t offset;  // into bytes_
    int32_t size;
    int32_t width;
    int32_t height;
  };
  std::vector<Form> forms_;
  std::vector<uint8_t> bytes_;
  std::unordered_map<std::string, int32_t> ids_;  // width, height, bytes -> id
};

// A form found near a query: its number and how the query lies on it.
struct NearHit {
  int32_t form = 0;
  NearAlignment alignment;
};

// What the index counts of its buckets (doc/near.md).
struct NearIndexStats {
  uint64_t keys = 0;           // keys filed (K + 1 per form with K + 1 classes)
  uint64_t overfull = 0;       // buckets over the cap, split into finer keys
  uint64_t finerKeys = 0;      // keys filed for their members
  uint64_t overfullFiner = 0;  // finer buckets over the cap (scanned whole)
  uint32_t smallForms = 0;     // forms with an empty class, compared directly
};

// A filed form and an alignment of the query on it that a shared key implies.
struct NearCandidate {
  int32_t form;  // a place among the filed forms
  int32_t code;
  int32_t dy;
  int32_t dx;
  bool operator<(const NearCandidate& o) const {
    if (form != o.form) return form < o.form;
    if (code != o.code) return code < o.code;
    return dy != o.dy ? dy < o.dy : dx < o.dx;
  }
  bool operator==(const NearCandidate& o) const {
    return form == o.form && code == o.code && dy == o.dy && dx == o.dx;
  }
};

// What the index knows of a form without its cells.
struct NearFormFacts {
  int32_t kinds[4] = {0, 0, 0, 0};  // floor, box, goal, box on goal squares
  int32_t open = 0;
  int32_t width = 0;
};

// What one thread's queries work in.
struct NearQueryScratch {
  NearGrid turned[8];  // the query in each orientation (a huge one: [0], one turn at a time)
  NearGrid candidate;
  NearScratch distance;
  std::vector<NearCandidate> candidates;
  std::vector<int32_t> small;  // small forms to compare whole
  NearFormFacts mine;          // the query's counts
};

// Every form of one set, filed under keys of K + 1 classes of its squares.
class NearIndex {
 public:
  static constexpr size_t kBucketCap = 48;  // members above which a bucket is split

  // Files the forms numbered in forms (of set, which must outlive the
  // index) for distance k (0 to 8), working on jobs threads.
  void Build(const NearFormSet& set, const std::vector<int32_t>& forms, int32_t k, int jobs);
  // Every filed form within k squares of q (q turned and shifted onto it),
  // with its exact alignment, in the order of the forms filed.
  void Query(const NearGrid& q, NearQueryScratch& s, std::vector<NearHit>& hits) const;
  const NearIndexStats& Stats() const { return stats_; }

 private:
  struct Key {
    uint64_t hash;
    int32_t form;    // a place in ids_
    int32_t square;  // the class's first square (its index in the form)
    bool operator<(const Key& o) const { return hash != o.hash ? hash < o.hash : form < o.form; }
  };
  using FormFacts = NearFormFacts;
  // Queries of more cells are turned one turn at a time, not all eight
  // held: a huge level's query costs a turned copy, not eight.
  static constexpr int64_t kAllTurnsCells = int64_t{1} << 16;
  void QueryTurnByTurn(const NearGrid& q, NearQueryScratch& s, std::vector<NearHit>& hits) const;
  // The candidates of q turned by code (t), added to s.candidates.
  void Candidates(const NearGrid& t, int32_t code, NearQueryScratch& s) const;
  void FinerCandidates(const NearGrid& t, int32_t code, int32_t square, NearQueryScratch& s) const;
  void AddCandidates(const std::vector<Key>& keys, uint64_t hash, const NearGrid& t, int32_t code,
                     int32_t square, NearQueryScratch& s) const;
  void SortCandidates(NearQueryScratch& s) const;
  // The small forms whose open squares are within k of the query's, in s.small.
  void SmallForms(NearQueryScratch& s) const;
  // The least distance over best and the alignments [from, to) of one form
  // (sorted: the first of equal ones wins; turned[code] is the query turned
  // by code), limit + 1 when none is within it.
  NearAlignment Verify(const NearCandidate* from, const NearCandidate* to,
                       const NearGrid* const* turned, NearAlignment best,
                       NearQueryScratch& s) const;
  bool MayBeNear(const FormFacts& q, const FormFacts& f) const;

  const NearFormSet* set_ = nullptr;
  int32_t k_ = 0;
  std::vector<int32_t> ids_;      // the form numbers filed; keys hold their places here
  std::vector<Key> keys_;         // sorted
  std::vector<Key> finer_;        // keys of the over-full buckets' members, sorted
  std::vector<FormFacts> facts_;  // by form
  std::vector<int32_t> small_;    // forms with an empty class, by open squares
  NearIndexStats stats_;
};

// The K + 1 class keys of grid g: class j holds the open squares whose row
// plus column leaves j modulo K + 1, each key hashing their kinds and places
// relative to the class's first square in reading order, so a shift keeps
// it. firstSquare[j] is that square's index; -1 (key 0) for an empty class.
// Returns the number of empty classes.
int32_t ClassKeys(const NearGrid& g, int32_t k, uint64_t* keys, int32_t* firstSquare);
// The K + 1 finer keys of class j (named by its first square): that class
// together with one class of the rest by row minus column modulo K + 1;
// firstSquare[i] is the first square of key i.
void FinerKeys(const NearGrid& g, int32_t k, int32_t classSquare, uint64_t* keys,
               int32_t* firstSquare);
