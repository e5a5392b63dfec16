// The mode the analysis still reads from one process-wide record until it
// takes it as a parameter: the entry copies checkMode, cleanDump and
// normDump here from the run's settings whenever they change.
#pragma once

struct RunSettings {
  char checkMode = 0;  // 'E', 'T', 'i' or 0
  char cleanDump = 0;  // 'd', 'D' or 0
  char normDump = 0;   // 'n', 'N' or 0

  // Every field back to its default.
  void Reset() { *this = RunSettings{}; }
};

extern RunSettings runSettings;
