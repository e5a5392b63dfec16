#include "search/identity_queue.h"

#include <cassert>
#include <utility>

namespace {

// Levels queued before the owner wakes a worker when all of them sleep:
// fewer wake-ups (system calls) on the owner's thread. A worker that takes a
// batch and sees another one waiting wakes a peer itself, and the owner
// wakes them all whenever it has to wait.
constexpr uint64_t kWakeBatch = 64;
// Levels a worker takes at once: one lock per batch, not per level.
constexpr uint64_t kTakeBatch = 16;

// Levels of more cells than this (far beyond any drawn by hand) are
// identified by the owner, and their copies are not kept in the ring: every
// worker's analysis would otherwise grow to the largest level it met.
constexpr size_t kLargeJobCells = size_t{1} << 20;

bool IsLarge(const IdJob& job) {
  return job.cells.size() > kLargeJobCells || job.form.size() > kLargeJobCells;
}

// Gives back the copies of a large level once it leaves the ring.
void ReleaseLarge(PendingLevel& p) {
  if (IsLarge(p.job)) p.job = IdJob();
  if (p.madeRows.capacity() > kLargeJobCells) std::vector<uint8_t>().swap(p.madeRows);
}

}  // namespace

IdentityQueue::IdentityQueue(int threads, size_t capacity, const LevelRenderer& renderer)
    : renderer_(renderer), threads_(threads), slots_(capacity > 0 ? capacity : 1) {}

// A run whose levels all come with their lines made needs no worker: none
// starts before a level that does.
void IdentityQueue::StartWorkers() {
  started_ = true;
  for (int t = 0; threads_ > 1 && t < threads_; ++t) {
    std::unique_ptr<Worker> w(new Worker);
    w->queue = this;
    if (!w->thread.Start(&IdentityQueue::WorkerBody, w.get())) break;  // the started ones do
    workers_.push_back(std::move(w));
  }
}

IdentityQueue::~IdentityQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (auto& w : workers_) w->thread.Join();
}

void IdentityQueue::Push(bool compute) {
  if (!started_) StartWorkers();
  PendingLevel& p = Back();
  ++pushed_;
  if (workers_.empty()) {
    Complete(inline_, p, compute);
    p.done.store(true, std::memory_order_relaxed);
    return;
  }
  if (compute && !p.isLine && IsLarge(p.job)) {
    // Not handed over yet: no worker looks at it. Its copy goes before
    // the line is rendered.
    ComputeIdentity(inline_, p.job, p.findings.identity);
    p.job = IdJob();
    compute = false;
  }
  p.compute = compute;
  // A worker passes over it even without a job: it may not be reused before.
  p.done.store(false, std::memory_order_relaxed);
  // The slot is the workers' from here. Sequentially consistent with the
  // workers' count of the idle ones: either a worker going to sleep sees the
  // level, or the owner sees it asleep.
  queued_.store(pushed_);
  const int idle = idle_.load();
  if (idle == 0) return;
  // While one is awake it takes the level (and wakes a peer for more),
  // unless the levels waiting pile up behind a long one.
  const uint64_t waiting = pushed_ - taken_.load(std::memory_order_relaxed);
  if (waiting < (idle == static_cast<int>(workers_.size()) ? kWakeBatch : 4 * kWakeBatch)) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wake = idle_.load(std::memory_order_relaxed) > 0 &&
           pushed_ - taken_.load(std::memory_order_relaxed) >= kWakeBatch;
  }
  if (wake) work_.notify_one();
}

PendingLevel* IdentityQueue::Front(bool wait) {
  if (Empty()) return nullptr;
  PendingLevel& p = *slots_[front_ % slots_.size()];
  if (workers_.empty() || p.done.load(std::memory_order_acquire)) return &p;
  if (!wait) return nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  if (idle_.load(std::memory_order_relaxed) > 0) work_.notify_all();
  ownerWaiting_.store(true, std::memory_order_relaxed);
  done_.wait(lock, [&p] { return p.done.load(std::memory_order_acquire); });
  ownerWaiting_.store(false, std::memory_order_relaxed);
  return &p;
}

void IdentityQueue::Pop() {
  assert(!Empty());
  PendingLevel& p = *slots_[front_ % slots_.size()];
  ReleaseLarge(p);
  ++front_;
}

void IdentityQueue::Complete(Analysis& analysis, PendingLevel& p, bool compute) const {
  if (p.isLine || p.ready) return;
  if (compute) ComputeIdentity(analysis, p.job, p.findings.identity);
  if (p.expand) ExpandIdentity(p.made, p.madeRows.data(), p.findings.identity);
  if (workers_.empty() && IsLarge(p.job)) p.job = IdJob();  // its copy goes before the line
  renderer_.RenderLevel(p.findings, p.line);
}

void IdentityQueue::WorkerBody(void* worker) {
  Worker* w = static_cast<Worker*>(worker);
  w->queue->Work(w->analysis);
}

void IdentityQueue::Work(Analysis& analysis) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    idle_.fetch_add(1);
    work_.wait(lock,
               [this] { return stop_ || taken_.load(std::memory_order_relaxed) < queued_.load(); });
    idle_.fetch_sub(1);
    if (stop_) return;
    const uint64_t queued = queued_.load();
    const uint64_t first = taken_.load(std::memory_order_relaxed);
    const uint64_t end = queued - first < kTakeBatch ? queued : first + kTakeBatch;
    taken_.store(end, std::memory_order_relaxed);
    const bool wakePeer = queued - end >= kTakeBatch && idle_.load(std::memory_order_relaxed) > 0;
    lock.unlock();
    if (wakePeer) work_.notify_one();
    // The owner leaves a pushed level alone until it is done.
    for (uint64_t k = first; k < end; ++k) {
      PendingLevel& p = *slots_[k % slots_.size()];
      Complete(analysis, p, p.compute);
      p.done.store(true, std::memory_order_release);
    }
    lock.lock();
    if (ownerWaiting_.load(std::memory_order_relaxed)) done_.notify_one();
  }
}
