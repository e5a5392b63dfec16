// A joinable thread that reports a failed start as a value.
#pragma once

#include <pthread.h>

class Thread {
 public:
  Thread() = default;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread() { Join(); }

  // Runs body(arg) on a new thread; false when none could be started.
  bool Start(void (*body)(void*), void* arg);
  // Waits for the thread's end; nothing when none runs.
  void Join();

 private:
  static void* Enter(void* self);
  pthread_t thread_{};
  bool running_ = false;
  void (*body_)(void*) = nullptr;
  void* arg_ = nullptr;
};
