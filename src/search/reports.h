// Totals and the group listing.
#pragma once

// After the folder pass: group listing (-C), folder totals, no-levels message.
void PrintFolderReport();
// After one path argument of the second pass.
void PrintArgumentTotals(const char* argument);
