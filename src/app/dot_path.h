// Paths whose last part is "." or "..": they name a folder by itself.
#pragma once

// True when the part of path after its last '\' or '/' is exactly "." or "..".
bool EndsInDotName(const char* path);
