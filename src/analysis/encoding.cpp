#include "analysis/encoding.h"

#include "analysis/cells.h"

namespace {

// Packer state of the encoding in progress.
uint8_t* packCursor = nullptr;
int32_t packPhase = 0;

// Floor 0, box 1, wall 4 (wall-like first); +2 for the goal bit.
int32_t CellClass(uint8_t code) {
  int32_t cellClass = IsWallLike(code) ? 4 : (HasBox(code) ? 1 : 0);
  return HasGoal(code) ? cellClass + 2 : cellClass;
}

}  // namespace

int64_t EncodedCapacity(int32_t cellCount) {
  return (3 * int64_t{cellCount > 0 ? cellCount : 0} + 7) / 8 + 100;
}

int32_t EncodeCellsInto(int32_t cellCount, const uint8_t* cells, uint8_t* out) {
  packCursor = out;
  packPhase = 0;
  int32_t previous = -1;
  int32_t run = 0;
  for (int32_t i = 0; i < cellCount; ++i) {
    const int32_t cellClass = CellClass(cells[i]);
    if (cellClass == previous) {
      ++run;
    } else {
      EmitRun(run, previous);
      previous = cellClass;
      run = 1;
    }
  }
  EmitRun(run, previous);
  FlushSymbols();
  return static_cast<int32_t>(packCursor - out);
}

std::unique_ptr<uint8_t[]> EncodeCells(int32_t cellCount, const uint8_t* cells, int32_t& length) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[EncodedCapacity(cellCount)]);
  length = EncodeCellsInto(cellCount, cells, buffer.get());
  return buffer;
}

void EmitRun(int32_t n, int32_t cellClass) {
  if ((cellClass & 3) != 0) {
    for (; n > 0; --n) EmitSymbol(static_cast<uint8_t>(cellClass));
    return;
  }
  const bool wall = cellClass == 4;
  while (n > 0) {
    if (n == 1) {
      EmitSymbol(static_cast<uint8_t>(cellClass));
      n = 0;
    } else if (!wall && n == 2) {
      EmitSymbol(0);
      EmitSymbol(0);
      n = 0;
    } else if (!wall) {
      const int32_t extra = n - 3 < 7 ? n - 3 : 7;
      EmitSymbol(7);
      EmitSymbol(static_cast<uint8_t>(extra));
      n -= 3 + extra;
    } else if (n <= 5) {
      // Wall runs of 2 to 5: 5 | 4 5 | 5 5 | 5 4.
      static const uint8_t kShortWalls[4][2] = {{5, 0}, {4, 5}, {5, 5}, {5, 4}};
      EmitSymbol(kShortWalls[n - 2][0]);
      if (n > 2) EmitSymbol(kShortWalls[n - 2][1]);
      n = 0;
    } else {
      const int32_t extra = n - 6 < 7 ? n - 6 : 7;
      EmitSymbol(6);
      EmitSymbol(static_cast<uint8_t>(extra));
      n -= 6 + extra;
    }
  }
}

void EmitSymbol(uint8_t value) {
  uint8_t& byte = *packCursor;
  switch (packPhase) {
    case 0:
      byte = value;
      break;
    case 2:
      byte = static_cast<uint8_t>(byte << 2 | value >> 1);
      *++packCursor = value & 1;
      break;
    case 5:
      byte = static_cast<uint8_t>(byte << 1 | value >> 2);
      *++packCursor = value & 3;
      break;
    case 7:
      byte = static_cast<uint8_t>(byte << 3 | value);
      ++packCursor;
      break;
    default:  // phases 1, 3, 4, 6
      byte = static_cast<uint8_t>(byte << 3 | value);
      break;
  }
  packPhase = (packPhase + 1) % 8;
}

void FlushSymbols() {
  // Free low bits of the partial byte, by phase 1 to 7.
  static const int kShift[8] = {0, 5, 2, 7, 4, 1, 6, 3};
  if (packPhase == 0) return;
  *packCursor = static_cast<uint8_t>(*packCursor << kShift[packPhase]);
  ++packCursor;
}

int32_t CompareEncoded(const uint8_t* first, int32_t firstLength, const uint8_t* second,
                       int32_t secondLength) {
  if (firstLength != secondLength) return firstLength > secondLength ? 1 : -1;
  for (int32_t i = 0; i < firstLength; ++i) {
    if (first[i] != second[i]) return first[i] > second[i] ? 1 : -1;
  }
  return 0;
}
