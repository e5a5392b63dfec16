// The analysis' settings and the scratch state it works in.
//
// Thread safety: an Analysis is the scratch of one thread at a time. Separate
// Analysis objects share nothing, so analyses run side by side each in its
// own (the identity workers and the read-ahead do).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/analysis_mode.h"
#include "analysis/id_buffers.h"
#include "analysis/line_runs.h"
#include "analysis/playfield.h"

struct LevelDump;
struct ReductionTrace;

// The dead-end fill's candidate lists, each in rising cell order.
struct DeadEndQueues {
  std::vector<int32_t> pass;                 // this pass's cells whose counter was three
  std::vector<int32_t> right;                // made dead ends right of a fill
  std::vector<int32_t> below;                // below one
  std::vector<int32_t> left;                 // left of one, for the next pass
  std::vector<int32_t> above;                // above one, for the next pass
  std::vector<int32_t>* manSteps = nullptr;  // when set: the man's steps out of dead ends
};

// Buffers of the orientation choice, kept from level to level.
struct OrientationBuffers {
  std::vector<uint8_t> classes;
  LineRuns rowRuns;
  LineRuns columnRuns;
  std::vector<uint8_t> bestCode;
  std::vector<uint8_t> candidateCode;
};

// Everything one analysis at a time works in: the playfield and the scratch
// buffers of every step, grown as levels need and kept, so a run allocates
// them about once. Analyses with their own object may run side by side.
struct Analysis {
  Playfield playfield;
  // Row masks of the outside fill (rows of at most 64 cells).
  std::vector<uint64_t> openRows;
  std::vector<uint64_t> reachedRows;
  std::vector<uint64_t> boxRows;
  // Dead ends: wall counters and the cells whose counters reached three.
  // The counters and the dead boxes' blocking map live in the playfield's
  // lent grid while one is lent; these hold them otherwise.
  std::vector<uint8_t> wallCounts;
  DeadEndQueues deadEndQueues;
  std::vector<uint8_t> blockingMap;
  OrientationBuffers orientation;
  // The normal form's working copy and the fill grid it lends the playfield.
  std::vector<uint8_t> workBuffer;
  std::unique_ptr<uint8_t[]> spareGrid;
  size_t spareGridSize = 0;
  IdBuffers ids;  // the level codes
  // Where the form being built keeps its dumps and its trace (null: none
  // asked for), and the cells before a traced step. Set for one call.
  std::vector<LevelDump>* dumps = nullptr;
  ReductionTrace* trace = nullptr;
  std::vector<uint8_t> traceBefore;
  // Where the form being built writes its cells' classes (null: not asked
  // for). Set for one call.
  std::vector<uint8_t>* formClasses = nullptr;
};
