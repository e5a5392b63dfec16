// Files read, and the normal forms of their levels made, ahead of the level
// loop on worker threads, in the order the run's walk will ask for them: a
// walk of the same paths that only lists files runs on a thread of its own
// (the run's walk takes its folder searches as it made them),
// the workers read several files at once (a large text file in pieces cut
// at level boundaries, joined once all are read) and make the forms of their
// levels in chunks (a small file's by its reader); the loop takes each file,
// then each level's forms, in order, and reads a file itself when no worker
// has begun it by the time the loop needs it.
//
// Thread safety: the public members are for the one thread that runs the
// level loop. The listing walk, the workers and the loop share the files
// under one mutex, taken per group of files and per chunk of levels, never
// per level.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/walk.h"
#include "collection/collection_reader.h"
#include "collection/level.h"
#include "collection/read_formats.h"
#include "platform/thread.h"
#include "search/turn_forms.h"

struct ReadAheadSetup {
  std::vector<std::string> paths;  // walked in this order
  size_t folderPaths = 0;          // the first ones, walked as the folder pass
  ReadFormats formats;
  bool makeForms = true;  // false: files are read ahead, forms left to the loop
  FormSettings forms;
  // The export file, which the walk passes over.
  bool exportKnown = false;
  uint64_t exportDevice = 0;
  uint64_t exportInode = 0;
  // The --html page, which it passes over too.
  bool pageKnown = false;
  uint64_t pageDevice = 0;
  uint64_t pageInode = 0;
  int workers = 2;
};

// A file read ahead: what the reader gave, and its levels' forms.
struct AheadFile {
  ~AheadFile() { collection.reset(); }  // its levels go back to pool first

  std::string path;
  std::unique_ptr<Collection> collection;
  int readError = 0;

 private:
  friend class ReadAhead;
  struct Chunk {
    std::atomic<bool> done{false};
    uint32_t begin = 0;  // its levels: [begin, end)
    uint32_t end = 0;
    bool large = false;                  // of kLargeChunkCells cells or more
    std::vector<uint8_t> bytes;          // the forms' encodings and the identities' rows
    std::unique_ptr<TurnForms[]> forms;  // of its levels, made by the chunk's worker
  };
  // A piece of a file read in pieces; its pool outlives its collection.
  struct Piece {
    FilePiece plan;
    std::unique_ptr<LevelPool> pool;
    std::unique_ptr<Collection> collection;
  };
  enum class State { kListed, kReading, kPieces, kJoining, kRead };
  State state = State::kListed;
  bool taken = false;
  uint64_t order = 0;       // its place in the walk: 0 for the first file listed
  int64_t listedSize = -1;  // its size when listed, when known
  // Claimed in a batch (kReading), whether its worker or the loop began to
  // read it: whoever sets it first reads it.
  std::atomic<bool> started{false};
  uint32_t levels = 0;
  uint32_t chunkCount = 0;
  uint32_t nextChunk = 0;  // the next chunk to hand to a worker
  uint32_t busy = 0;       // chunks or reading being worked on
  int reader = -1;         // the worker that read it (its memory came from there)
  std::unique_ptr<Chunk[]> chunks;
  std::vector<uint32_t> chunkOf;  // the chunk of each level
  std::vector<Piece> pieces;      // while it is read in pieces
  uint32_t nextPiece = 0;         // the next piece to hand to a worker
  uint32_t piecesLeft = 0;        // pieces not read yet
  std::unique_ptr<LevelPool> pool;
};

class ReadAhead : public ListingSource {
 public:
  // Starts the listing walk and up to setup.workers workers; null when no
  // worker (or no listing thread) could start.
  static std::unique_ptr<ReadAhead> Start(ReadAheadSetup setup);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead() override;  // stops and joins every thread

  // Ends the read-ahead without waiting for it: the workers free what is
  // left of the files and pools, side by side, then end; the destructor
  // waits for them. Take gives nothing after it.
  void Finish();

  // The next file of the walk, once read, when it is path and read in
  // formats; null when the walk went elsewhere (the read-ahead then stops
  // and the loop reads every later file itself). Release it when done.
  AheadFile* Take(const std::string& path, const ReadFormats& formats);
  // The forms of level i of a taken file, waiting for them, with the store
  // of their bytes; null when none were made for it.
  const TurnForms* FormsOf(AheadFile& file, uint32_t i, const uint8_t** bytes);
  // The forms of level i when they are made already (no wait); else null.
  const TurnForms* PeekForms(const AheadFile& file, uint32_t i) const;
  // Start loading into the cache, without waiting: level i of a taken file
  // and the record of its forms; the encoded bytes of its forms and the
  // pieces of its report line, once made.
  // Both were written on other cores, so the loop's first look misses.
  void PrefetchLevel(const AheadFile& file, uint32_t i) const;
  void PrefetchFormBytes(const AheadFile& file, uint32_t i) const;
  // Ends a taken file (its levels go back to a pool of the read-ahead).
  void Release(AheadFile* file);
  // The listing walk's next folder search, waiting for it (see ListingSource).
  bool TakeListing(const std::string& pattern, WalkListing& out) override;
  // What the forms were made under; false when none are made.
  bool MakesForms() const { return setup_.makeForms; }
  const FormSettings& Forms() const { return setup_.forms; }

  // A chunk holds at most this many levels, and ends after a level that
  // takes it to this many cells: a large level is made beside the next
  // ones, not before them on the same worker.
  static constexpr uint32_t kChunkLevels = 32;
  static constexpr uint64_t kChunkCells = 1 << 16;
  // Chunks of this many cells or more are made at most kLargeAtOnce at a
  // time: each takes the memory of its cells several times over.
  static constexpr uint64_t kLargeChunkCells = 1 << 20;
  static constexpr int kLargeAtOnce = 4;

 private:
  explicit ReadAhead(ReadAheadSetup setup);
  struct Worker {
    ReadAhead* owner = nullptr;
    int index = 0;
    FormMaker maker;
    std::vector<AheadFile*> batch;                  // the files claimed for reading (kRead)
    std::vector<AheadFile*> stolen;                 // those of them the loop took up
    std::vector<AheadFile*> read;                   // those read, not in the line as read yet
    std::vector<AheadFile*> frees;                  // the released files to free (kFree)
    std::vector<std::unique_ptr<LevelPool>> pools;  // of the files freed
    Thread thread;
  };
  struct Task {
    enum class Kind { kRead, kPiece, kForms, kFree };
    AheadFile* file = nullptr;  // kPiece and kForms; the worker's lists for the others
    Kind kind = Kind::kRead;
    uint32_t chunk = 0;  // of file: the piece for kPiece, the chunk for kForms
  };
  class Lister;
  static void ListBody(void* self);
  static void WorkBody(void* worker);
  void List();
  void Work(Worker& w);
  bool FindTask(Worker& w, Task& task);  // under mutex_
  bool FindFrees(Worker& w);             // under mutex_
  // Claims the listed files from files_[index] on for w (under mutex_).
  void ClaimBatch(Worker& w, size_t index);
  // Reads w's batch, taking mutex_ (lock) once for each file it read and
  // once to give back the files it left (a large one ends it).
  void ReadBatch(Worker& w, std::unique_lock<std::mutex>& lock);
  void Publish(AheadFile& file, bool pieces);  // a file read or planned, under mutex_
  void Grab();                                 // takes mutex_
  void ReadFront(std::unique_lock<std::mutex>& lock, bool claimed);
  void HandBack();                // released_, under mutex_
  void Working(AheadFile& file);  // into working_, in order, under mutex_
  void FreeAll(Worker& w);        // w's frees, unlocked; their pools left in w.pools
  void Drain(Worker& w, std::unique_lock<std::mutex>& lock);  // once stopped
  // Reads the file, or plans its pieces (true) when it is large enough.
  bool Read(AheadFile& file);
  bool PlanPieces(AheadFile& file);
  void ReadWhole(AheadFile& file);
  void ReadPiece(AheadFile& file, uint32_t piece);
  void JoinPieces(AheadFile& file);  // once every piece is read
  void MadeReady(AheadFile& file);   // the forms' room, once the file is read
  std::unique_ptr<LevelPool> TakePool();
  static void CutChunks(AheadFile& file);  // the chunks of a file read
  void MakeChunk(FormMaker& maker, AheadFile& file, uint32_t chunk);
  void MakeSmall(FormMaker& maker, AheadFile& file);  // every chunk, when they are few
  void Listed(std::vector<AheadFile*>& group);        // into the line, in order; group ends empty
  void WakeForListed();                               // under mutex_
  void WakeReader();  // a worker to read, when the loop may need it; under mutex_
  void PutListing(const WalkListing& listing);
  static int64_t BatchBytes(const AheadFile& file);  // what it counts for in a batch
  void Stop();
  void WakeWorkers(uint32_t tasks);  // under mutex_
  // Wakes the loop when it waits for file (read, or none of it busy) or
  // for chunk (null: none); under mutex_.
  void WakeLoop(const AheadFile& file, const AheadFile::Chunk* chunk);
  bool ReleaseMadeWork(bool capped) const;  // under mutex_

  ReadAheadSetup setup_;
  IdentityHelpers helpers_;  // for the makers' huge levels
  // The level records of every pool below: freed after all of them.
  LevelSlabs slabs_;
  // Touched by the starting thread only (the workers may run while it
  // grows): they go by setup_.workers.
  std::vector<std::unique_ptr<Worker>> workers_;
  Thread lister_;
  std::mutex mutex_;
  std::condition_variable work_;      // a task or the stop (workers)
  std::condition_variable room_;      // room for another file (the listing walk)
  std::condition_variable ready_;     // a file read or a chunk done (the loop)
  std::deque<AheadFile*> files_;      // in walk order, owned; the front may be taken
  std::deque<WalkListing> listings_;  // searches of the listing walk, not taken yet
  uint64_t front_ = 0;                // the order of files_.front()
  uint64_t nextListed_ = 0;           // no file of files_ before this order is kListed
  // The files read that have pieces or chunks to hand out, in walk order.
  std::vector<AheadFile*> working_;
  // Released by the loop, to be freed: by the worker that read each (index).
  std::vector<std::vector<AheadFile*>> finished_;
  uint64_t levelsFinished_ = 0;                    // the levels of finished_
  std::vector<std::unique_ptr<LevelPool>> pools_;  // free level pools
  uint64_t levelsAhead_ = 0;                       // levels of files read and not released
  bool listed_ = false;                            // the listing walk ended
  bool loopWaits_ = false;
  // What the loop waits for: a file (read, or none of it busy), a chunk;
  // both null: a file listed or the listing's end.
  const AheadFile* awaitedFile_ = nullptr;
  const AheadFile::Chunk* awaited_ = nullptr;
  size_t unclaimed_ = 0;        // files of files_ listed, not claimed by a worker
  int64_t unclaimedBytes_ = 0;  // their BatchBytes
  int readers_ = 0;             // workers reading a batch
  size_t readInLine_ = 0;       // files of files_ read
  int idle_ = 0;                // workers waiting for a task
  int largeBusy_ = 0;           // large chunks being made
  std::atomic<bool> stop_{false};
  bool listerWaits_ = false;         // for room
  size_t outside_ = 0;               // files off files_ with the loop, not handed back
  std::atomic<size_t> ahead_{0};     // files_.size() + outside_, for the listing walk's groups
  std::atomic<uint64_t> loopAt_{0};  // front_ as the loop last took files
  bool off_ = false;                 // the walk went elsewhere: Take gives nothing more (loop only)
  bool listingsOff_ = false;         // the same for TakeListing (loop only)
  // The loop's own: files read, taken off files_ in order, and files it
  // released, to hand back.
  std::deque<AheadFile*> grabbed_;
  std::vector<AheadFile*> released_;
  uint64_t releasedLevels_ = 0;
};
