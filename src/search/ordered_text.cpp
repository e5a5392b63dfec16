/*
 * Renders items on several threads in waves, at most one batch per worker. The threads draw batch
 * numbers from a shared atomic counter and fill separate strings; once the helpers are joined, the
 * calling thread emits the strings in order.
 */
#include "search/ordered_text.h"

#include <atomic>
#include <memory>
#include <vector>

#include "platform/thread.h"

namespace {

constexpr size_t kBatchItems = 128;  // items of one batch
constexpr int kMaxThreads = 16;

// One wave: batches first .. first + batches.size() - 1 of the items.
struct Wave {
  const std::function<void(size_t, std::string&)>* render;
  size_t count;  // items in all
  size_t first;  // the wave's first batch
  std::vector<std::string> batches;
  std::atomic<size_t> next{0};  // the wave's next batch to take
};

void RenderBatches(void* arg) {
  Wave& w = *static_cast<Wave*>(arg);
  // The atomic increment gives a batch to one thread only, so the strings need no lock.
  for (size_t b = w.next++; b < w.batches.size(); b = w.next++) {
    const size_t from = (w.first + b) * kBatchItems;
    // The last batch may be short: 5000 items make 40 batches, the last holding 4992 to 4999.
    const size_t to = from + kBatchItems < w.count ? from + kBatchItems : w.count;
    std::string& out = w.batches[b];
    for (size_t i = from; i < to; ++i) (*w.render)(i, out);
  }
}

}  // namespace

void RenderInOrder(size_t count, int threads,
                   const std::function<void(size_t, std::string&)>& render,
                   const std::function<void(std::string&)>& emit) {
  const size_t workers = threads < 1 ? 1 : (threads > kMaxThreads ? kMaxThreads : threads);
  const size_t batches = (count + kBatchItems - 1) / kBatchItems;
  Wave w;
  w.render = &render;
  w.count = count;
  for (size_t first = 0; first < batches; first += workers) {
    w.first = first;
    w.batches.assign(first + workers < batches ? workers : batches - first, std::string());
    w.next = 0;
    std::unique_ptr<Thread[]> helpers(new Thread[workers - 1]);
    for (size_t t = 0; t + 1 < workers && t + 1 < w.batches.size(); ++t) {
      // A failed start loses no work: the counter leaves the remaining batches to the running
      // threads and this one.
      if (!helpers[t].Start(&RenderBatches, &w)) break;
    }
    RenderBatches(&w);
    // Joined before emitting, because helpers write into w.batches.
    for (size_t t = 0; t + 1 < workers; ++t) helpers[t].Join();
    for (std::string& text : w.batches) emit(text);
  }
}
