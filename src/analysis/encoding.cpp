/*
 * Buffer size for an encoding; a negative cell count becomes zero.
 */
#include "analysis/encoding.h"

int64_t EncodedCapacity(int32_t cellCount) {
  return (3 * int64_t{cellCount > 0 ? cellCount : 0} + 7) / 8 + 100;
}
