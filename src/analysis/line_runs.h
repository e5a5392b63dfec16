// The runs of a class grid's lines (rows or columns), their run codes and
// the symbol counts of every reading, built in one pass per direction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/run_codes.h"

// Symbols of a reading of the lines, counted line by line as the lines are
// completed: all runs taken alone (LineRuns::symbols) plus `correction`,
// made where a line's run that is read first (entry) continues the run
// pending from the lines before.
struct SymbolCount {
  int32_t correction = 0;
  int32_t pendingClass = -1;
  int32_t pendingLength = 0;
  int32_t pendingSymbols = 0;  // of the pending run, as counted so far

  // Adds a completed line: the run read first (entry) and the run read last
  // (exit), with their symbols taken alone; oneRun when they are the same run.
  void Add(int32_t entryClass, int32_t entryLength, int32_t entrySymbols, int32_t exitClass,
           int32_t exitLength, int32_t exitSymbols, bool oneRun);
};

// One line (row or column) of the grid: its runs of equal classes are
// runClass[begin, end), run i starting at cell runStart[i]; runStart[end]
// is the line length.
struct GridLine {
  int32_t begin;
  int32_t end;
};

// The runs of every line of one reading direction (rows, or columns), in
// slots reused from level to level.
struct LineRuns {
  std::vector<uint8_t> runClass;
  std::vector<int32_t> runStart;
  std::vector<uint64_t> runCode;  // RunCode of every run but the last of a line
  std::vector<GridLine> lines;
  int32_t symbols = 0;  // of all runs taken alone
  // The lines in order, each read forwards and each read backwards. Reading
  // the lines the other way round as well gives the reversed sequence of
  // runs, so the same counts.
  SymbolCount forward;
  SymbolCount backward;

  int32_t Length(int32_t run) const { return runStart[run + 1] - runStart[run]; }
};

template <typename T>
void GrowTo(std::vector<T>& v, size_t size) {
  if (v.size() < size) v.resize(size);
}

// Splits the lines of a class grid into runs: line l starts at
// grid + l * lineStep, its cells cellStep apart.
void BuildRuns(LineRuns& t, const uint8_t* grid, int32_t lineCount, int32_t lineLength,
               int32_t lineStep, int32_t cellStep);
// BuildRuns for the rows of a rows x columns class grid with 8 bytes of
// slack after it.
void BuildRowRuns(LineRuns& t, const uint8_t* grid, int32_t rows, int32_t columns);
// BuildRuns for the columns of a rows x columns class grid of at most 64
// columns (and 8 bytes of slack); column c keeps its runs from slot
// c * (rows + 1).
void BuildColumnRuns(LineRuns& t, const uint8_t* grid, int32_t rows, int32_t columns);
