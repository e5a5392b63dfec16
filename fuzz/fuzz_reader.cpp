// Fuzz target: the collection reader and the level builder on arbitrary bytes,
// plain, RLE and SLC (XML) alike. Checks that every level has firstLine <=
// lastLine, a grid of at least 3 x 3 framed by a ring of 0xFF with no 0xFF
// inside (or, for a level too large to build, no grid), and a man index
// that is -1 or inside the drawing. The input goes
// into one file of a scratch folder made in $TMPDIR (else /tmp), removed at
// exit.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "collection/collection_reader.h"
#include "collection/level.h"

namespace {

std::string scratch;  // the scratch folder
std::string input;    // the one file in it

void RemoveScratch() {
  if (!input.empty()) unlink(input.c_str());
  if (!scratch.empty()) rmdir(scratch.c_str());
}

void Check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "property violated: %s\n", what);
    abort();
  }
}

void CheckLevel(const Level& level) {
  Check(level.firstLine >= 1 && level.firstLine <= level.lastLine, "firstLine <= lastLine");
  if (level.refusedCells != 0) {
    // Too large to build: no grid, no man, and a limit below its size.
    Check(!level.cells && level.manPos == -1, "a refused level has no grid");
    Check(level.refusedCells > level.cellLimit, "a refused level is over its limit");
    return;
  }
  Check(level.width >= 3 && level.height >= 3, "grid of at least 3 x 3");
  const int32_t w = level.width, h = level.height;
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t c = 0; c < w; ++c) {
      const bool ring = r == 0 || c == 0 || r == h - 1 || c == w - 1;
      const uint8_t code = level.cells[r * w + c];
      Check(ring == (code == 0xFF), "border ring of 0xFF and none inside");
    }
  }
  if (level.manPos != -1) {
    const int32_t r = level.manPos / w, c = level.manPos % w;
    Check(r > 0 && r < h - 1 && c > 0 && c < w - 1, "man inside the drawing");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* temp = getenv("TMPDIR");
  std::string tmpl = std::string(temp && *temp ? temp : "/tmp") + "/sokotwin-fuzz-reader-XXXXXX";
  if (!mkdtemp(&tmpl[0])) abort();
  scratch = tmpl;
  input = scratch + "/input.txt";
  atexit(RemoveScratch);
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = fopen(input.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  Collection collection;
  ReadCollection(collection, input.c_str());
  int32_t lastEnd = 0;
  for (uint32_t i = 0; i < collection.LevelCount(); ++i) {
    const Level* level = collection.LevelAt(i);
    Check(level != nullptr, "every item is a level");
    CheckLevel(*level);
    // SLC levels may share a line (a whole file on one line).
    if (level->source == LevelSource::kSlc) {
      Check(level->firstLine >= lastEnd, "levels in file order");
    } else {
      Check(level->firstLine > lastEnd, "levels in file order, not overlapping");
    }
    Check(level->number == static_cast<int32_t>(i) + 1, "levels numbered from 1");
    lastEnd = level->lastLine;
  }
  return 0;
}
