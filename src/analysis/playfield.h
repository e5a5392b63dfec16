// The single working record of the level analysis and its flood fills.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/cells.h"
#include "collection/level.h"

// Grid copy, work list and fill state shared by the analysis operations;
// they run one after another and never nest.
struct Playfield {
  int32_t width = 0;
  int32_t cellCount = 0;
  std::unique_ptr<uint8_t[]> grid;  // null between operations
  std::vector<int32_t> workList;    // kept for the whole run
  int32_t writeStep = 0;            // +1 or -1
  int32_t passCounter = 0;
  int32_t target = -1;
  c_SokobanLevel* currentLevel = nullptr;

  // Resizes workList to cellCount entries (kept ones stay, new ones 0).
  void SizeWorkList();
};

extern Playfield playfield;

// True when index lies inside the border ring of a grid of that width and
// cell count (its four neighbours are then cells of the grid).
bool IsInteriorCell(int32_t index, int32_t width, int32_t cellCount);

// Stores n at the next free slot, which only advances when n is enterable
// (no branch on the cell). The free slot never holds an unread entry of the
// current frontier: both frontiers always fit in the list together.
inline void QueueIfOpen(uint8_t* grid, int32_t* list, int32_t n, int32_t& pos, int32_t step) {
  const uint8_t code = grid[n];
  const bool open = (code & BlockMask) == 0;
  grid[n] = open ? CellVisited : code;
  list[pos] = n;
  pos += open ? step : 0;
}

// Queues the enterable neighbours of workList[position]; true when a
// neighbour is playfield.target.
bool VisitStep(int32_t position, int32_t& writePos);

// The two-frontier pass scheme from one start cell, with a visit step.
using VisitFn = bool (*)(int32_t position, int32_t& writePos);
// Runs the passes over an existing first frontier of `count` entries at the
// front of workList; onPass (may be null) is called before every downward
// pass and again right after it. Returns true when a visit step returned true.
bool RunPasses(int32_t count, VisitFn visit, void (*onPass)());
// Marks start visited and runs the passes with VisitStep.
bool RunFill(int32_t start);

// Shortest walk of the man from start to target, boxes blocking; 0 when
// start == target; -1 when blocked, unreachable or the level has no cells.
int32_t WalkDistance(const c_SokobanLevel& level, int32_t start, int32_t target);

// Turns every interior cell of `cells` the man cannot reach (boxes not
// blocking) into CellExtraWall. REQUIRES: playfield width, cellCount,
// target (-1), grid and workList set up. True when closedTest is set and
// the man's area touches the interior ring (not closed).
bool FillOutside(int32_t manPos, uint8_t* cells, bool closedTest);

// The open cells left by the last FillOutside when it worked on rows of at
// most 64 cells: one mask per row, bit c for column c; null otherwise. Only
// valid while the grid, playfield width and cellCount stay as that fill left
// them; owned by this module.
const uint64_t* OpenRowsAfterFill();
// The same for the cells with a box bit (the border's too).
const uint64_t* BoxRowsAfterFill();

// Whether the interior ring holds a cell FillOutside would count as reached
// when every open interior cell is reachable from the man (as after a fill
// and then only dead ends filled): an open ring cell, or a wall-like one
// coded like the fill mark.
bool OpenRingCell(const uint8_t* cells, int32_t width, int32_t height);
