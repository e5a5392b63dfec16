// Fixed texts printed by the entry itself (printf formats).
#pragma once

// Standard error.
constexpr const char* kInvalidOption = "invalid option >>>%s<<<\n";
