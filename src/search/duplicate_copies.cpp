#include "search/duplicate_copies.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "collection/collection_reader.h"
#include "foundation/file_stream.h"
#include "platform/file.h"
#include "platform/thread.h"
#include "search/drawing_lines.h"

namespace {

// A 64-bit digest taken eight bytes at a time: enough to tell a level from
// the one that replaced it (nobody forges these files against it).
class Digest {
 public:
  void Add(const void* bytes, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (; size >= 8; p += 8, size -= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      Mix(word);
    }
    uint64_t tail = size;  // the count, so that trailing zero bytes count too
    for (size_t i = 0; i < size; ++i) tail = tail << 8 | p[i];
    Mix(tail);
  }
  void Add(int32_t value) { Mix(static_cast<uint64_t>(static_cast<uint32_t>(value))); }
  uint64_t Value() const { return hash_; }

 private:
  void Mix(uint64_t word) {
    hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ULL;
    hash_ ^= hash_ >> 29;
  }
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

uint64_t LevelDigest(const Level& level) {
  Digest digest;
  digest.Add(level.width);
  digest.Add(level.height);
  digest.Add(level.firstLine);
  digest.Add(level.lastLine);
  digest.Add(level.manPos);
  if (level.cells && level.width > 0 && level.height > 0) {
    digest.Add(level.cells.get(),
               static_cast<size_t>(level.width) * static_cast<size_t>(level.height));
  }
  return digest.Value();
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
  if (found.second) files_.push_back(SourceFile{path, name != nullptr ? name : "", {}, {}});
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

void DuplicateCopies::ReadFile(SourceFile& file) {
  // The levels as the file holds them now, to check each copy against.
  FileStream stream;
  if (!stream.Open(file.path.c_str(), OpenMode::kReadExisting).ok()) return;  // labels only
  platform::FileStamp readStamp;
  const bool stamped = platform::StampOf(stream.Handle(), &readStamp);
  auto collection = std::unique_ptr<Collection>(new (std::nothrow) Collection);
  if (!collection) return;
  ReadFormats quiet = formats_;
  quiet.reports = false;
  const int readError = ReadCollectionFrom(*collection, stream, file.path.c_str(), quiet);
  stream.Close();
  // The lines, in file order: each range once, one pass over the file.
  SourceLines source;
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
      auto drawn = drawings.emplace(copy.number, static_cast<int32_t>(file.pieces.size()));
      if (drawn.second) {
        LineText text;
        if (form_ == ExportFormat::kPlain) {
          WriteDrawingLines(*level, text);
        } else {
          WriteFormattedLevel(form_, *level, ExportId(*level, file.name.c_str(), copy.number), {},
                              text);
        }
        file.pieces.push_back(std::move(text.text));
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
    range.second = static_cast<int32_t>(file.pieces.size());
    file.pieces.push_back(std::move(text.text));
  }
  for (uint32_t index : file.copies) {
    Copy& copy = copies_[index];
    if (copy.changed || copy.piece >= 0) continue;
    auto found = ranges.find(std::make_pair(copy.first, copy.last));
    if (found != ranges.end()) copy.piece = found->second;
  }
}

void DuplicateCopies::ReadFiles(uint32_t workers) {
  // Each file is read by one worker; a file's copies are its own, so the
  // workers share nothing but the counter that hands the files out.
  std::atomic<size_t> next{0};
  struct Work {
    DuplicateCopies* copies;
    std::atomic<size_t>* next;
  } work{this, &next};
  auto body = [](void* arg) {
    Work& w = *static_cast<Work*>(arg);
    for (size_t i = (*w.next)++; i < w.copies->files_.size(); i = (*w.next)++) {
      w.copies->ReadFile(w.copies->files_[i]);
    }
  };
  const size_t wanted = std::min<size_t>(workers, files_.size());
  std::vector<std::unique_ptr<Thread>> threads;
  for (size_t t = 1; t < wanted; ++t) {
    threads.push_back(std::make_unique<Thread>());
    if (!threads.back()->Start(body, &work)) {
      threads.pop_back();
      break;  // the threads that started, and this one, read them all
    }
  }
  body(&work);
  for (auto& thread : threads) thread->Join();
}

uint32_t DuplicateCopies::WriteAll(ExportWriter& writer, ReportSink& sink,
                                   const ReadFormats& formats, ExportFormat form,
                                   uint32_t workers) {
  form_ = form;
  formats_ = formats;
  ReadFiles(workers);
  uint32_t leftOut = 0;
  for (const SourceFile& file : files_) {
    for (uint32_t index : file.copies) {
      const Copy& copy = copies_[index];
      if (!copy.changed) continue;
      sink.OnCopyRefused(CopyRefusal{file.path.c_str(), copy.number});
      ++leftOut;
    }
  }
  for (const Copy& copy : copies_) {
    if (copy.changed) continue;
    if (copy.piece >= 0)
      writer.WriteText(files_[copy.file].pieces[static_cast<size_t>(copy.piece)]);
    // Solution lines (--solutions) follow plain and RLE copies; an SLC
    // document has no place for them.
    if (!copy.after.empty() && form != ExportFormat::kSlc) writer.WriteText(copy.after);
    WriteExportLabel(form, copy.label, writer);
    if (form != ExportFormat::kSlc) writer.WriteLineEnds(1);
  }
  *this = DuplicateCopies();
  return leftOut;
}
