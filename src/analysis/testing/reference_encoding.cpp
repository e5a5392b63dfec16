/*
 * Turns cells into a byte string of 3-bit symbols. EncodeCellsInto maps each cell to a class
 * through kClass, gathers equal neighbours into runs and hands each finished run to EmitRun, which
 * picks the symbols. EmitSymbol packs them high bits first, and FlushSymbols must come last to
 * write the partial byte. Row ends are not looked at, so a run may cross from one row into the
 * next.
 */
#include "analysis/testing/reference_encoding.h"

#include "analysis/encoding.h"
#include "collection/cells.h"

namespace {

// Packer of one encoding: the next byte to write and the bits of the
// partial byte (pendingBits of them, at the low end).
struct Packer {
  uint8_t* packCursor = nullptr;
  uint32_t packBits = 0;
  int32_t pendingBits = 0;

  void EmitSymbol(uint8_t value);
  void EmitRun(int32_t n, int32_t cellClass);
  void FlushSymbols();
};

// Floor 0, box 1, wall 4 (wall-like first); +2 for the goal bit.
constexpr int8_t ClassOf(uint8_t code) {
  const int8_t cellClass = (code & kWallMask) ? 4 : ((code & kCellBox) ? 1 : 0);
  return (code & kCellGoal) ? cellClass + 2 : cellClass;
}

struct ClassTable {
  int8_t of[256];
  constexpr ClassTable() : of() {
    for (int code = 0; code < 256; ++code) of[code] = ClassOf(static_cast<uint8_t>(code));
  }
};
constexpr ClassTable kClass;

}  // namespace

int32_t EncodeCellsInto(int32_t cellCount, const uint8_t* cells, uint8_t* out) {
  Packer packer;
  packer.packCursor = out;
  int32_t previous = -1;
  int32_t run = 0;
  for (int32_t i = 0; i < cellCount; ++i) {
    const int32_t cellClass = kClass.of[cells[i]];
    if (cellClass == previous) {
      ++run;
    } else {
      // The first call has run 0 and class -1, whose low two bits are set, so it takes the
      // one-by-one branch and writes nothing.
      packer.EmitRun(run, previous);
      previous = cellClass;
      run = 1;
    }
  }
  packer.EmitRun(run, previous);
  packer.FlushSymbols();
  return static_cast<int32_t>(packer.packCursor - out);
}

std::unique_ptr<uint8_t[]> EncodeCells(int32_t cellCount, const uint8_t* cells, int32_t& length) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[EncodedCapacity(cellCount)]);
  length = EncodeCellsInto(cellCount, cells, buffer.get());
  return buffer;
}

void Packer::EmitRun(int32_t n, int32_t cellClass) {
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
      // One pair covers 3 to 10 cells: a floor run of 12 becomes 7 7 for ten, then 0 0 for the two
      // left.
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
      // One pair covers 6 to 13 walls: 15 become 6 7 for thirteen, then a single 5 for the two
      // left.
      const int32_t extra = n - 6 < 7 ? n - 6 : 7;
      EmitSymbol(6);
      EmitSymbol(static_cast<uint8_t>(extra));
      n -= 6 + extra;
    }
  }
}

void Packer::EmitSymbol(uint8_t value) {
  packBits = (packBits << 3) | (value & 7u);
  pendingBits += 3;
  if (pendingBits >= 8) {
    // Bits already written stay above the pending ones in packBits; the cast to a byte drops them,
    // so no mask is needed.
    pendingBits -= 8;
    *packCursor++ = static_cast<uint8_t>(packBits >> pendingBits);
  }
}

void Packer::FlushSymbols() {
  // The leftover bits move to the top of the last byte with zeros below: a lone symbol 5 gives
  // 160.
  if (pendingBits > 0) *packCursor++ = static_cast<uint8_t>(packBits << (8 - pendingBits));
  pendingBits = 0;
  packBits = 0;
}

int32_t CompareEncoded(const uint8_t* first, int32_t firstLength, const uint8_t* second,
                       int32_t secondLength) {
  if (firstLength != secondLength) return firstLength > secondLength ? 1 : -1;
  for (int32_t i = 0; i < firstLength; ++i) {
    if (first[i] != second[i]) return first[i] > second[i] ? 1 : -1;
  }
  return 0;
}
