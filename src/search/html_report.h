// The HTML report (--html=FILE): one self-contained page with the files that
// share levels first, then every pair (or -C group) drawn, the invalid levels
// and the unique levels. A sink beside the run's report: it keeps what it
// needs of the records and writes the page at the end of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/file_stream.h"
#include "foundation/report_out.h"
#include "search/level_picture.h"
#include "search/near_records.h"
#include "search/overlap_tally.h"
#include "search/picture_text.h"
#include "search/report_sink.h"
#include "search/search_settings.h"

class HtmlReport : public ReportSink {
 public:
  // settings: as the first pass left them; args: the arguments after the
  // program's name, shown on the page; the page's pictures are drawn on up
  // to `threads` threads.
  HtmlReport(const SearchSettings& settings, int argc, char** argv, const char* version,
             int threads);

  // Opens the page's file: created new, or an existing one reused when
  // reading it yields no byte. False, after the refusal on messages, when
  // it cannot be.
  bool Open(const char* path, ReportOut& messages);
  // Writes the page, when the run read its paths to the end, and closes
  // the file. errno of the first failed write or close; 0 when none failed.
  int Finish();

  void OnFileRead(const FileRecord& file) override;
  void OnLevelJudged(const LevelRecord& level) override;
  void OnPair(const PairRecord& pair) override;
  void OnUnique(const UniqueRecord& unique) override;
  void OnLoner(const ListedLevel& loner) override;
  void OnGroupHead(const ListedLevel& head) override;
  void OnGroupMember(const ListedLevel& member) override;
  void OnFolderTotals(const TotalsRecord& totals) override;
  void OnArgumentTotals(const TotalsRecord& totals) override;
  void OnNearSection(const NearSectionRecord& section) override;
  void OnRunEnd() override { ended_ = true; }

 private:
  struct StoredLevel {
    int32_t file = 0;
    int32_t number = 0;
    int32_t firstLine = 0;
    int32_t lastLine = 0;
    int32_t boxes = 0;
    int32_t goals = 0;
    LevelProblem problem = LevelProblem::kNone;
    PackedSquares squares;  // in squares_; rows 0: nothing to draw
    int64_t titleAt = -1;   // in titles_; -1: no title
    size_t titleSize = 0;
    bool hasForm = false;
    PictureForm form;  // bytes null; formAt in forms_
    size_t formAt = 0;
  };
  struct Pair {
    int32_t level;
    int32_t candidate;  // -1 when not known
    std::string mark;
    NamedTransform transform;
  };
  struct GroupMember {
    int32_t level;  // -1 when not known
    std::string mark;
    NamedTransform transform;
  };
  struct NearPair {
    int32_t level;
    int32_t match;  // -1 when not known
    int32_t distance;
    NamedTransform transform;
    std::vector<NearChange> changes;
  };
  struct Totals {
    std::string scope;
    RunCounters counters;
  };

  int32_t LevelIndex(int32_t file, int32_t number) const;
  LevelPicture PictureOf(int32_t level) const;
  // True for a level whose picture is too large to be built whole on a
  // thread: its text is written out as it is made.
  bool IsLarge(int32_t level) const;
  static constexpr int64_t kLargePicture = int64_t{1} << 16;  // squares
  // Builds the page piece by piece, each written out once it is large.
  void WritePage();
  // Writes out and empties the page's text once it holds kSpillSize bytes
  // (all: whatever it holds); nothing after a failed write.
  void Spill(std::string& out, bool all = false);
  void AppendSummary(std::string& out);
  // Appends item i's text; spill (null on a thread) takes the text as it grows.
  using ItemText = std::function<void(size_t, std::string&, const TextSpill*)>;
  // A section of many items, each item's text built on the threads, but for
  // the items that are large(i), built on this thread and written out as
  // they grow.
  void Render(std::string& out, size_t count, const ItemText& render,
              const std::function<bool(size_t)>& large);
  void AppendPairs(std::string& out);
  void AppendGroups(std::string& out);
  void AppendNear(std::string& out);
  void AppendInvalid(std::string& out);
  // data-path, data-number, data-match-path, data-match-number of a pair's
  // two levels (match -1: not known, its values empty).
  void AppendPairPlaces(std::string& out, int32_t level, int32_t match) const;
  // One item each; safe on several threads at once.
  void AppendPair(std::string& out, const TextSpill* spill, const Pair& p) const;
  void AppendGroup(std::string& out, const TextSpill* spill, const std::vector<GroupMember>& g,
                   size_t number) const;
  void AppendNearPair(std::string& out, const TextSpill* spill, const NearPair& p) const;
  void AppendInvalidLevel(std::string& out, const TextSpill* spill, int32_t level) const;
  void AppendUnique(std::string& out);
  // The level's figure, turned by turn, spill as Render hands it on;
  // changes (may be null) are squares
  // of its drawing marked as differing from a near copy.
  void AppendFigure(std::string& out, const TextSpill* spill, int32_t level, NamedTransform turn,
                    const std::vector<NearChange>* changes = nullptr) const;
  void AppendPlace(std::string& out, const StoredLevel& l) const;
  std::string MarkWords(const std::string& mark) const;

  int threads_;
  StripMode stripMode_;
  CheckMode checkMode_;
  bool groups_;
  bool near_;  // --near: the near copies' section
  std::string args_;
  std::string version_;
  FileStream file_;
  bool open_ = false;
  bool ended_ = false;
  int writeError_ = 0;  // errno of the first failed write of the page
  static constexpr uint32_t kSpillSize =
      1u << 20;  // the run read its paths to the end: the page is written

  OverlapTally tally_;
  std::vector<std::vector<int32_t>> fileLevels_;  // per file: level index by number - 1
  // The files by their pass ('f' folder, 'a' argument) and the walk's name for them.
  std::unordered_map<std::string, int32_t> filesByPath_;
  std::vector<StoredLevel> levels_;
  std::vector<uint8_t> squares_;  // every level's squares, packed
  std::string titles_;
  std::vector<uint8_t> forms_;
  std::vector<Pair> pairs_;
  std::vector<std::vector<GroupMember>> groupList_;
  std::vector<int32_t> unique_;
  std::vector<NearPair> nearPairs_;
  std::vector<Totals> totals_;
};
