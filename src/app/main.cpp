#include "app/entry.h"
#include "platform/std_descriptors.h"

int main(int argc, char** argv) {
  if (!platform::ReserveStandardDescriptors()) return 1;
  return RunMain(argc, argv);
}
