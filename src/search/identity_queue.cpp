#include "search/identity_queue.h"

#include <cassert>
#include <utility>

namespace {

// Jobs queued before an idle worker is woken: fewer wake-ups (system calls).
// The owner wakes them all whenever it has to wait.
constexpr uint64_t kWakeBatch = 16;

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
    p.done = true;
    return;
  }
  if (compute && !p.isLine && IsLarge(p.job)) {
    // Not handed over yet: no worker looks at it. Its copy goes before
    // the line is rendered.
    ComputeIdentity(inline_, p.job, p.findings.identity);
    p.job = IdJob();
    compute = false;
  }
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    p.compute = compute;
    p.done = false;  // a worker passes over it even without a job: it may not be reused before
    queued_ = pushed_;
    wake = idle_ > 0 && queued_ - taken_ >= kWakeBatch;
  }
  if (wake) work_.notify_one();
}

PendingLevel* IdentityQueue::Front(bool wait) {
  if (Empty()) return nullptr;
  PendingLevel& p = slots_[front_ % slots_.size()];
  if (workers_.empty()) return &p;
  std::unique_lock<std::mutex> lock(mutex_);
  if (p.done) return &p;
  if (!wait) return nullptr;
  if (idle_ > 0) work_.notify_all();
  ownerWaiting_ = true;
  done_.wait(lock, [&p] { return p.done; });
  ownerWaiting_ = false;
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
    ++idle_;
    work_.wait(lock, [this] { return stop_ || taken_ < queued_; });
    --idle_;
    if (stop_) return;
    PendingLevel& p = slots_[taken_++ % slots_.size()];
    const bool compute = p.compute;
    lock.unlock();
    // The owner leaves a pushed level alone until it is done.
    Complete(analysis, p, compute);
    lock.lock();
    p.done = true;
    if (ownerWaiting_) done_.notify_one();
  }
}
