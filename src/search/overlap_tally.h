// Which files of a run share levels: for every two files, how many levels of
// each have a copy in the other, from the pairs the report shows and the
// groups of the -C listing. Copies within one file are not counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "search/report_records.h"

struct OverlapFile {
  std::string path;     // as the system names it ('/' separators)
  std::string display;  // as the text report names it
  bool secondPass = false;
  uint32_t levels = 0;
};

// Two files that share levels: `file`, read after `other`, has `shared` of
// its levels in `other`, and `other` has `otherShared` of its levels in `file`.
struct OverlapRow {
  uint32_t file = 0;
  uint32_t other = 0;
  uint32_t shared = 0;
  uint32_t otherShared = 0;
};

class OverlapTally {
 public:
  // A file read (its level count known); files are numbered in that order.
  void AddFile(const FileRecord& f);
  // A pair: the level of the file read last and its candidate. Pairs not
  // listed, and pairs within one file, count nothing.
  void AddPair(const PairRecord& p);
  // The -C listing: a head opens a group, its members follow. A level is
  // listed in one group at most, so groups add up their counts.
  void AddGroupHead(const ListedLevel& head);
  void AddGroupMember(const ListedLevel& member);

  // Every two files that share a level, the most shared first. Closes the
  // open group and the file read last.
  const std::vector<OverlapRow>& Rows();
  const OverlapFile& File(uint32_t i) const { return files_[i]; }
  // The index of the folder file with that display name; -1 when none.
  int32_t FolderFile(const char* display) const;
  // The index of the file read last; -1 before the first.
  int32_t CurrentFile() const { return static_cast<int32_t>(files_.size()) - 1; }

 private:
  struct Member {
    int32_t file;
    int32_t number;
  };
  // The levels of the two files with a copy in the other file.
  static constexpr size_t kFirstCompaction = 64;
  struct Share {
    // Levels of the file read first, one bit per number: a level pairs with
    // many levels of the file read later, under -* with every copy.
    std::vector<uint64_t> lowBits;
    uint32_t lowCount = 0;  // bits set
    // Levels of the file read later: its pairs come level after level, so
    // a number is kept once for the pairs of one level.
    std::vector<int32_t> high;
    size_t compactAt = kFirstCompaction;  // the size at which it is made distinct
    void Add(int32_t lowNumber, int32_t highNumber);
  };
  // The shares of the file read last become rows: no pair names it again.
  void CloseFile();
  void CloseGroup();

  std::vector<OverlapFile> files_;
  std::unordered_map<std::string, int32_t> folderFiles_;
  // A pair joins the file read last to an earlier folder file, so the
  // numbers are kept for the file read last only (key: the earlier file),
  // and the rows of the files before it: the room grows with the levels of
  // one file and the file pairs, not with all levels.
  std::unordered_map<int32_t, Share> current_;
  // The last pair's candidate file and its share (elements of an
  // unordered_map stay in place), for the pairs of a level that follow.
  int32_t lastOther_ = -1;
  Share* lastShare_ = nullptr;
  // FolderFile's answers by the address of the name (-* names many files
  // in turn), each checked against the name; cleared with a new folder file.
  std::unordered_map<const char*, int32_t> folderByText_;
  int32_t FolderFileOfPair(const char* display);
  std::deque<OverlapRow> closed_;  // grows by blocks: no copy of all rows
  std::vector<OverlapRow> rows_;   // what Rows() gave
  // Groups are listed after the folder pass, which reports no pair; they
  // join folder files only. Per two files (key: low file << 32 | high
  // file), the levels of each in groups with the other.
  struct GroupShare {
    uint32_t low = 0;
    uint32_t high = 0;
  };
  std::unordered_map<uint64_t, GroupShare> groupShares_;
  std::vector<Member> group_;
};
