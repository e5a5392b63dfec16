/*
 * Finds the last separator of either kind and compares what follows; null gives false.
 */
#include "app/dot_path.h"

#include <cstring>

bool EndsInDotName(const char* path) {
  if (path == nullptr) return false;
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') name = p + 1;
  }
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}
