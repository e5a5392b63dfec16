// The near-copy search of a run (--near=K): the levels it was shown, the
// collection folder's index, and the near pairs of the folder and of each
// path argument, sent to the report as sections.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/normal_form.h"
#include "collection/level.h"
#include "search/level_entry.h"
#include "search/near_index.h"
#include "search/near_records.h"
#include "search/report_records.h"
#include "search/report_sink.h"

struct NearOptions {
  int32_t limit = 2;        // K, 0 to 8
  int jobs = 1;             // threads of the index and the checks
  bool menApart = false;    // -m: equal forms are always reported pairs
  bool defaultMode = true;  // the run's entries are the default mode's forms
};

class NearCopies {
 public:
  explicit NearCopies(const NearOptions& options);
  ~NearCopies();
  NearCopies(const NearCopies&) = delete;
  NearCopies& operator=(const NearCopies&) = delete;

  // A pair the duplicate search found or grouped (after its level's
  // AddLevel, if any): level number of file and the candidate of the folder
  // file candidateName (null: of the same file). Never a near pair, whatever
  // its distance (the -m variant turn pairs forms that differ).
  void NotePair(const FileRecord& file, int32_t number, const char* candidateName,
                int32_t candidateNumber);
  // A valid level's main turn: e its entry, built from form.
  void AddLevel(const FileRecord& file, const Level& level, const NormalForm& form,
                const LevelEntry& e, int32_t number);
  // After the folder's totals: indexes the folder's levels, and sends their
  // pairs among themselves when report is set.
  void FinishFolder(ReportSink& sink, bool report);
  // After a path argument's totals: sends the pairs of its levels with the
  // folder's and with the earlier levels of their own file; forgets them.
  void FinishArgument(ReportSink& sink, const char* argument);

  const NearIndexStats& FolderStats() const { return folderIndex_.Stats(); }

 private:
  struct Member {  // a level of the near search
    int32_t file;
    int32_t number;
    int32_t firstLine;
    int32_t lastLine;
    int32_t form;     // in forms_
    int32_t runForm;  // in runForms_ (a mode other than the default), else -1
    int32_t man;      // in the form
    uint32_t code;    // turns the drawing (trimmed) into the form
    int32_t offsetX;  // the trim
    int32_t offsetY;
    int32_t region = -2;  // the man's region in the form; -2 not known yet
  };
  struct File {
    std::string path;
    std::string display;
    bool folder;
  };
  struct ShownPair {
    int32_t file;
    int32_t number;
    int32_t otherFile;
    int32_t otherNumber;
    bool operator<(const ShownPair& o) const {
      if (file != o.file) return file < o.file;
      if (number != o.number) return number < o.number;
      return otherFile != o.otherFile ? otherFile < o.otherFile : otherNumber < o.otherNumber;
    }
  };
  struct Group;
  struct Pending;
  struct HitSet;
  // The levels of query form `query` of queries and of hit form `hit` of indexed.
  struct LevelPairs {
    Group& queries;
    size_t query;
    Group& indexed;
    uint32_t hit;
    int scope;
    NearAlignment alignment;
    const std::vector<NearChange>* changes;
  };

  int32_t FileOf(const FileRecord& file, int32_t number);
  void BuildFolderIndex();
  int32_t RegionOf(Member& l);
  bool Duplicates(Member& a, Member& b);
  void Pairs(Group& queries, const NearIndex& index, Group& indexed, int scope,
             std::vector<Pending>& out);
  void AllPairs(const LevelPairs& p, std::vector<Pending>& out);
  void SameFormPairs(const LevelPairs& p, std::vector<Pending>& out);
  void Consider(const LevelPairs& p, uint32_t aOrder, uint32_t bOrder, std::vector<Pending>& out);
  void Send(ReportSink& sink, const char* argument, std::vector<Pending>& pairs);

  NearOptions options_;
  NearFormSet forms_;     // default-mode forms of every level seen
  NearFormSet runForms_;  // the run's own forms, in a mode other than the default
  std::vector<File> files_;
  std::unique_ptr<Group> folder_;
  std::unique_ptr<Group> argument_;
  NearIndex folderIndex_;
  bool folderIndexed_ = false;
  Analysis analysis_;                          // builds default forms in other modes
  int32_t lastNumber_ = 0;                     // of the last level added, to tell its file's end
  std::map<std::string, size_t> folderFiles_;  // folder files by display name
  std::set<ShownPair> shown_;                  // the duplicate search's pairs
  // The hits of the section being found, which its pairs point into.
  std::vector<std::vector<HitSet>> kept_;
};
