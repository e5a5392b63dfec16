/*
 * Reserves the standard descriptors and installs the out-of-memory handler before RunMain.
 */
#include "app/entry.h"
#include "app/out_of_memory.h"
#include "platform/std_descriptors.h"

int main(int argc, char** argv) {
  if (!platform::ReserveStandardDescriptors()) return 1;
  InstallOutOfMemoryHandler();
  return RunMain(argc, argv);
}
