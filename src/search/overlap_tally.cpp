#include "search/overlap_tally.h"

#include <algorithm>

#include "search/findings_report.h"

void OverlapTally::AddFile(const FileRecord& f) {
  OverlapFile file;
  file.path = SystemPath(f.path);
  file.display = f.displayName != nullptr ? f.displayName : "";
  file.secondPass = f.secondPass;
  file.levels = f.levels;
  if (!f.secondPass) folderFiles_[file.display] = static_cast<int32_t>(files_.size());
  files_.push_back(std::move(file));
}

int32_t OverlapTally::FolderFile(const char* display) const {
  if (display == nullptr) return -1;
  auto it = folderFiles_.find(display);
  return it == folderFiles_.end() ? -1 : it->second;
}

void OverlapTally::AddShare(Member a, Member b) {
  if (a.file < 0 || b.file < 0 || a.file == b.file) return;
  if (a.file > b.file) std::swap(a, b);
  const uint64_t key =
      uint64_t{static_cast<uint32_t>(a.file)} << 32 | static_cast<uint32_t>(b.file);
  Share& s = shares_[key];
  s.low.push_back(a.number);
  s.high.push_back(b.number);
}

void OverlapTally::AddPair(const PairRecord& p) {
  if (!p.listed || p.candidateName == nullptr) return;
  AddShare(Member{CurrentFile(), p.number}, Member{FolderFile(p.candidateName), p.candidateNumber});
}

void OverlapTally::AddGroupHead(const ListedLevel& head) {
  CloseGroup();
  group_.push_back(Member{FolderFile(head.name), head.number});
}

void OverlapTally::AddGroupMember(const ListedLevel& member) {
  if (!group_.empty()) group_.push_back(Member{FolderFile(member.name), member.number});
}

void OverlapTally::CloseGroup() {
  for (size_t i = 0; i < group_.size(); ++i) {
    for (size_t j = i + 1; j < group_.size(); ++j) AddShare(group_[i], group_[j]);
  }
  group_.clear();
}

namespace {

uint32_t DistinctCount(std::vector<int32_t>& numbers) {
  std::sort(numbers.begin(), numbers.end());
  return static_cast<uint32_t>(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
}

}  // namespace

std::vector<OverlapRow> OverlapTally::Rows() {
  CloseGroup();
  std::vector<OverlapRow> rows;
  rows.reserve(shares_.size());
  for (auto& [key, share] : shares_) {
    OverlapRow row;
    row.other = static_cast<uint32_t>(key >> 32);
    row.file = static_cast<uint32_t>(key & 0xFFFFFFFFu);
    row.shared = DistinctCount(share.high);
    row.otherShared = DistinctCount(share.low);
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end(), [](const OverlapRow& a, const OverlapRow& b) {
    if (a.shared != b.shared) return a.shared > b.shared;
    if (a.otherShared != b.otherShared) return a.otherShared > b.otherShared;
    if (a.file != b.file) return a.file < b.file;
    return a.other < b.other;
  });
  return rows;
}
