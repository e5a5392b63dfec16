#include "app/entry.h"
#include "app/out_of_memory.h"
#include "platform/file_size_signal.h"
#include "platform/large_blocks.h"
#include "platform/std_descriptors.h"

int main(int argc, char** argv) {
  if (!platform::ReserveStandardDescriptors()) return 1;
  InstallOutOfMemoryHandler();
  platform::IgnoreFileSizeSignal();
  platform::ReturnLargeBlocksToSystem();
  platform::GrowHeapsInLargeSteps();
  return RunMain(argc, argv);
}
