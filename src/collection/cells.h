// Cell codes of level grids and the analysis' working copies.
#pragma once

#include <cstdint>

// One byte per cell:
//
//   bit  7 6 5 4 3 2 1 0
//          | | +-+-+-+-+-- wall-like bits (WallMask 0x1F)
//          | +------------ box  (0x20)
//          +-------------- goal (0x40)
//
// 0xFF border, 0x1E wall made by the analysis, 0x1D fill mark, 0xFE queued.
// BlockMask (0x3F): the man cannot enter a wall-like cell or a box.
constexpr uint8_t CellFloor = 0x00;
constexpr uint8_t CellWall = 0x01;
constexpr uint8_t CellBox = 0x20;
constexpr uint8_t CellGoal = 0x40;
constexpr uint8_t CellBoxOnGoal = 0x60;
constexpr uint8_t CellOutside = 0xFF;
constexpr uint8_t CellExtraWall = 0x1E;
constexpr uint8_t CellVisited = 0x1D;
constexpr uint8_t CellQueued = 0xFE;

constexpr uint8_t WallMask = 0x1F;
constexpr uint8_t BlockMask = 0x3F;

inline bool IsWallLike(uint8_t code) {
  return (code & WallMask) != 0;
}
inline bool IsBlocking(uint8_t code) {
  return (code & BlockMask) != 0;
}
inline bool HasBox(uint8_t code) {
  return (code & CellBox) != 0;
}
inline bool HasGoal(uint8_t code) {
  return (code & CellGoal) != 0;
}
