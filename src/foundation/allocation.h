// malloc and realloc that fail the way operator new fails: the installed
// new handler is called and the request tried again. The program's handler
// ends the run with "out of memory", so no caller sees a silent failure.
#pragma once

#include <cstddef>

// size bytes from malloc; null only when no new handler is installed.
void* AllocateBlock(size_t size);
// block grown or shrunk to size bytes; null (block untouched) only when no
// new handler is installed.
void* ReallocateBlock(void* block, size_t size);
