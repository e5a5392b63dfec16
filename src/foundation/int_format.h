// printf's text for formats whose only conversions are %d and %Nd, made
// without printf's parsing: the per-level lines of a report are written a
// million times in a large run.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes format into out (room bytes), each %d or %Nd (N: a field width of
// at most 99) replaced by the next of values as printf would, %% by %, no
// terminating null. Returns the bytes written; -1 when they do not fit in
// room, when format has another conversion, or when values run short.
int FormatInts(const char* format, const int32_t* values, size_t count, char* out, size_t room);
