/*
 * Runs a stored body on a pthread; after Join the same object can be started again.
 */
#include "platform/thread.h"

bool Thread::Start(void (*body)(void*), void* arg) {
  if (running_) return false;
  // Stored before pthread_create, since Enter may read them at once.
  body_ = body;
  arg_ = arg;
  running_ = pthread_create(&thread_, nullptr, &Thread::Enter, this) == 0;
  return running_;
}

void Thread::Join() {
  if (!running_) return;
  pthread_join(thread_, nullptr);
  running_ = false;
}

void* Thread::Enter(void* self) {
  Thread* t = static_cast<Thread*>(self);
  t->body_(t->arg_);
  return nullptr;
}
