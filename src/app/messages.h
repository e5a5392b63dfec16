// Fixed texts printed by the entry itself (printf formats).
#pragma once

// Standard error.
constexpr const char* kInvalidOption = "invalid option >>>%s<<<\n";
// Standard error, once at the end of a run whose writes failed: the file
// ("standard output" for the report) and the system's reason.
constexpr const char* kWriteFailed = "sokotwin: %s: %s\n";
