/*
 * Shares out an index range through one atomic counter: the caller and its helper threads each
 * take the next chunk until none is left, so a slow chunk holds up only its own worker. The body
 * may run on several threads at once.
 */
#include "search/parallel_for.h"

#include <atomic>
#include <memory>
#include <vector>

#include "platform/thread.h"

namespace {

constexpr size_t kChunk = 16;  // indexes a worker takes at once

struct SharedLoop {
  const std::function<void(int, size_t)>* body;
  size_t count;
  std::atomic<size_t> next{0};
};

struct WorkerArg {
  SharedLoop* loop;
  int worker;
};

void RunShare(SharedLoop& loop, int worker) {
  for (;;) {
    // With count 40 the chunks start at 0, 16 and 32, the last one ending at 40.
    const size_t from = loop.next.fetch_add(kChunk);
    if (from >= loop.count) return;
    const size_t to = from + kChunk < loop.count ? from + kChunk : loop.count;
    for (size_t i = from; i < to; ++i) (*loop.body)(worker, i);
  }
}

void WorkerBody(void* p) {
  WorkerArg* arg = static_cast<WorkerArg*>(p);
  RunShare(*arg->loop, arg->worker);
}

}  // namespace

void ParallelFor(int jobs, size_t count, const std::function<void(int, size_t)>& body) {
  SharedLoop loop;
  loop.body = &body;
  loop.count = count;
  const size_t chunks = (count + kChunk - 1) / kChunk;
  const int helpers = jobs <= 1 ? 0 : static_cast<int>(chunks < size_t(jobs) ? chunks : jobs) - 1;
  // Sized in full beforehand, so the addresses handed to threads stay valid. A count of 0 makes
  // helpers -1.
  std::vector<WorkerArg> args(helpers > 0 ? helpers : 0);
  std::vector<std::unique_ptr<Thread>> threads;
  for (int w = 0; w < helpers; ++w) {
    args[w] = WorkerArg{&loop, w + 1};
    auto thread = std::make_unique<Thread>();
    if (!thread->Start(&WorkerBody, &args[w])) break;  // the others share the work
    threads.push_back(std::move(thread));
  }
  RunShare(loop, 0);
  for (auto& t : threads) t->Join();
}
