/*
 * Defines the global runCounters, separate from a RunContext's own counters.
 */
#include "search/run_counters.h"

RunCounters runCounters;
