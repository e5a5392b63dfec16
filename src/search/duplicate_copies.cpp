#include "search/duplicate_copies.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "collection/collection_reader.h"
#include "foundation/file_stream.h"
#include "platform/file.h"
#include "search/drawing_lines.h"

namespace {

// FNV-1a, 64 bits: enough to tell a level from the one that replaced it.
class Fnv {
 public:
  void Add(const void* bytes, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001b3ULL;
    }
  }
  void Add(int32_t value) { Add(&value, sizeof value); }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

uint64_t LevelDigest(const Level& level) {
  Fnv fnv;
  fnv.Add(level.width);
  fnv.Add(level.height);
  fnv.Add(level.firstLine);
  fnv.Add(level.lastLine);
  fnv.Add(level.manPos);
  if (level.cells && level.width > 0 && level.height > 0) {
    fnv.Add(level.cells.get(),
            static_cast<size_t>(level.width) * static_cast<size_t>(level.height));
  }
  return fnv.Value();
}

void DuplicateCopies::NoteFolderFile(const char* name, const Collection& collection) {
  std::vector<uint64_t>& digests = registered_[name != nullptr ? name : ""];
  digests.assign(collection.LevelCount(), 0);
  for (uint32_t i = 0; i < collection.LevelCount(); ++i) {
    const Level* level = collection.LevelAt(i);
    if (level != nullptr) digests[i] = LevelDigest(*level);
  }
}

void DuplicateCopies::Add(const std::string& path, const char* name, int32_t number, int32_t first,
                          int32_t last, bool drawn, std::string label, std::string after) {
  auto found = fileIndex_.emplace(path, static_cast<uint32_t>(files_.size()));
  if (found.second) files_.push_back(SourceFile{path, name != nullptr ? name : "", {}});
  const uint32_t file = found.first->second;
  files_[file].copies.push_back(static_cast<uint32_t>(copies_.size()));
  copies_.push_back(Copy{file, number, first, last, drawn, std::move(label), std::move(after)});
}

bool DuplicateCopies::Unchanged(const SourceFile& file, const Copy& copy,
                                const Level* level) const {
  if (level == nullptr || level->firstLine != copy.first || level->lastLine != copy.last) {
    return false;
  }
  auto found = registered_.find(file.name);
  if (found == registered_.end()) return false;
  const std::vector<uint64_t>& digests = found->second;
  const size_t index = static_cast<size_t>(copy.number - 1);
  return index < digests.size() && digests[index] == LevelDigest(*level);
}

void DuplicateCopies::ReadFile(SourceFile& file, SourceLines& source, ReportOut& messages,
                               const ReadFormats& formats) {
  // The levels as the file holds them now, to check each copy against.
  FileStream stream;
  if (!stream.Open(file.path.c_str(), OpenMode::kReadExisting).ok()) return;  // labels only
  platform::FileStamp readStamp;
  const bool stamped = platform::StampOf(stream.Handle(), &readStamp);
  auto collection = std::unique_ptr<Collection>(new (std::nothrow) Collection);
  if (!collection) return;
  ReadFormats quiet = formats;
  quiet.reports = false;
  const int readError = ReadCollectionFrom(*collection, stream, file.path.c_str(), messages, quiet);
  stream.Close();
  // The lines, in file order: each range once, one pass over the file.
  source.Reopen(file.path.c_str());
  platform::FileStamp lineStamp;
  const bool same = readError == 0 && stamped && source.Stamp(&lineStamp) && lineStamp == readStamp;
  std::map<std::pair<int32_t, int32_t>, int32_t> ranges;  // lines -> piece
  std::map<int32_t, int32_t> drawings;                    // level number -> piece
  for (uint32_t index : file.copies) {
    Copy& copy = copies_[index];
    const Level* level =
        copy.number >= 1 ? collection->LevelAt(static_cast<uint32_t>(copy.number - 1)) : nullptr;
    if (!same || !Unchanged(file, copy, level)) {
      copy.changed = true;
      continue;
    }
    if (copy.drawn && !level->drawing.IsEmpty()) {
      auto drawn = drawings.emplace(copy.number, static_cast<int32_t>(pieces_.size()));
      if (drawn.second) {
        LineText text;
        if (form_ == ExportFormat::kPlain) {
          WriteDrawingLines(*level, text);
        } else {
          WriteFormattedLevel(form_, *level, ExportId(*level, file.name.c_str(), copy.number), {},
                              text);
        }
        pieces_.push_back(std::move(text.text));
      }
      copy.piece = drawn.first->second;
      continue;
    }
    if (form_ != ExportFormat::kPlain) continue;  // no drawing to write: the label alone
    ranges.emplace(std::make_pair(copy.first, copy.last), -1);
  }
  for (auto& range : ranges) {
    LineText text;
    source.Reopen(file.path.c_str());  // kept open: only moves back to the start
    source.CopyLines(range.first.first, range.first.second, text);
    range.second = static_cast<int32_t>(pieces_.size());
    pieces_.push_back(std::move(text.text));
  }
  source.Close();
  for (uint32_t index : file.copies) {
    Copy& copy = copies_[index];
    if (copy.changed || copy.piece >= 0) continue;
    auto found = ranges.find(std::make_pair(copy.first, copy.last));
    if (found != ranges.end()) copy.piece = found->second;
  }
  for (uint32_t index : file.copies) {
    const Copy& copy = copies_[index];
    if (!copy.changed) continue;
    messages.PrintError(kCopyFileChanged, copy.number, file.path.c_str());
    ++leftOut_;
  }
}

uint32_t DuplicateCopies::WriteAll(ExportWriter& writer, SourceLines& source, ReportOut& messages,
                                   const ReadFormats& formats, ExportFormat form) {
  form_ = form;
  for (SourceFile& file : files_) ReadFile(file, source, messages, formats);
  for (const Copy& copy : copies_) {
    if (copy.changed) continue;
    if (copy.piece >= 0) writer.WriteText(pieces_[static_cast<size_t>(copy.piece)]);
    // Solution lines (--solutions) follow plain and RLE copies; an SLC
    // document has no place for them.
    if (!copy.after.empty() && form != ExportFormat::kSlc) writer.WriteText(copy.after);
    WriteExportLabel(form, copy.label, writer);
    if (form != ExportFormat::kSlc) writer.WriteLineEnds(1);
  }
  const uint32_t leftOut = leftOut_;
  *this = DuplicateCopies();
  return leftOut;
}
