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
// Folder searches of the listing walk kept at most for the run's walk (a
// tree of empty folders holds no file to stop the listing walk), and the
// searches taken before the listing walk, once there, is woken.
constexpr size_t kListingsAhead = 1024;
constexpr size_t kListingBatch = 64;
// Levels of released files waiting for the workers that read them to free
// them, at most: past that any worker frees the oldest.
constexpr uint64_t kLevelsFinished = 1 << 13;
// Room for the levels of most files at once: the list grows by a tenth.
constexpr uint32_t kLevelSlots = 256;
// A text file this large is read in pieces of at least kPieceBytes, two
// for each worker at most, so that the workers share it.
constexpr int64_t kCutBytes = int64_t{4} << 20;
constexpr int64_t kPieceBytes = int64_t{1} << 20;
// A worker claims at most this many listed files at once (one after another
// in line, shared out among itself and the idle workers) and stops after
// reading this many bytes of them, giving back the rest: one tiny file after
// another costs no lock, wake and sleep each.
constexpr size_t kBatchFiles = 16;
constexpr int64_t kBatchBytes = int64_t{1} << 18;
// The bytes a file of unknown size counts for in a batch.
constexpr int64_t kUnknownBytes = kBatchBytes / 4;
// A file of at most this many chunks has its forms made by its reader, right
// after the reading: they are little work, not worth a task and a wake each.
constexpr uint32_t kSmallChunks = 4;
// Another worker is woken when the files listed and not claimed make more
// than a batch for each worker reading and the one woken: below that the
// readers keep up, and the loop reads the file it needs itself when none
// has taken it up.
// Files read ahead of the loop (in the line or with it), or levels, past
// which no more workers are woken to read.
constexpr size_t kReadyFiles = 64;
constexpr uint64_t kReadyLevels = 4096;
// A file read this near the front of the line goes to it at once.
constexpr uint64_t kSoonFiles = 16;
// The listing walk hands files to the line in groups of this many, and one
// by one while fewer are ahead of the loop.
constexpr size_t kListGroup = 32;
// The loop gives released files back under one lock once this many, or
// files of this many levels, are released (and whenever it takes more).
constexpr size_t kHandBackFiles = 16;
constexpr uint64_t kHandBackLevels = 1024;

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
    name_ = data.name;
    size_ = data.size;
    return (s.exportKnown && data.device == s.exportDevice && data.inode == s.exportInode) ||
           (s.pageKnown && data.device == s.pageDevice && data.inode == s.pageInode);
  }
  // The walk looks at an entry (Skips) right before it reads it, at the
  // path of its folder and its name: the size found there is the file's.
  void OnFile(const std::string& path) override {
    const bool same = path.size() >= name_.size() &&
                      path.compare(path.size() - name_.size(), name_.size(), name_) == 0;
    auto* file = new AheadFile;
    file->path = path;
    file->listedSize = same ? size_ : -1;
    group_.push_back(file);
    // Files go to the line in groups, one by one only while few are ahead
    // of the loop (it or a worker may wait for the next).
    if (group_.size() >= kListGroup || owner_.ahead_.load(std::memory_order_relaxed) < kListGroup) {
      Flush();
    }
  }
  void Flush() { owner_.Listed(group_); }
  // The files listed before a folder search go to the line before it: the
  // run's walk takes them first, and the listing walk may wait for room
  // for searches.
  void OnListing(const WalkListing& listing) override {
    Flush();
    owner_.PutListing(listing);
  }

 private:
  ReadAhead& owner_;
  std::string name_;  // of the entry last looked at
  int64_t size_ = -1;
  std::vector<AheadFile*> group_;  // listed, not in the line yet
};

// A huge level's identities may take the threads of all workers but one
// beside their own (the other workers are seldom all busy with one).
ReadAhead::ReadAhead(ReadAheadSetup setup)
    : setup_(std::move(setup)), helpers_(setup_.workers > 1 ? setup_.workers - 1 : 0) {
  finished_.resize(static_cast<size_t>(setup_.workers > 0 ? setup_.workers : 0));
}

std::unique_ptr<ReadAhead> ReadAhead::Start(ReadAheadSetup setup) {
  std::unique_ptr<ReadAhead> ahead(new ReadAhead(std::move(setup)));
  // The listing walk first: it finds the first files while the workers start.
  if (!ahead->lister_.Start(&ReadAhead::ListBody, ahead.get())) return nullptr;
  for (int i = 0; i < ahead->setup_.workers; ++i) {
    auto worker = std::make_unique<Worker>();
    worker->owner = ahead.get();
    worker->index = i;
    worker->maker.ShareHelpers(&ahead->helpers_);
    if (!worker->thread.Start(&ReadAhead::WorkBody, worker.get())) break;
    ahead->workers_.push_back(std::move(worker));
  }
  if (ahead->workers_.empty()) return nullptr;  // the destructor stops the listing walk
  return ahead;
}

ReadAhead::~ReadAhead() {
  Stop();
  lister_.Join();
  for (auto& worker : workers_) worker->thread.Join();
  for (AheadFile* file : files_) delete file;
  for (auto& files : finished_) {
    for (AheadFile* file : files) delete file;
  }
  for (AheadFile* file : grabbed_) delete file;
  for (AheadFile* file : released_) delete file;
}

void ReadAhead::Finish() {
  if (!off_) {
    std::lock_guard<std::mutex> lock(mutex_);
    HandBack();  // the files the loop still holds go to their readers (a busy one stays)
  }
  off_ = true;
  Stop();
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
  lister.Flush();
  std::lock_guard<std::mutex> lock(mutex_);
  listed_ = true;
  ready_.notify_all();
  // No file comes after these: the idle workers share them at once.
  WakeWorkers(static_cast<uint32_t>(unclaimed_));
}

void ReadAhead::Listed(std::vector<AheadFile*>& group) {
  std::unique_lock<std::mutex> lock(mutex_);
  size_t pushed = 0;
  while (pushed < group.size()) {
    listerWaits_ = true;
    room_.wait(lock, [&] {
      return stop_.load(std::memory_order_relaxed) || files_.size() + outside_ < kFilesAhead;
    });
    listerWaits_ = false;
    if (stop_.load(std::memory_order_relaxed)) break;
    for (; pushed < group.size() && files_.size() + outside_ < kFilesAhead; ++pushed) {
      AheadFile* file = group[pushed];
      file->order = front_ + files_.size();
      files_.push_back(file);
      ++unclaimed_;
      unclaimedBytes_ += BatchBytes(*file);
    }
    ahead_.store(files_.size() + outside_, std::memory_order_relaxed);
    WakeForListed();
  }
  for (size_t i = pushed; i < group.size(); ++i) delete group[i];
  group.clear();
}

void ReadAhead::WakeReader() {
  if (idle_ == 0 || unclaimed_ == 0) return;
  if (levelsAhead_ >= kLevelsAhead && files_.size() > 2) return;  // none may be read
  // The loop has enough read ahead of it: more readers would only contend.
  if (readInLine_ + outside_ >= kReadyFiles || levelsAhead_ >= kReadyLevels) return;
  const auto batches = static_cast<size_t>(readers_ + 1);
  if (unclaimed_ > kBatchFiles * batches ||
      unclaimedBytes_ > kBatchBytes * static_cast<int64_t>(batches)) {
    work_.notify_one();
  }
}

void ReadAhead::WakeForListed() {
  WakeReader();
  if (loopWaits_ && awaitedFile_ == nullptr && awaited_ == nullptr) ready_.notify_all();
}

void ReadAhead::PutListing(const WalkListing& listing) {
  WalkListing copy = listing;
  std::unique_lock<std::mutex> lock(mutex_);
  listerWaits_ = true;
  room_.wait(lock, [&] {
    return stop_.load(std::memory_order_relaxed) || listings_.size() < kListingsAhead;
  });
  listerWaits_ = false;
  if (stop_.load(std::memory_order_relaxed)) return;
  listings_.push_back(std::move(copy));
  if (loopWaits_ && awaitedFile_ == nullptr && awaited_ == nullptr) ready_.notify_all();
}

bool ReadAhead::TakeListing(const std::string& pattern, WalkListing& out) {
  if (listingsOff_) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  loopWaits_ = true;
  ready_.wait(
      lock, [&] { return !listings_.empty() || listed_ || stop_.load(std::memory_order_relaxed); });
  loopWaits_ = false;
  if (listings_.empty() || listings_.front().pattern != pattern) {
    // The walk went elsewhere (a folder changed meanwhile), or the listing
    // walk stopped: from here on the run's walk searches itself.
    listingsOff_ = true;
    return false;
  }
  out = std::move(listings_.front());
  listings_.pop_front();
  if (listerWaits_ && listings_.size() == kListingsAhead - kListingBatch) room_.notify_all();
  return true;
}

void ReadAhead::WorkBody(void* worker) {
  Worker* w = static_cast<Worker*>(worker);
  w->owner->Work(*w);
}

void ReadAhead::WakeLoop(const AheadFile& file, const AheadFile::Chunk* chunk) {
  if (!loopWaits_) return;
  if (awaitedFile_ == &file || (chunk != nullptr && awaited_ == chunk)) ready_.notify_all();
}

// The released files to free: those this worker read, whose memory goes
// back to its own heap without taking the lock of another's; once those
// waiting hold many levels, those of the worker with the most waiting, so
// that they stay few.
bool ReadAhead::FindFrees(Worker& w) {
  std::vector<AheadFile*>* mine = &finished_[static_cast<size_t>(w.index)];
  if (mine->empty() && levelsFinished_ >= kLevelsFinished) {
    for (auto& files : finished_) {
      if (files.size() > mine->size()) mine = &files;
    }
  }
  if (mine->empty()) return false;
  w.frees.swap(*mine);
  mine->clear();
  for (const AheadFile* file : w.frees) levelsFinished_ -= file->levels;
  return true;
}

// The earliest work: the next piece of a file read in pieces, the next
// chunk of forms of a file read (files in line before any listed one), else
// the reading of the next files listed while the levels read ahead leave
// room (the loop's file and the one after it are always read).
bool ReadAhead::FindTask(Worker& w, Task& task) {
  if (FindFrees(w)) {
    task = Task{nullptr, Task::Kind::kFree, 0};
    return true;
  }
  size_t kept = 0;
  bool found = false;
  for (AheadFile* file : working_) {
    if (!found && file->state == AheadFile::State::kPieces) {
      task = Task{file, Task::Kind::kPiece, file->nextPiece++};
      ++file->busy;
      found = true;
    } else if (!found && file->nextChunk < file->chunkCount) {
      const bool large = file->chunks[file->nextChunk].large;
      if (!large || largeBusy_ < kLargeAtOnce) {
        largeBusy_ += large ? 1 : 0;
        task = Task{file, Task::Kind::kForms, file->nextChunk++};
        ++file->busy;
        found = true;
      }
    }
    // A file stays while it has more to hand out.
    const bool more = file->state == AheadFile::State::kPieces
                          ? file->nextPiece < file->pieces.size()
                          : file->nextChunk < file->chunkCount;
    if (more) working_[kept++] = file;
  }
  working_.resize(kept);
  if (found) return true;
  for (size_t i = nextListed_ - front_; i < files_.size(); ++i) {
    const AheadFile* file = files_[i];
    if (file->state != AheadFile::State::kListed) continue;
    nextListed_ = file->order;
    if (levelsAhead_ >= kLevelsAhead && i > 1) return false;
    ClaimBatch(w, i);
    task = Task{nullptr, Task::Kind::kRead, 0};
    return true;
  }
  nextListed_ = front_ + files_.size();
  return false;
}

int64_t ReadAhead::BatchBytes(const AheadFile& file) {
  return file.listedSize >= 0 ? file.listedSize : kUnknownBytes;
}

// The listed files from index on, one after another, up to a batch, each
// with a free pool when there is one.
void ReadAhead::ClaimBatch(Worker& w, size_t index) {
  w.batch.clear();
  int64_t bytes = 0;
  for (size_t i = index; i < files_.size() && w.batch.size() < kBatchFiles; ++i) {
    AheadFile* file = files_[i];
    if (file->state != AheadFile::State::kListed) break;
    if (!w.batch.empty() && bytes + BatchBytes(*file) > kBatchBytes) break;
    if (!w.batch.empty() && levelsAhead_ >= kLevelsAhead && i > 1) break;
    file->state = AheadFile::State::kReading;
    file->reader = w.index;
    ++file->busy;
    --unclaimed_;
    unclaimedBytes_ -= BatchBytes(*file);
    bytes += BatchBytes(*file);
    if (!pools_.empty()) {
      file->pool = std::move(pools_.back());
      pools_.pop_back();
    }
    w.batch.push_back(file);
    nextListed_ = file->order + 1;
  }
  ++readers_;
}

void ReadAhead::ReadBatch(Worker& w, std::unique_lock<std::mutex>& lock) {
  size_t done = 0;
  int64_t bytes = 0;
  while (done < w.batch.size() && (done == 0 || bytes < kBatchBytes) &&
         !stop_.load(std::memory_order_relaxed)) {
    AheadFile& file = *w.batch[done++];
    if (file.started.exchange(true)) {  // the loop took it up
      w.stolen.push_back(&file);
      continue;
    }
    const bool pieces = Read(file);
    if (!pieces) {
      bytes += file.collection->size;
      MakeSmall(w.maker, file);
    }
    // The files read go to the line at the batch's end, or at once when
    // there is work in them for others or the loop is near: a worker taken
    // off its core then holds back none that the loop may need soon.
    w.read.push_back(&file);
    if (pieces || file.nextChunk < file.chunkCount ||
        file.order < loopAt_.load(std::memory_order_seq_cst) + kSoonFiles) {
      lock.lock();
      for (AheadFile* f : w.read) Publish(*f, pieces && f == &file);
      w.read.clear();
      lock.unlock();
    }
    if (pieces) break;  // its pieces are read by every worker, this one too
  }
  lock.lock();
  for (AheadFile* f : w.read) Publish(*f, false);
  w.read.clear();
  // The files the loop took up are this batch's no more (the loop gives
  // them back once none is busy); those not come to go back to the line.
  for (AheadFile* file : w.stolen) --file->busy;
  for (size_t i = done; i < w.batch.size(); ++i) {
    AheadFile& file = *w.batch[i];
    --file.busy;
    if (file.started.exchange(true)) continue;  // the loop took it up
    file.started.store(false, std::memory_order_relaxed);
    file.state = AheadFile::State::kListed;
    file.reader = -1;
    ++unclaimed_;
    unclaimedBytes_ += BatchBytes(file);
    if (file.pool) pools_.push_back(std::move(file.pool));
    if (file.order < nextListed_) nextListed_ = file.order;
  }
  w.batch.clear();
  w.stolen.clear();
  --readers_;
}

void ReadAhead::Publish(AheadFile& file, bool pieces) {
  --file.busy;
  if (pieces) {
    file.state = AheadFile::State::kPieces;
    file.piecesLeft = static_cast<uint32_t>(file.pieces.size());
    Working(file);
    WakeWorkers(file.piecesLeft);
    return;
  }
  file.state = AheadFile::State::kRead;
  ++readInLine_;
  levelsAhead_ += file.levels;
  if (file.nextChunk < file.chunkCount) {
    Working(file);
    WakeWorkers(file.chunkCount - file.nextChunk);
  }
  WakeLoop(file, nullptr);
}

void ReadAhead::Working(AheadFile& file) {
  auto at = working_.end();
  while (at != working_.begin() && (*(at - 1))->order > file.order) --at;
  if (at == working_.begin() || *(at - 1) != &file) working_.insert(at, &file);
}

void ReadAhead::Work(Worker& w) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_.load(std::memory_order_relaxed)) {
    Task task;
    if (!FindTask(w, task)) {
      ++idle_;
      work_.wait(lock);
      --idle_;
      continue;
    }
    lock.unlock();
    if (task.kind == Task::Kind::kFree) {
      FreeAll(w);
      lock.lock();
      for (auto& pool : w.pools) pools_.push_back(std::move(pool));
      w.pools.clear();
      continue;
    }
    if (task.kind == Task::Kind::kRead) {
      ReadBatch(w, lock);
      continue;
    }
    AheadFile& file = *task.file;
    if (task.kind == Task::Kind::kPiece) {
      ReadPiece(file, task.chunk);
    } else {
      MakeChunk(w.maker, file, task.chunk);
    }
    lock.lock();
    --file.busy;
    const AheadFile::Chunk* chunk = nullptr;
    if (task.kind == Task::Kind::kForms) {
      chunk = &file.chunks[task.chunk];
      if (chunk->large) {
        --largeBusy_;
        WakeWorkers(1);  // one may wait for room for another
      }
    }
    if (task.kind == Task::Kind::kPiece && --file.piecesLeft == 0) {
      // Out of kPieces before the pieces are joined (and cleared) unlocked:
      // no other worker looks at them from here.
      file.state = AheadFile::State::kJoining;
      ++file.busy;  // Publish takes it off again
      lock.unlock();
      JoinPieces(file);
      lock.lock();
      Publish(file, false);
      continue;
    }
    WakeLoop(file, chunk);
  }
  Drain(w, lock);
}

// Once stopped, the released files and the pools kept are freed by all
// workers at once (each first the files it read), not one by one by the
// thread that joins them.
void ReadAhead::Drain(Worker& w, std::unique_lock<std::mutex>& lock) {
  for (;;) {
    std::vector<AheadFile*>* pick = &finished_[static_cast<size_t>(w.index)];
    for (size_t i = 0; pick->empty() && i < finished_.size(); ++i) pick = &finished_[i];
    if (!pick->empty()) {
      w.frees.swap(*pick);
      pick->clear();
      for (const AheadFile* file : w.frees) levelsFinished_ -= file->levels;
    } else if (!pools_.empty()) {
      w.pools.push_back(std::move(pools_.back()));
      pools_.pop_back();
    } else {
      return;
    }
    lock.unlock();
    FreeAll(w);
    w.pools.clear();
    lock.lock();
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
  if (!pool) pool = std::make_unique<LevelPool>(&slabs_);
  return pool;
}

bool ReadAhead::Read(AheadFile& file) {
  if (!file.pool) file.pool = std::make_unique<LevelPool>(&slabs_);
  if (setup_.workers > 1 && PlanPieces(file)) return true;
  ReadWhole(file);
  MadeReady(file);
  return false;
}

// A large text file is cut right after empty lines near equal shares; an
// SLC file, or one whose solutions are kept, is read whole.
bool ReadAhead::PlanPieces(AheadFile& file) {
  // Only a regular file is opened twice (a pipe's bytes would go to the first open).
  int64_t regularSize = 0;
  if (setup_.formats.solutions || (file.listedSize >= 0 && file.listedSize < kCutBytes) ||
      !platform::RegularFileSize(file.path.c_str(), &regularSize) || regularSize < kCutBytes) {
    return false;
  }
  FileStream stream;
  if (!stream.Open(file.path.c_str(), OpenMode::kReadExisting).ok()) return false;
  stream.FixSize();
  const int64_t size = stream.GetSize();
  bool cut = size >= kCutBytes && !(setup_.formats.slc && StartsLikeSlc(stream));
  if (cut) {
    const int64_t most = 2 * static_cast<int64_t>(setup_.workers);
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

void ReadAhead::MakeSmall(FormMaker& maker, AheadFile& file) {
  if (file.chunkCount > kSmallChunks) return;
  for (uint32_t c = 0; c < file.chunkCount; ++c) {
    if (file.chunks[c].large) return;
  }
  for (uint32_t c = 0; c < file.chunkCount; ++c) MakeChunk(maker, file, c);
  file.nextChunk = file.chunkCount;  // no chunk is left to hand out
}

AheadFile* ReadAhead::Take(const std::string& path, const ReadFormats& formats) {
  if (off_) return nullptr;
  const ReadFormats& f = setup_.formats;
  const bool sameFormats = formats.plain == f.plain && formats.rle == f.rle &&
                           formats.slc == f.slc && formats.reports == f.reports &&
                           formats.solutions == f.solutions &&
                           formats.keepDrawings == f.keepDrawings;
  if (grabbed_.empty()) Grab();
  AheadFile* file = grabbed_.empty() ? nullptr : grabbed_.front();
  if (file == nullptr || file->path != path || !sameFormats) {
    // The walk went elsewhere than the listing (a folder changed meanwhile):
    // from here on the loop reads every file itself.
    off_ = true;
    Stop();
    return nullptr;
  }
  grabbed_.pop_front();
  file->taken = true;
  return file;
}

// Under one lock: the files released go back, then the files read at the
// front of the line come to the loop, all of them, waiting for the first
// (read by the loop itself when no worker has taken it up).
void ReadAhead::Grab() {
  std::unique_lock<std::mutex> lock(mutex_);
  HandBack();
  loopWaits_ = true;
  ready_.wait(lock, [&] { return !files_.empty() || listed_; });
  loopWaits_ = false;
  if (files_.empty()) return;
  AheadFile* file = files_.front();
  if (file->state == AheadFile::State::kListed) {
    ReadFront(lock, false);
  } else if (file->state == AheadFile::State::kReading && !file->started.exchange(true)) {
    ReadFront(lock, true);  // claimed in a batch whose worker has not come to it
  }
  loopWaits_ = true;
  awaitedFile_ = file;
  ready_.wait(lock, [&] { return file->state == AheadFile::State::kRead; });
  awaitedFile_ = nullptr;
  loopWaits_ = false;
  while (!files_.empty() && files_.front()->state == AheadFile::State::kRead) {
    grabbed_.push_back(files_.front());
    files_.pop_front();
    --readInLine_;
    ++front_;
    ++outside_;
  }
  if (nextListed_ < front_) nextListed_ = front_;
  loopAt_.store(front_, std::memory_order_seq_cst);
  // The file now first in line may wait for a worker.
  if (!files_.empty() && files_.front()->state == AheadFile::State::kListed) WakeWorkers(1);
}

// The loop reads the file first in line, which no worker took up or began
// (claimed): the forms of a file of one chunk are left to the search, more
// chunks to the workers.
void ReadAhead::ReadFront(std::unique_lock<std::mutex>& lock, bool claimed) {
  AheadFile& file = *files_.front();
  if (!claimed) {
    file.state = AheadFile::State::kReading;
    file.started.store(true, std::memory_order_relaxed);
    file.reader = 0;  // the first worker frees it
    ++file.busy;
    --unclaimed_;
    unclaimedBytes_ -= BatchBytes(file);
    if (nextListed_ == file.order) ++nextListed_;
    if (!pools_.empty()) {
      file.pool = std::move(pools_.back());
      pools_.pop_back();
    }
  }
  if (claimed) ++file.busy;  // the batch's stays until its worker sees it taken
  lock.unlock();
  const bool pieces = Read(file);
  if (!pieces && file.chunkCount == 1) {
    file.chunks.reset();
    file.chunkCount = 0;
    file.chunkOf.clear();
  }
  lock.lock();
  Publish(file, pieces);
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
  const uint8_t* bytes = file.chunks[file.chunkOf[i]].bytes.data();
  __builtin_prefetch(bytes + forms->main.byteOffset);
  if (!forms->line.made) return;
  // The report reads the pieces of the level's line whole: every cache
  // line of them (the first pages of a long one; the rest streams).
  constexpr uintptr_t kLine = 64;
  const size_t size = std::min<size_t>(size_t{forms->line.headSize} + forms->line.bodySize, 4096);
  const uintptr_t begin = reinterpret_cast<uintptr_t>(bytes + forms->line.offset);
  for (uintptr_t at = begin & ~(kLine - 1); at < begin + size; at += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(at));
  }
}

void ReadAhead::Release(AheadFile* file) {
  released_.push_back(file);
  releasedLevels_ += file->levels;
  if (released_.size() >= kHandBackFiles || releasedLevels_ >= kHandBackLevels) {
    std::lock_guard<std::mutex> lock(mutex_);
    HandBack();
  }
}

// A file still busy (a chunk's worker not through, a batch's worker not
// come to it) stays for the next time.
void ReadAhead::HandBack() {
  if (released_.empty()) return;
  const bool capped = levelsAhead_ >= kLevelsAhead;
  size_t kept = 0;
  releasedLevels_ = 0;
  for (AheadFile* file : released_) {
    file->nextChunk = file->chunkCount;  // nothing more of it is handed out
    if (file->busy > 0) {
      released_[kept++] = file;
      releasedLevels_ += file->levels;
      continue;
    }
    for (size_t i = 0; i < working_.size(); ++i) {
      if (working_[i] == file) {
        working_.erase(working_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    levelsAhead_ -= file->levels;
    // A worker frees it, where its memory came from.
    finished_[static_cast<size_t>(file->reader)].push_back(file);
    levelsFinished_ += file->levels;
  }
  outside_ -= released_.size() - kept;
  released_.resize(kept);
  ahead_.store(files_.size() + outside_, std::memory_order_relaxed);
  if (ReleaseMadeWork(capped)) {
    WakeWorkers(1);
  } else {
    WakeReader();
  }
  // The listing walk waits at kFilesAhead files: it is woken once a batch
  // of them is through, not for each one.
  if (listerWaits_ && files_.size() + outside_ <= kFilesAhead - kRoomBatch) room_.notify_all();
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

void ReadAhead::FreeAll(Worker& w) {
  for (AheadFile* file : w.frees) {
    file->collection.reset();  // its levels go back to its pool
    if (file->pool) w.pools.push_back(std::move(file->pool));
    delete file;
  }
  w.frees.clear();
}
