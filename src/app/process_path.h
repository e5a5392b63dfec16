// The run driver: walks one path and takes every level through the search.
#pragma once

// Finds the files and folders a path (file, folder or pattern) names,
// enters every folder, reads each file and runs its level loop.
void ProcessPath(const char* path);
