// The program's answer to exhausted memory: every allocation, the standard
// library's included, either succeeds or ends the run with a message.
#pragma once

// Installs the new handler that flushes standard output, prints
// "sokotwin: out of memory" on standard error and ends the process with
// status 2. Called once by main.
void InstallOutOfMemoryHandler();
