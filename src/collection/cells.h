// Cell codes of level grids and the analysis' working copies.
#pragma once

#include <cstdint>

// One byte per cell:
//
//   bit  7 6 5 4 3 2 1 0
//          | | +-+-+-+-+-- wall-like bits (kWallMask 0x1F)
//          | +------------ box  (0x20)
//          +-------------- goal (0x40)
//
// 0xFF border, 0x1E wall made by the analysis, 0x1D fill mark, 0xFE queued.
// kBlockMask (0x3F): the man cannot enter a wall-like cell or a box.
constexpr uint8_t kCellFloor = 0x00;
constexpr uint8_t kCellWall = 0x01;
constexpr uint8_t kCellBox = 0x20;
constexpr uint8_t kCellGoal = 0x40;
constexpr uint8_t kCellBoxOnGoal = 0x60;
constexpr uint8_t kCellOutside = 0xFF;
constexpr uint8_t kCellExtraWall = 0x1E;
constexpr uint8_t kCellVisited = 0x1D;
constexpr uint8_t kCellQueued = 0xFE;

constexpr uint8_t kWallMask = 0x1F;
constexpr uint8_t kBlockMask = 0x3F;

inline bool IsWallLike(uint8_t code) {
  return (code & kWallMask) != 0;
}
inline bool IsBlocking(uint8_t code) {
  return (code & kBlockMask) != 0;
}
inline bool HasBox(uint8_t code) {
  return (code & kCellBox) != 0;
}
inline bool HasGoal(uint8_t code) {
  return (code & kCellGoal) != 0;
}
