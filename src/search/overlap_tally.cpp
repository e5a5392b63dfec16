#include "search/overlap_tally.h"

#include <algorithm>

#include "search/findings_report.h"

void OverlapTally::AddFile(const FileRecord& f) {
  CloseFile();
  OverlapFile file;
  file.path = SystemPath(f.path);
  file.display = f.displayName != nullptr ? f.displayName : "";
  file.secondPass = f.secondPass;
  file.levels = f.levels;
  if (!f.secondPass) {
    int32_t& index = folderFiles_.try_emplace(file.display, -1).first->second;
    // A name looked up before stands for this file now (none was kept for a
    // name that stood for no file).
    if (index >= 0) folderByText_.clear();
    index = static_cast<int32_t>(files_.size());
  }
  files_.push_back(std::move(file));
}

int32_t OverlapTally::FolderFile(const char* display) const {
  if (display == nullptr) return -1;
  auto it = folderFiles_.find(display);
  return it == folderFiles_.end() ? -1 : it->second;
}

int32_t OverlapTally::FolderFileOfPair(const char* display) {
  const auto known = folderByText_.find(display);
  if (known != folderByText_.end() && files_[known->second].display == display) {
    return known->second;
  }
  const int32_t file = FolderFile(display);
  if (file >= 0) folderByText_[display] = file;
  return file;
}

namespace {

// Sorts numbers; returns how many distinct ones lead it.
uint32_t DistinctCount(std::vector<int32_t>& numbers) {
  std::sort(numbers.begin(), numbers.end());
  return static_cast<uint32_t>(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
}

}  // namespace

void OverlapTally::Share::Add(int32_t lowNumber, int32_t highNumber) {
  const uint32_t bit = lowNumber > 0 ? static_cast<uint32_t>(lowNumber) : 0;  // numbers are 1-based
  if (bit / 64 >= lowBits.size()) lowBits.resize(bit / 64 + 1);
  uint64_t& word = lowBits[bit / 64];
  const uint64_t mask = uint64_t{1} << (bit % 64);
  if ((word & mask) == 0) {
    word |= mask;
    ++lowCount;
  }
  if (!high.empty() && high.back() == highNumber) return;
  high.push_back(highNumber);
  // Kept distinct now and then, should the pairs come in another order, so
  // that the room grows with the levels, not the pairs.
  if (high.size() >= compactAt) {
    high.resize(DistinctCount(high));
    compactAt = 2 * high.size() > kFirstCompaction ? 2 * high.size() : kFirstCompaction;
  }
}

void OverlapTally::AddPair(const PairRecord& p) {
  if (!p.listed || p.candidateName == nullptr) return;
  const int32_t file = CurrentFile();
  // The pairs of a level mostly name one file after another: no hashing.
  const bool same = lastShare_ != nullptr && files_[lastOther_].display == p.candidateName;
  const int32_t other = same ? lastOther_ : FolderFileOfPair(p.candidateName);
  // The candidate's file was read before: its index is below the current one.
  if (other < 0 || other >= file) return;
  if (!same) {
    lastOther_ = other;
    lastShare_ = &current_[other];
  }
  lastShare_->Add(p.candidateNumber, p.number);
}

void OverlapTally::CloseFile() {
  const uint32_t file = static_cast<uint32_t>(CurrentFile());
  for (auto& [other, share] : current_) {
    closed_.push_back(
        OverlapRow{file, static_cast<uint32_t>(other), DistinctCount(share.high), share.lowCount});
  }
  current_.clear();
  lastOther_ = -1;
  lastShare_ = nullptr;
}

void OverlapTally::AddGroupHead(const ListedLevel& head) {
  CloseGroup();
  group_.push_back(Member{FolderFile(head.name), head.number});
}

void OverlapTally::AddGroupMember(const ListedLevel& member) {
  if (!group_.empty()) group_.push_back(Member{FolderFile(member.name), member.number});
}

void OverlapTally::CloseGroup() {
  // The group's levels by file, each once: (file, its levels in the group).
  std::sort(group_.begin(), group_.end(), [](const Member& a, const Member& b) {
    return a.file != b.file ? a.file < b.file : a.number < b.number;
  });
  std::vector<Member> files;
  for (size_t i = 0; i < group_.size(); ++i) {
    const Member& m = group_[i];
    if (m.file < 0) continue;
    if (i > 0 && m.file == group_[i - 1].file && m.number == group_[i - 1].number) continue;
    if (files.empty() || files.back().file != m.file) files.push_back(Member{m.file, 0});
    ++files.back().number;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    for (size_t j = i + 1; j < files.size(); ++j) {
      const uint64_t key = uint64_t{static_cast<uint32_t>(files[i].file)} << 32 |
                           static_cast<uint32_t>(files[j].file);
      GroupShare& share = groupShares_[key];
      share.low += static_cast<uint32_t>(files[i].number);
      share.high += static_cast<uint32_t>(files[j].number);
    }
  }
  group_.clear();
}

const std::vector<OverlapRow>& OverlapTally::Rows() {
  CloseGroup();
  CloseFile();
  rows_.reserve(rows_.size() + closed_.size() + groupShares_.size());
  for (; !closed_.empty(); closed_.pop_front()) rows_.push_back(closed_.front());
  for (auto& [key, share] : groupShares_) {
    OverlapRow row;
    row.other = static_cast<uint32_t>(key >> 32);
    row.file = static_cast<uint32_t>(key & 0xFFFFFFFFu);
    row.shared = share.high;
    row.otherShared = share.low;
    rows_.push_back(row);
  }
  groupShares_.clear();
  std::sort(rows_.begin(), rows_.end(), [](const OverlapRow& a, const OverlapRow& b) {
    if (a.shared != b.shared) return a.shared > b.shared;
    if (a.otherShared != b.otherShared) return a.otherShared > b.otherShared;
    if (a.file != b.file) return a.file < b.file;
    return a.other < b.other;
  });
  return rows_;
}
