// What changed between the two levels of a near pair, in words.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/near_distance.h"

// The changes (squares of the level's drawing) as the text report spells
// them, in the order of their first square: "box 4,7 -> 4,8" (a box moved),
// "goal 2,3 <-> floor 5,2" (a goal swapped with floor), "wall added 1,7",
// "wall removed 3,3", and "box added", "box removed", "goal added", "goal
// removed" for what pairs with nothing, "box on goal added" and "box on goal
// removed" for floor that became '*' and back; comma-separated, at most shown of
// them, then " (+N more)". "men apart" when no square changed.
std::string SpellChanges(const NearChange* changes, uint32_t count, uint32_t shown);

// The character of a square kind in a drawing: '#', ' ', '$', '.' or '*'.
char KindCharacter(uint8_t kind);
