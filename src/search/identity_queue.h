// Levels waiting for their identities, in the order they came: a bounded
// ring whose jobs worker threads compute and render while the run goes on.
//
// Thread safety: the public members are for the owner's thread alone. A
// slot belongs to the owner until Push hands it over and again once Front
// sees it done; in between one worker writes it. The owner publishes the
// levels pushed and reads the done marks without a lock; the workers take
// them in batches under mutex_, so that no lock is taken per level. Each
// worker has its own Analysis.
#pragma once

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "platform/thread.h"
#include "search/level_findings.h"
#include "search/level_identity.h"

// A level of the ring: its findings, the job of its findings.identity, and
// its line once rendered; or a line of the report that came between levels.
struct PendingLevel {
  bool isLine = false;   // else a level
  bool toError = false;  // the line goes to standard error
  std::string line;
  LevelFindings findings;
  IdJob job;
  // Or the identity made ahead, its rows copied in madeRows (from 0): the
  // worker expands it into findings.identity.
  bool expand = false;
  MadeIdentity made;
  std::vector<uint8_t> madeRows;
  // Or its line's head and body made ahead: the owner composes the line
  // from them (ready: nothing left to do).
  bool fromPieces = false;
  bool ready = false;
  bool compute = false;  // the job is to be computed (set by Push)
  // The job is done and the line rendered (set by its worker, with release).
  std::atomic<bool> done{false};
};

// Owned by one thread (the report's); only the workers it starts share it.
class IdentityQueue {
 public:
  // Up to `threads` workers (1 or less, or none could start: computed inline
  // by Push), started by the first Push, and room for `capacity` levels;
  // each level's line is rendered by renderer once its identity is done.
  IdentityQueue(int threads, size_t capacity, const LevelRenderer& renderer);
  IdentityQueue(const IdentityQueue&) = delete;
  IdentityQueue& operator=(const IdentityQueue&) = delete;
  ~IdentityQueue();  // stops and joins the workers

  bool Full() const { return pushed_ - front_ == slots_.size(); }
  bool Empty() const { return pushed_ == front_; }
  // The slot of the next level, to be filled (not while Full()).
  PendingLevel& Back() {
    assert(!Full());
    std::unique_ptr<PendingLevel>& slot = slots_[pushed_ % slots_.size()];
    if (!slot) slot.reset(new PendingLevel);
    return *slot;
  }
  // Hands the Back() level (or line) over; the level's identity is computed
  // when compute is set, or expanded when its slot's expand is set, then its
  // line rendered (none for a ready level). The identity of a level of
  // more than kLargeJobCells cells is computed here, in the owner's thread,
  // so that no more than one analysis grows to such a size.
  void Push(bool compute);
  // The oldest level once its identity is done, waiting for it when wait is
  // set; null when the ring is empty, or when not done and not waiting.
  PendingLevel* Front(bool wait);
  // Hands the Front() level back; a large level's copies are given back too.
  void Pop();
  int Workers() const { return static_cast<int>(workers_.size()); }

 private:
  struct Worker {
    IdentityQueue* queue = nullptr;
    Analysis analysis;  // its own buffers
    Thread thread;
  };
  void StartWorkers();
  static void WorkerBody(void* worker);
  void Complete(Analysis& analysis, PendingLevel& p, bool compute) const;
  void Work(Analysis& analysis);

  const LevelRenderer& renderer_;
  int threads_;           // workers asked for
  bool started_ = false;  // StartWorkers ran
  // Made when first filled: a run whose lines seldom wait makes few.
  std::vector<std::unique_ptr<PendingLevel>> slots_;
  uint64_t front_ = 0;   // levels handed back by Front/Pop
  uint64_t pushed_ = 0;  // levels pushed (the next Back() is this one)
  Analysis inline_;      // for the inline case
  std::vector<std::unique_ptr<Worker>> workers_;
  std::mutex mutex_;
  std::condition_variable work_;       // a job or the stop for the workers
  std::condition_variable done_;       // a job done, for the owner
  std::atomic<uint64_t> queued_{0};    // levels handed to the workers (stored by the owner)
  std::atomic<uint64_t> taken_{0};     // levels the workers took (changed under mutex_)
  std::atomic<int> idle_{0};           // workers waiting for a job (changed under mutex_)
  std::atomic<bool> ownerWaiting_{0};  // the owner waits in Front (set under mutex_)
  bool stop_ = false;                  // under mutex_
};
