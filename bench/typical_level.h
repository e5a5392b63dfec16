// The typical 20 x 20 level the benchmarks time their steps on.
#pragma once

#include <string>
#include <vector>

// Its rows, each padded to 20 characters.
inline std::vector<std::string> TypicalLevelRows() {
  std::vector<std::string> rows = {
      "    #####           ",  "    #   #           ", "    #$  #           ",
      "  ###  $##          ",  "  #  $ $ #          ", "### # ## #   ###### ",
      "#   # ## #####  ..# ",  "# $  $          ..# ", "##### ### #@##  ..# ",
      "    #     #########  ", "    #######         ", "  ####    ####      ",
      "  #  #### #  #      ",  "  # $   # #$ #      ", "  #   $   #  ###    ",
      "  ## ###    .  #    ",  "   #   ###### .#    ", "   #  .        #    ",
      "   #############    ",  "                    ",
  };
  for (std::string& row : rows) row.resize(20, ' ');
  return rows;
}
