#include "app/read_ahead.h"

#include <utility>

#include "app/walk.h"
#include "collection/collection_reader.h"
#include "collection/cut_reading.h"
#include "collection/slc_reader.h"
#include "foundation/file_stream.h"
#include "platform/file.h"

namespace {

// Files listed ahead of the loop at most, and levels read ahead at most
// (beyond the file the loop waits for): the memory of the read-ahead stays
// bounded whatever the input, when the loop is the slower.
constexpr size_t kFilesAhead = 256;
// Files taken by the loop before the listing walk, once at kFilesAhead, is woken.
constexpr size_t kRoomBatch = 32;
constexpr uint64_t kLevelsAhead = 1 << 15;
// Levels of released files waiting for the workers that read them to free
// them, at most: past that any worker frees the oldest.
constexpr uint64_t kLevelsFinished = 1 << 13;
// Room for the levels of most files at once: the list grows by a tenth.
constexpr uint32_t kLevelSlots = 256;
// A text file this large is read in pieces of at least kPieceBytes, two
// for each worker at most, so that the workers share it.
constexpr int64_t kCutBytes = int64_t{4} << 20;
constexpr int64_t kPieceBytes = int64_t{1} << 20;

}  // namespace

// The listing walk: the run's walk without its messages and reading.
class ReadAhead::Lister : public WalkVisitor {
 public:
  explicit Lister(ReadAhead& owner) : owner_(owner) {}
  bool Stopped() override { return owner_.stop_.load(std::memory_order_relaxed); }
  void OnWalk(const WalkRecord&) override {}
  void OnInputFailure() override {}
  bool Skips(const platform::FindData& data) override {
    const ReadAheadSetup& s = owner_.setup_;
    return (s.exportKnown && data.device == s.exportDevice && data.inode == s.exportInode) ||
           (s.pageKnown && data.device == s.pageDevice && data.inode == s.pageInode);
  }
  void OnFile(const std::string& path) override { owner_.Listed(path); }

 private:
  ReadAhead& owner_;
};

// A huge level's identities may take the threads of all workers but one
// beside their own (the other workers are seldom all busy with one).
ReadAhead::ReadAhead(ReadAheadSetup setup)
    : setup_(std::move(setup)), helpers_(setup_.workers > 1 ? setup_.workers - 1 : 0) {}

std::unique_ptr<ReadAhead> ReadAhead::Start(ReadAheadSetup setup) {
  std::unique_ptr<ReadAhead> ahead(new ReadAhead(std::move(setup)));
  for (int i = 0; i < ahead->setup_.workers; ++i) {
    auto worker = std::make_unique<Worker>();
    worker->owner = ahead.get();
    worker->index = i;
    worker->maker.ShareHelpers(&ahead->helpers_);
    if (!worker->thread.Start(&ReadAhead::WorkBody, worker.get())) break;
    ahead->workers_.push_back(std::move(worker));
  }
  if (ahead->workers_.empty() || !ahead->lister_.Start(&ReadAhead::ListBody, ahead.get())) {
    return nullptr;  // the destructor stops the workers that started
  }
  return ahead;
}

ReadAhead::~ReadAhead() {
  Stop();
  lister_.Join();
  for (auto& worker : workers_) worker->thread.Join();
  for (AheadFile* file : files_) delete file;
  for (AheadFile* file : finished_) delete file;
}

void ReadAhead::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stop_.store(true, std::memory_order_relaxed);
  work_.notify_all();
  room_.notify_all();
  ready_.notify_all();
}

void ReadAhead::WakeWorkers(uint32_t tasks) {
  if (idle_ == 0) return;
  if (tasks >= static_cast<uint32_t>(idle_)) {
    work_.notify_all();
    return;
  }
  for (uint32_t i = 0; i < tasks; ++i) work_.notify_one();
}

void ReadAhead::ListBody(void* self) {
  static_cast<ReadAhead*>(self)->List();
}

void ReadAhead::List() {
  Lister lister(*this);
  for (size_t i = 0; i < setup_.paths.size(); ++i) {
    if (stop_.load(std::memory_order_relaxed)) break;
    WalkPath(lister, i >= setup_.folderPaths, setup_.paths[i].c_str());
  }
  std::lock_guard<std::mutex> lock(mutex_);
  listed_ = true;
  ready_.notify_all();
}

void ReadAhead::Listed(const std::string& path) {
  auto* file = new AheadFile;
  file->path = path;
  std::unique_lock<std::mutex> lock(mutex_);
  room_.wait(lock,
             [&] { return stop_.load(std::memory_order_relaxed) || files_.size() < kFilesAhead; });
  if (stop_.load(std::memory_order_relaxed)) {
    delete file;
    return;
  }
  files_.push_back(file);
  WakeWorkers(1);
  if (loopWaits_) ready_.notify_all();
}

void ReadAhead::WorkBody(void* worker) {
  Worker* w = static_cast<Worker*>(worker);
  w->owner->Work(w->index, w->maker);
}

// A file released by the loop, to free: one this worker read, whose memory
// goes back to its own heap without taking the lock of another's; the
// oldest one once those waiting hold many levels, so that they stay few.
bool ReadAhead::FindFree(int self, Task& task) {
  if (finished_.empty()) return false;
  size_t pick = finished_.size();
  for (size_t i = 0; i < finished_.size(); ++i) {
    if (finished_[i]->reader == self) {
      pick = i;
      break;
    }
  }
  if (pick == finished_.size()) {
    if (levelsFinished_ < kLevelsFinished) return false;
    pick = 0;
  }
  AheadFile* file = finished_[pick];
  finished_.erase(finished_.begin() + static_cast<std::ptrdiff_t>(pick));
  levelsFinished_ -= file->levels;
  task = Task{file, Task::Kind::kFree, 0};
  return true;
}

// The earliest work: the next chunk of forms of a file read, else the
// reading of the next file listed while the levels read ahead leave room
// (the loop's file and the one after it are always read).
bool ReadAhead::FindTask(int self, Task& task) {
  if (FindFree(self, task)) return true;
  size_t index = 0;
  for (AheadFile* file : files_) {
    if (file->state == AheadFile::State::kPieces && file->nextPiece < file->pieces.size()) {
      task = Task{file, Task::Kind::kPiece, file->nextPiece++};
      ++file->busy;
      return true;
    }
    if (file->state == AheadFile::State::kRead && file->nextChunk < file->chunkCount) {
      const bool large = file->chunks[file->nextChunk].large;
      if (!large || largeBusy_ < kLargeAtOnce) {
        largeBusy_ += large ? 1 : 0;
        task = Task{file, Task::Kind::kForms, file->nextChunk++};
        ++file->busy;
        return true;
      }
    }
    if (file->state == AheadFile::State::kListed && (levelsAhead_ < kLevelsAhead || index <= 1)) {
      file->state = AheadFile::State::kReading;
      file->reader = self;
      task = Task{file, Task::Kind::kRead, 0};
      ++file->busy;
      return true;
    }
    ++index;
  }
  return false;
}

void ReadAhead::Work(int self, FormMaker& maker) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_.load(std::memory_order_relaxed)) {
    Task task;
    if (!FindTask(self, task)) {
      ++idle_;
      work_.wait(lock);
      --idle_;
      continue;
    }
    lock.unlock();
    if (task.kind == Task::Kind::kFree) {
      Free(task.file);
      lock.lock();
      continue;
    }
    AheadFile& file = *task.file;
    bool read = false;  // the file is read, now or by the last of its pieces
    if (task.kind == Task::Kind::kRead) {
      read = !Read(file);
    } else if (task.kind == Task::Kind::kPiece) {
      ReadPiece(file, task.chunk);
    } else {
      MakeChunk(maker, file, task.chunk);
    }
    lock.lock();
    --file.busy;
    if (task.kind == Task::Kind::kForms && file.chunks[task.chunk].large) {
      --largeBusy_;
      WakeWorkers(1);  // one may wait for room for another
    }
    if (task.kind == Task::Kind::kRead && !read) {
      file.state = AheadFile::State::kPieces;
      file.piecesLeft = static_cast<uint32_t>(file.pieces.size());
      WakeWorkers(file.piecesLeft);
      continue;
    }
    if (task.kind == Task::Kind::kPiece && --file.piecesLeft == 0) {
      // Out of kPieces before the pieces are joined (and cleared) unlocked:
      // no other worker looks at them from here.
      file.state = AheadFile::State::kJoining;
      ++file.busy;
      lock.unlock();
      JoinPieces(file);
      lock.lock();
      --file.busy;
      read = true;
    }
    if (read) {
      file.state = AheadFile::State::kRead;
      levelsAhead_ += file.levels;
      WakeWorkers(file.chunkCount);
    }
    // A loop waiting for one chunk is woken by that chunk only.
    const bool awaited = awaited_ == nullptr ||
                         (task.kind == Task::Kind::kForms && awaited_ == &file.chunks[task.chunk]);
    if (loopWaits_ && awaited) ready_.notify_all();
  }
}

std::unique_ptr<LevelPool> ReadAhead::TakePool() {
  std::unique_ptr<LevelPool> pool;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pools_.empty()) {
      pool = std::move(pools_.back());
      pools_.pop_back();
    }
  }
  if (!pool) pool = std::make_unique<LevelPool>();
  return pool;
}

bool ReadAhead::Read(AheadFile& file) {
  file.pool = TakePool();
  if (workers_.size() > 1 && PlanPieces(file)) return true;
  ReadWhole(file);
  MadeReady(file);
  return false;
}

// A large text file is cut right after empty lines near equal shares; an
// SLC file, or one whose solutions are kept, is read whole.
bool ReadAhead::PlanPieces(AheadFile& file) {
  // Only a regular file is opened twice (a pipe's bytes would go to the first open).
  int64_t regularSize = 0;
  if (setup_.formats.solutions || !platform::RegularFileSize(file.path.c_str(), &regularSize) ||
      regularSize < kCutBytes) {
    return false;
  }
  FileStream stream;
  if (!stream.Open(file.path.c_str(), OpenMode::kReadExisting).ok()) return false;
  stream.FixSize();
  const int64_t size = stream.GetSize();
  bool cut = size >= kCutBytes && !(setup_.formats.slc && StartsLikeSlc(stream));
  if (cut) {
    const int64_t most = 2 * static_cast<int64_t>(workers_.size());
    const int64_t count = size / kPieceBytes < most ? size / kPieceBytes : most;
    std::vector<FilePiece> plans = FindCuts(stream, size, static_cast<uint32_t>(count));
    cut = plans.size() > 1;
    file.pieces.resize(cut ? plans.size() : 0);
    for (size_t i = 0; i < file.pieces.size(); ++i) file.pieces[i].plan = plans[i];
  }
  stream.Close();
  return cut;
}

void ReadAhead::ReadWhole(AheadFile& file) {
  file.collection = std::make_unique<Collection>();
  Collection& collection = *file.collection;
  collection.pool = file.pool.get();
  collection.Reserve(kLevelSlots);
  file.readError = ReadCollection(collection, file.path.c_str(), setup_.formats);
}

void ReadAhead::ReadPiece(AheadFile& file, uint32_t i) {
  AheadFile::Piece& piece = file.pieces[i];
  // The first piece's collection becomes the file's: it takes the file's pool.
  if (i > 0) piece.pool = TakePool();
  piece.collection = std::make_unique<Collection>();
  piece.collection->pool = i == 0 ? file.pool.get() : piece.pool.get();
  piece.collection->Reserve(kLevelSlots);
  ReadCollectionPiece(*piece.collection, file.path.c_str(), setup_.formats, piece.plan);
}

// Joins the pieces read; where they cannot give what one reading gives,
// the file is read again in one pass.
void ReadAhead::JoinPieces(AheadFile& file) {
  std::vector<Collection*> collections;
  std::vector<FilePiece> plans;
  for (AheadFile::Piece& piece : file.pieces) {
    collections.push_back(piece.collection.get());
    plans.push_back(piece.plan);
  }
  const bool joined = ::JoinPieces(collections.data(), plans.data(), plans.size(), setup_.formats);
  if (joined) file.collection = std::move(file.pieces[0].collection);
  std::vector<std::unique_ptr<LevelPool>> freed;
  for (AheadFile::Piece& piece : file.pieces) {
    piece.collection.reset();
    if (piece.pool) freed.push_back(std::move(piece.pool));
  }
  file.pieces.clear();
  if (!joined) ReadWhole(file);
  MadeReady(file);
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& pool : freed) pools_.push_back(std::move(pool));
}

void ReadAhead::MadeReady(AheadFile& file) {
  const Collection& collection = *file.collection;
  file.levels = collection.LevelCount();
  if (collection.binary || !setup_.makeForms) return;  // no level is searched, or no form made
  CutChunks(file);
}

void ReadAhead::CutChunks(AheadFile& file) {
  file.chunkOf.resize(file.levels);
  std::vector<uint32_t> ends;
  std::vector<bool> large;
  uint32_t begin = 0;
  uint64_t cells = 0;
  for (uint32_t i = 0; i < file.levels; ++i) {
    const Level* level = file.collection->LevelAt(i);
    if (level != nullptr && level->cells) {
      cells += static_cast<uint64_t>(level->width) * static_cast<uint64_t>(level->height);
    }
    file.chunkOf[i] = static_cast<uint32_t>(ends.size());
    if (i + 1 - begin == kChunkLevels || cells >= kChunkCells || i + 1 == file.levels) {
      ends.push_back(i + 1);
      large.push_back(cells >= kLargeChunkCells);
      begin = i + 1;
      cells = 0;
    }
  }
  file.chunkCount = static_cast<uint32_t>(ends.size());
  file.chunks.reset(new AheadFile::Chunk[file.chunkCount]);
  begin = 0;
  for (uint32_t c = 0; c < file.chunkCount; ++c) {
    file.chunks[c].begin = begin;
    file.chunks[c].end = ends[c];
    file.chunks[c].large = large[c];
    begin = ends[c];
  }
}

void ReadAhead::MakeChunk(FormMaker& maker, AheadFile& file, uint32_t chunk) {
  AheadFile::Chunk& c = file.chunks[chunk];
  c.forms.reset(new TurnForms[c.end - c.begin]);
  for (uint32_t i = c.begin; i < c.end; ++i) {
    const Level* level = file.collection->LevelAt(i);
    TurnForms& forms = c.forms[i - c.begin];
    if (level == nullptr) {
      forms.made = false;
      continue;
    }
    maker.Make(setup_.forms, *level, forms, c.bytes);
  }
  c.done.store(true, std::memory_order_release);
}

AheadFile* ReadAhead::Take(const std::string& path, const ReadFormats& formats) {
  if (off_) return nullptr;
  const ReadFormats& f = setup_.formats;
  const bool sameFormats = formats.plain == f.plain && formats.rle == f.rle &&
                           formats.slc == f.slc && formats.reports == f.reports &&
                           formats.solutions == f.solutions &&
                           formats.keepDrawings == f.keepDrawings;
  std::unique_lock<std::mutex> lock(mutex_);
  loopWaits_ = true;
  ready_.wait(lock, [&] { return !files_.empty() || listed_; });
  loopWaits_ = false;
  AheadFile* file = files_.empty() ? nullptr : files_.front();
  if (file == nullptr || file->path != path || !sameFormats) {
    // The walk went elsewhere than the listing (a folder changed meanwhile):
    // from here on the loop reads every file itself.
    off_ = true;
    lock.unlock();
    Stop();
    return nullptr;
  }
  loopWaits_ = true;
  ready_.wait(lock, [&] { return file->state == AheadFile::State::kRead; });
  loopWaits_ = false;
  file->taken = true;
  return file;
}

const TurnForms* ReadAhead::FormsOf(AheadFile& file, uint32_t i, const uint8_t** bytes) {
  if (i >= file.levels || file.chunks == nullptr) return nullptr;
  AheadFile::Chunk& c = file.chunks[file.chunkOf[i]];
  if (!c.done.load(std::memory_order_acquire)) {
    std::unique_lock<std::mutex> lock(mutex_);
    loopWaits_ = true;
    awaited_ = &c;
    ready_.wait(lock, [&] { return c.done.load(std::memory_order_acquire); });
    awaited_ = nullptr;
    loopWaits_ = false;
  }
  const TurnForms& forms = c.forms[i - c.begin];
  if (!forms.made) return nullptr;
  *bytes = c.bytes.data();
  return &forms;
}

const TurnForms* ReadAhead::PeekForms(const AheadFile& file, uint32_t i) const {
  if (i >= file.levels || file.chunks == nullptr) return nullptr;
  const AheadFile::Chunk& c = file.chunks[file.chunkOf[i]];
  if (!c.done.load(std::memory_order_acquire)) return nullptr;
  const TurnForms& forms = c.forms[i - c.begin];
  return forms.made ? &forms : nullptr;
}

namespace {

// Both ends of an object that may lie across two cache lines.
template <typename T>
void PrefetchObject(const T* p) {
  __builtin_prefetch(p);
  __builtin_prefetch(reinterpret_cast<const char*>(p) + sizeof(T) - 1);
}

}  // namespace

void ReadAhead::PrefetchLevel(const AheadFile& file, uint32_t i) const {
  if (i >= file.levels) return;
  const Level* level = file.collection->LevelAt(i);
  if (level != nullptr) PrefetchObject(level);
  if (file.chunks == nullptr) return;
  // A chunk's forms exist once its worker made them.
  const AheadFile::Chunk& c = file.chunks[file.chunkOf[i]];
  if (c.done.load(std::memory_order_acquire)) PrefetchObject(&c.forms[i - c.begin].main);
}

void ReadAhead::PrefetchFormBytes(const AheadFile& file, uint32_t i) const {
  const TurnForms* forms = PeekForms(file, i);
  if (forms == nullptr || forms->main.size <= 0) return;
  __builtin_prefetch(file.chunks[file.chunkOf[i]].bytes.data() + forms->main.byteOffset);
}

void ReadAhead::Release(AheadFile* file) {
  std::unique_lock<std::mutex> lock(mutex_);
  file->nextChunk = file->chunkCount;  // nothing more of it is handed out
  loopWaits_ = true;
  ready_.wait(lock, [&] { return file->busy == 0; });
  loopWaits_ = false;
  const bool capped = levelsAhead_ >= kLevelsAhead;
  files_.pop_front();
  levelsAhead_ -= file->levels;
  finished_.push_back(file);  // a worker frees it, where its memory came from
  levelsFinished_ += file->levels;
  if (ReleaseMadeWork(capped)) WakeWorkers(1);
  // The listing walk waits at kFilesAhead files: it is woken once a batch
  // of them is through, not for each one.
  if (files_.size() == kFilesAhead - kRoomBatch) room_.notify_all();
}

// Whether a release just gave the workers work that no task before it did:
// the reading the file now second in line may always have, reading at all
// when the levels read ahead were at their bound, or frees once many wait.
// (The worker that read the file frees it when it next looks for work.)
bool ReadAhead::ReleaseMadeWork(bool capped) const {
  if (levelsFinished_ >= kLevelsFinished) return true;
  for (size_t i = 0; i < files_.size() && i < 2; ++i) {
    if (files_[i]->state == AheadFile::State::kListed) return true;
  }
  if (!capped || levelsAhead_ >= kLevelsAhead) return false;
  for (const AheadFile* f : files_) {
    if (f->state == AheadFile::State::kListed) return true;
  }
  return false;
}

void ReadAhead::Free(AheadFile* file) {
  file->collection.reset();  // its levels go back to its pool
  std::unique_ptr<LevelPool> pool = std::move(file->pool);
  delete file;
  if (!pool) return;
  std::lock_guard<std::mutex> lock(mutex_);
  pools_.push_back(std::move(pool));
}
