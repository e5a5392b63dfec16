#include "analysis/dead_boxes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/byte_lanes.h"
#include "analysis/grid_fill.h"
#include "analysis/playfield.h"
#include "collection/cells.h"

namespace {

__attribute__((noinline)) int32_t* GrowCandidates(std::vector<int32_t>& candidates, size_t need) {
  candidates.resize(std::max({need, candidates.size() * 2, kFillRingSlots}));
  return candidates.data();
}

// The candidate list with room for `more` after the `found` ones: it grows
// with the candidates, not with the grid.
inline int32_t* RoomFor(std::vector<int32_t>& candidates, int32_t found, int32_t more) {
  const size_t need = static_cast<size_t>(found) + static_cast<size_t>(more);
  return candidates.size() >= need ? candidates.data() : GrowCandidates(candidates, need);
}

// Wall-like on the left or right, and above or below, in grid g.
bool WalledBothWays(const uint8_t* g, int32_t i, int32_t width) {
  return (IsWallLike(g[i - 1]) || IsWallLike(g[i + 1])) &&
         (IsWallLike(g[i - width]) || IsWallLike(g[i + width]));
}

// One box of the scan at interior cell i: a corner box becomes a wall at
// once (+1), a box that may be frozen goes to the work list.
inline int32_t ScanBox(uint8_t* cells, int32_t i, int32_t width, int32_t* list, int32_t& found) {
  const bool walledAcross = IsWallLike(cells[i - 1]) || IsWallLike(cells[i + 1]);
  const bool walledAlong = IsWallLike(cells[i - width]) || IsWallLike(cells[i + width]);
  if (walledAcross && walledAlong) {
    cells[i] = kCellExtraWall;
    return 1;
  }
  const bool boxedAcross = HasBox(cells[i - 1]) || HasBox(cells[i + 1]);
  const bool boxedAlong = HasBox(cells[i - width]) || HasBox(cells[i + width]);
  if ((walledAcross && boxedAlong) || (walledAlong && boxedAcross) || (boxedAcross && boxedAlong)) {
    list[found++] = i;
  }
  return 0;
}

// Wall-like and box cells of a row of at most 64 cells as bits (the grid
// ends at end).
__attribute__((always_inline)) inline void WallAndBoxBits(const uint8_t* row, int32_t width,
                                                          const uint8_t* end, uint64_t& walls,
                                                          uint64_t& boxes) {
  GridRowBitsTwice(row, width, kWallMask, kCellBox, end, &walls, &boxes);
}

// ScanBoxes for rows of 3 to 64 cells, a row at a time on bit masks. The
// cell-by-cell scan sees, at a box, the row above and the cell to the left
// as the scan left them and the rest as they were; so a box becomes a wall
// when walled along and walled across, the left neighbour counting as a
// wall when it became one: a run of such boxes from a walled one.
// rowBits(r, walls, boxes) gives the wall-like and box cells of row r as the
// cells were before the scan.
template <typename RowBitsOf>
int32_t ScanBoxRowsWith(uint8_t* cells, int32_t width, int32_t height,
                        std::vector<int32_t>& candidates, int32_t& found, RowBitsOf rowBits) {
  const uint64_t interior = (~uint64_t{0} >> (64 - (width - 2))) << 1;
  int32_t converted = 0;
  uint64_t wallsAbove = 0, boxesAbove = 0, walls = 0, boxes = 0;
  rowBits(0, wallsAbove, boxesAbove);
  rowBits(1, walls, boxes);
  for (int32_t r = 1; r <= height - 2; ++r) {
    uint64_t wallsBelow = 0, boxesBelow = 0;
    rowBits(r + 1, wallsBelow, boxesBelow);
    const uint64_t scanned = boxes & interior;
    if (scanned != 0) {
      int32_t* list = RoomFor(candidates, found, width);
      const uint64_t along = wallsAbove | wallsBelow;
      const uint64_t walledBoxes = scanned & along;
      const uint64_t seeds = walledBoxes & ((walls << 1) | (walls >> 1));
      const uint64_t made = (walledBoxes & ~(walledBoxes + seeds)) | seeds;
      const uint64_t left = (walls | made) << 1;  // bit c: cell c - 1 as the scan saw it
      const uint64_t walledAcross = left | (walls >> 1);
      const uint64_t boxedAcross = ((boxes & ~made) << 1) | (boxes >> 1);
      const uint64_t boxedAlong = boxesAbove | boxesBelow;
      const uint64_t maybeFrozen =
          scanned & ~made &
          ((walledAcross & boxedAlong) | (along & boxedAcross) | (boxedAcross & boxedAlong));
      const int32_t base = r * width;
      for (uint64_t m = maybeFrozen; m != 0; m &= m - 1) list[found++] = base + __builtin_ctzll(m);
      for (uint64_t m = made; m != 0; m &= m - 1) {
        cells[base + __builtin_ctzll(m)] = kCellExtraWall;
        ++converted;
      }
      walls |= made;
      boxes &= ~made;
    }
    wallsAbove = walls;
    boxesAbove = boxes;
    walls = wallsBelow;
    boxes = boxesBelow;
  }
  return converted;
}

// Box scan of one cycle: corner boxes become walls at once; boxes that may
// be frozen go to the work list (they are walls in the blocking map only).
// ScanBoxRowsWith on the rows of the cells; openRows and boxRows, when not
// null, give the cells' open and box bits (else they are read from the cells).
int32_t ScanBoxRows(uint8_t* cells, int32_t width, int32_t height, std::vector<int32_t>& list,
                    int32_t& found, const uint64_t* openRows, const uint64_t* boxRows) {
  if (openRows != nullptr) {
    return ScanBoxRowsWith(cells, width, height, list, found,
                           [=](int32_t r, uint64_t& walls, uint64_t& boxes) {
                             walls = ~openRows[r];
                             boxes = boxRows[r];
                           });
  }
  const uint8_t* end = cells + width * height;
  return ScanBoxRowsWith(cells, width, height, list, found,
                         [=](int32_t r, uint64_t& walls, uint64_t& boxes) {
                           WallAndBoxBits(cells + r * width, width, end, walls, boxes);
                         });
}

// Rows of at most 64 cells may come with their open and box bits (see
// ScanBoxRows).
int32_t ScanBoxes(uint8_t* cells, int32_t width, int32_t height, std::vector<int32_t>& candidates,
                  int32_t& found, const uint64_t* openRows, const uint64_t* boxRows) {
  found = 0;
  if (width >= 3 && width <= 64) {
    return ScanBoxRows(cells, width, height, candidates, found, openRows, boxRows);
  }
  int32_t converted = 0;
  int32_t* list = RoomFor(candidates, 0, 1);
  for (int32_t r = 1; r <= height - 2; ++r) {
    for (int32_t c = 1; c <= width - 2; ++c) {
      const int32_t i = r * width + c;
      // Eight cells without a box are skipped at once.
      if (c + kLaneCount <= width - 1 && AnyBitsLanes(LoadLanes(cells + i), kCellBox) == 0) {
        c += kLaneCount - 1;
        continue;
      }
      if (!HasBox(cells[i])) continue;
      if (static_cast<size_t>(found) == candidates.size()) list = RoomFor(candidates, found, 1);
      converted += ScanBox(cells, i, width, list, found);
    }
  }
  return converted;
}

// Drops candidates that the blocking map no longer holds in both directions
// until none drops; the survivors are a frozen group and become walls.
int32_t FreezeGroups(uint8_t* cells, int32_t width, uint8_t* map, int32_t* list, int32_t found) {
  int32_t live = found;
  bool dropped = true;
  while (dropped && live > 0) {
    dropped = false;
    for (int32_t p = found - 1; p >= 0; --p) {
      const int32_t i = list[p];
      if (i == 0 || WalledBothWays(map, i, width)) continue;
      map[i] = kCellFloor;
      list[p] = 0;
      --live;
      dropped = true;
    }
    if (!dropped) {
      for (int32_t p = 0; p < found; ++p) {
        if (list[p] != 0) cells[list[p]] = kCellExtraWall;
      }
      return live;
    }
  }
  return 0;
}

// The cells as the freeze test sees them: every candidate of the box scan
// a wall. Drawn in the playfield's fill grid while one is lent.
uint8_t* BlockingMap(Analysis& a, const uint8_t* cells, int32_t cellCount, const int32_t* list,
                     int32_t found) {
  uint8_t* map = ScratchGrid(a.playfield, a.blockingMap, static_cast<size_t>(cellCount));
  std::memcpy(map, cells, static_cast<size_t>(cellCount));
  for (int32_t p = 0; p < found; ++p) map[list[p]] = kCellExtraWall;
  return map;
}

}  // namespace

int32_t WallDeadBoxes(Analysis& a, uint8_t* cells, int32_t width, int32_t height,
                      const uint64_t* openRows, const uint64_t* boxRows) {
  std::vector<int32_t>& candidates = a.playfield.workList;
  int32_t found = 0;
  int32_t walled = ScanBoxes(cells, width, height, candidates, found, openRows, boxRows);
  if (found > 0) {
    const int32_t* list = candidates.data();
    uint8_t* map = BlockingMap(a, cells, width * height, list, found);
    walled += FreezeGroups(cells, width, map, candidates.data(), found);
  }
  return walled;
}
