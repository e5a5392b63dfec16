// One line of progress on a terminal, drawn over itself in place: shown once
// a run has lasted a second, redrawn at most five times a second, erased
// before any other output through a ReportOut that knows it, and at the end.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

class ProgressLine {
 public:
  // delay: how long the run lasts before the line is first shown.
  explicit ProgressLine(FILE* terminal,
                        std::chrono::milliseconds delay = std::chrono::milliseconds(1000))
      : terminal_(terminal), start_(Clock::now()), next_(start_ + delay) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() { Erase(); }

  // True when a (re)draw is due: once the delay is over, then every 200 ms.
  bool Due();
  // Draws text (one line, no line feed) over what the line showed.
  void Show(const std::string& text);
  // Clears the line when it shows something; the cursor ends at its start.
  void Erase();
  double Seconds() const;

 private:
  using Clock = std::chrono::steady_clock;
  FILE* terminal_;
  Clock::time_point start_;
  Clock::time_point next_;
  bool shown_ = false;
};
