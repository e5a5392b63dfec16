#include "search/duplicate_copies.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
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
  const char* key = name != nullptr ? name : "";
  readFrom_[key] = platform::NativePath(collection.path.Text());
  std::vector<uint64_t>& digests = registered_[key];
  digests.assign(collection.LevelCount(), 0);
  for (uint32_t i = 0; i < collection.LevelCount(); ++i) {
    const Level* level = collection.LevelAt(i);
    if (level != nullptr) digests[i] = LevelDigest(*level);
  }
}

void DuplicateCopies::Add(const char* folder, const char* name, int32_t number, int32_t first,
                          int32_t last, bool drawn, CopyLabel label, std::string after) {
  const std::string_view key = name != nullptr ? name : "";
  auto found = fileIndex_.find(key);
  if (found == fileIndex_.end()) {
    files_.emplace_back();
    SourceFile& added = files_.back();
    added.path = folder != nullptr ? folder : "";
    added.path += '/';
    added.path += key;
    added.name = key;
    found = fileIndex_.emplace(added.name, static_cast<uint32_t>(files_.size() - 1)).first;
  }
  const uint32_t file = found->second;
  files_[file].copies.push_back(static_cast<uint32_t>(copies_.size()));
  int32_t afterIndex = -1;
  if (!after.empty()) {
    afterIndex = static_cast<int32_t>(afters_.size());
    afters_.push_back(std::move(after));
  }
  copies_.push_back(Copy{file, number, first, last, label, afterIndex, drawn});
}

int32_t DuplicateCopies::Pieces::Close() {
  offsets.push_back(out.text.size());
  return static_cast<int32_t>(offsets.size() - 2);
}

void DuplicateCopies::Pieces::Write(int32_t piece, ExportWriter& writer) const {
  const size_t k = static_cast<size_t>(piece);
  writer.WriteBytes(out.text.data() + offsets[k], offsets[k + 1] - offsets[k]);
}

bool DuplicateCopies::Unchanged(const std::vector<uint64_t>* registered, const Copy& copy,
                                const Level* level) {
  if (registered == nullptr || level == nullptr || level->firstLine != copy.first ||
      level->lastLine != copy.last) {
    return false;
  }
  const size_t index = static_cast<size_t>(copy.number - 1);
  return index < registered->size() && (*registered)[index] == LevelDigest(*level);
}

void DuplicateCopies::CheckLevels(SourceFile& file) {
  const std::unique_ptr<FileStream> made = streams_ != nullptr ? streams_->Make() : nullptr;
  FileStream plain;
  FileStream& stream = made ? *made : plain;
  const OpenResult opened = stream.Open(file.path.c_str(), OpenMode::kReadExisting);
  if (!opened.ok()) {
    file.levelError = opened.error != 0 ? opened.error : EIO;
    // A path that names no file is a failure only when the folder pass read
    // the file there: the paths rebuilt from some folder names name none.
    auto read = readFrom_.find(file.name);
    file.vanished = file.levelError == ENOENT && read != readFrom_.end() &&
                    read->second == platform::NativePath(file.path.c_str());
    return;
  }
  ++file.levelCost.opens;
  stream.SetWindowSize(SourceLines::kWindow);
  const bool stamped = platform::StampOf(stream.Handle(), &file.levelStamp);
  auto collection = std::unique_ptr<Collection>(new (std::nothrow) Collection);
  if (!collection) {
    file.levelError = ENOMEM;
    return;
  }
  ReadFormats quiet = formats_;
  quiet.reports = false;
  const int readError = ReadCollectionFrom(*collection, stream, file.path.c_str(), quiet);
  if (readError > 0) {
    file.levelError = readError;  // a read failed (a file that shrank changed)
    return;
  }
  // The levels are the file's only when it did not change while read.
  platform::FileStamp after;
  file.levelsRead = readError == 0 && stamped && platform::StampOf(stream.Handle(), &after) &&
                    after == file.levelStamp;
  stream.Close();
  auto found = registered_.find(file.name);
  const std::vector<uint64_t>* registered = found != registered_.end() ? &found->second : nullptr;
  std::map<int32_t, int32_t> drawings;  // level number -> piece
  for (uint32_t index : file.copies) {
    Copy& copy = copies_[index];
    const Level* level =
        copy.number >= 1 ? collection->LevelAt(static_cast<uint32_t>(copy.number - 1)) : nullptr;
    if (!file.levelsRead || !Unchanged(registered, copy, level)) {
      copy.changed = true;
      continue;
    }
    if (!copy.drawn || !level->drawn || !level->cells) continue;
    auto drawn = drawings.emplace(copy.number, 0);
    if (drawn.second) {
      if (form_ == ExportFormat::kPlain) {
        WriteDrawingLines(*level, file.drawings.out);
      } else {
        WriteFormattedLevel(form_, *level, ExportId(*level, file.name.c_str(), copy.number), {},
                            file.drawings.out);
      }
      drawn.first->second = file.drawings.Close();
    }
    copy.drawing = drawn.first->second;
  }
}

void DuplicateCopies::CopyRanges(SourceFile& file, bool withDrawn) {
  if (form_ != ExportFormat::kPlain) return;  // no lines: drawings and labels only
  std::vector<uint32_t> order;                // the copies to copy lines for, by their lines
  for (uint32_t index : file.copies) {
    if (withDrawn || !copies_[index].drawn) order.push_back(index);
  }
  if (order.empty()) return;
  auto byLines = [this](uint32_t a, uint32_t b) {
    const Copy& x = copies_[a];
    const Copy& y = copies_[b];
    return x.first != y.first ? x.first < y.first : x.last < y.last;
  };
  // Copies often come in file order already.
  if (!std::is_sorted(order.begin(), order.end(), byLines)) {
    std::sort(order.begin(), order.end(), byLines);
  }
  const std::unique_ptr<FileStream> made = streams_ != nullptr ? streams_->Make() : nullptr;
  SourceLines source;
  source.UseStream(made.get());
  source.OpenStamped(file.path.c_str());
  if (source.ConsumedLines() >= 0) ++file.lineCost.opens;
  file.linesStamped = source.Stamp(&file.lineStamp);
  const Copy* previous = nullptr;
  int32_t piece = -1;
  for (uint32_t index : order) {
    Copy& copy = copies_[index];
    if (previous == nullptr || copy.first != previous->first || copy.last != previous->last) {
      // Ranges come in line order and a level's lines are its own, so the
      // source moves back only for a range that overlaps one before it.
      if (copy.first - 1 < source.ConsumedLines()) source.Rewind();
      source.CopyLines(copy.first, copy.last, file.lines.out);
      const int32_t closed = file.lines.Close();
      // A read that failed ends the copies: this range is cut, the later
      // ones are not read.
      piece = source.ReadError() == 0 ? closed : kLinesFailed;
      ++file.ranges;
    }
    copy.lines = piece;
    previous = &copy;
  }
  // The lines are the file's only when it did not change while copied.
  if (!source.StillSame()) file.linesStamped = false;
  file.lineError = source.ReadError();
  file.lineCost.lines += source.LinesRead();
}

void DuplicateCopies::WriteLabels(SourceFile& file) {
  std::string label;
  char digits[48];
  for (uint32_t index : file.copies) {
    Copy& copy = copies_[index];
    // Formatted by hand: a printf per copy would cost more than the rest
    // of its bookkeeping.
    char* end = digits;
    auto put = [&end, &digits](int32_t value, const char* after) {
      end = std::to_chars(end, digits + sizeof digits, value).ptr;
      for (; *after != '\0'; ++after) *end++ = *after;
    };
    *end++ = ' ';
    put(copy.label.number, " (");
    put(copy.label.first, " -");
    put(copy.label.last, ")");
    label.assign(file.name).append(digits, static_cast<size_t>(end - digits));
    WriteExportLabel(form_, label, file.labels.out);
    if (form_ != ExportFormat::kSlc) file.labels.out.PutLine("", 0);
    copy.labelPiece = file.labels.Close();
  }
}

void DuplicateCopies::SettleFile(SourceFile& file) {
  if (file.levelError != 0) {
    // Labels only; silently for a path that names no file, unless the
    // folder pass read the file there (see CheckLevels).
    if (file.levelError == ENOENT && !file.vanished) return;
    for (uint32_t index : file.copies) copies_[index].error = file.levelError;
    return;
  }
  // A drawn copy whose level has no drawing is copied from its lines too:
  // rare, so then all lines are copied again, from one more read.
  for (uint32_t index : file.copies) {
    const Copy& copy = copies_[index];
    if (!copy.changed && copy.drawing < 0 && copy.drawn && form_ == ExportFormat::kPlain) {
      file.lines = Pieces();
      file.linesStamped = false;
      file.ranges = 0;
      file.lineError = 0;
      CopyRanges(file, true);
      break;
    }
  }
  const bool same = file.levelsRead &&
                    (file.ranges == 0 || (file.linesStamped && file.lineStamp == file.levelStamp));
  for (uint32_t index : file.copies) {
    Copy& copy = copies_[index];
    if (!same) copy.changed = true;
    if (copy.changed) continue;
    if (copy.drawing < 0 && copy.lines == kLinesFailed) {
      // Its lines could not all be read: its label only. A file that ended
      // early was cut since it was read: it changed.
      if (file.lineError > 0) {
        copy.error = file.lineError;
      } else {
        copy.changed = true;
      }
      continue;
    }
    copy.fromDrawing = copy.drawing >= 0;
    copy.piece = copy.fromDrawing ? copy.drawing : copy.lines;
  }
}

DuplicateCopies::~DuplicateCopies() {
  if (reads_) {
    for (auto& thread : reads_->threads) thread->Join();
  }
}

void DuplicateCopies::RunTasks(void* self) {
  DuplicateCopies& copies = *static_cast<DuplicateCopies*>(self);
  const size_t tasks = 2 * copies.files_.size();
  for (size_t i = copies.reads_->next++; i < tasks; i = copies.reads_->next++) {
    SourceFile& file = copies.files_[i / 2];
    if (i % 2 == 0) {
      copies.CheckLevels(file);
    } else {
      copies.WriteLabels(file);
      copies.CopyRanges(file, false);
    }
  }
}

void DuplicateCopies::StartReads(const ReadFormats& formats, ExportFormat form, uint32_t workers) {
  if (reads_) return;
  form_ = form;
  formats_ = formats;
  reads_ = std::make_unique<Reads>();
  const size_t wanted = std::min<size_t>(workers > 1 ? workers - 1 : 0, 2 * files_.size());
  for (size_t t = 0; t < wanted; ++t) {
    reads_->threads.push_back(std::make_unique<Thread>());
    if (!reads_->threads.back()->Start(RunTasks, this)) {
      reads_->threads.pop_back();
      break;  // the threads that started, and the finishing one, read them all
    }
  }
}

void DuplicateCopies::FinishReads() {
  RunTasks(this);
  for (auto& thread : reads_->threads) thread->Join();
  for (SourceFile& file : files_) SettleFile(file);
}

void DuplicateCopies::Clear() {
  fileIndex_.clear();
  files_.clear();
  copies_.clear();
  afters_.clear();
  registered_.clear();
  readFrom_.clear();
  reads_.reset();
}

uint32_t DuplicateCopies::WriteAll(ExportWriter& writer, ReportSink& sink,
                                   const ReadFormats& formats, ExportFormat form,
                                   uint32_t workers) {
  // Up to workers threads in all: this one finishes the reads.
  StartReads(formats, form, workers);
  FinishReads();
  Cost cost;
  uint32_t leftOut = 0;
  for (const SourceFile& file : files_) {
    cost.opens += file.levelCost.opens + file.lineCost.opens;
    cost.lines += file.levelCost.lines + file.lineCost.lines;
    for (uint32_t index : file.copies) {
      const Copy& copy = copies_[index];
      if (!copy.changed && copy.error == 0) continue;
      sink.OnCopyRefused(CopyRefusal{file.path.c_str(), copy.number, copy.error});
      ++leftOut;
    }
  }
  for (const Copy& copy : copies_) {
    if (copy.changed) continue;
    const SourceFile& file = files_[copy.file];
    if (copy.piece >= 0) (copy.fromDrawing ? file.drawings : file.lines).Write(copy.piece, writer);
    // Solution lines (--solutions) follow plain and RLE copies; an SLC
    // document has no place for them.
    if (copy.after >= 0 && form != ExportFormat::kSlc) {
      writer.WriteText(afters_[static_cast<size_t>(copy.after)]);
    }
    file.labels.Write(copy.labelPiece, writer);
  }
  Clear();
  cost_ = cost;
  return leftOut;
}
