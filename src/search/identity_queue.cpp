#include "search/identity_queue.h"

#include <cassert>
#include <utility>

namespace {

// Jobs queued before an idle worker is woken: fewer wake-ups (system calls).
// The owner wakes them all whenever it has to wait.
constexpr uint64_t kWakeBatch = 16;
// Levels a worker takes at once: one lock per batch, not per level.
constexpr uint64_t kTakeBatch = 16;

// Levels of more cells than this (far beyond any drawn by hand) are
// identified by the owner, and their copies are not kept in the ring: every
// worker's analysis would otherwise grow to the largest level it met.
constexpr size_t kLargeJobCells = size_t{1} << 20;

bool IsLarge(const IdJob& job) {
  return job.cells.size() > kLargeJobCells || job.form.size() > kLargeJobCells;
}

}  // namespace

IdentityQueue::IdentityQueue(int threads, size_t capacity, const LevelRenderer& renderer)
    : renderer_(renderer), slots_(capacity > 0 ? capacity : 1) {
  for (int t = 0; threads > 1 && t < threads; ++t) {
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
  PendingLevel& p = Back();
  ++pushed_;
  if (workers_.empty()) {
    Complete(inline_, p, compute);
    p.done.store(true, std::memory_order_relaxed);
    return;
  }
  if (compute && !p.isLine && IsLarge(p.job)) {
    // Not handed over yet: no worker looks at it.
    ComputeIdentity(inline_, p.job, p.findings.identity);
    compute = false;
  }
  p.compute = compute;
  // A worker passes over it even without a job: it may not be reused before.
  p.done.store(false, std::memory_order_relaxed);
  queued_.store(pushed_, std::memory_order_release);  // the slot is the worker's from here
  if (idle_.load(std::memory_order_relaxed) == 0) return;
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wake = idle_.load(std::memory_order_relaxed) > 0 && pushed_ - taken_ >= kWakeBatch;
  }
  if (wake) work_.notify_one();
}

PendingLevel* IdentityQueue::Front(bool wait) {
  if (Empty()) return nullptr;
  PendingLevel& p = slots_[front_ % slots_.size()];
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
  PendingLevel& p = slots_[front_ % slots_.size()];
  if (IsLarge(p.job)) p.job = IdJob();
  ++front_;
}

void IdentityQueue::Complete(Analysis& analysis, PendingLevel& p, bool compute) const {
  if (p.isLine) return;
  if (compute) ComputeIdentity(analysis, p.job, p.findings.identity);
  renderer_.RenderLevel(p.findings, p.line);
}

void IdentityQueue::WorkerBody(void* worker) {
  Worker* w = static_cast<Worker*>(worker);
  w->queue->Work(w->analysis);
}

void IdentityQueue::Work(Analysis& analysis) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    idle_.fetch_add(1, std::memory_order_relaxed);
    work_.wait(lock, [this] { return stop_ || taken_ < queued_.load(std::memory_order_acquire); });
    idle_.fetch_sub(1, std::memory_order_relaxed);
    if (stop_) return;
    const uint64_t queued = queued_.load(std::memory_order_acquire);
    const uint64_t first = taken_;
    const uint64_t end = queued - first < kTakeBatch ? queued : first + kTakeBatch;
    taken_ = end;
    lock.unlock();
    // The owner leaves a pushed level alone until it is done.
    for (uint64_t k = first; k < end; ++k) {
      PendingLevel& p = slots_[k % slots_.size()];
      Complete(analysis, p, p.compute);
      p.done.store(true, std::memory_order_release);
    }
    lock.lock();
    if (ownerWaiting_.load(std::memory_order_relaxed)) done_.notify_one();
  }
}
