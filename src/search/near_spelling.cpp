/*
 * Puts the differences between two drawings into a short phrase. Wall changes, and floor turning
 * into a box on a goal or back, become items at once; other changes go into lists of squares that
 * lost or gained a box or a goal. PairUp joins these lists into moves and swaps, and a last sort
 * by square puts the items in reading order before the text is cut to the limit.
 */
#include "search/near_spelling.h"

#include <algorithm>
#include <vector>

#include "analysis/form_cells.h"

namespace {

struct Square {
  int32_t row;
  int32_t column;
  // Reading order, row before column; std::min and the sorts below rely on it.
  bool operator<(const Square& o) const { return row != o.row ? row < o.row : column < o.column; }
};

// One spelled change, placed by its first square.
struct Item {
  Square at;
  std::string text;
};

bool KindHasBox(uint8_t kind) {
  return kind == kFormBox || kind == kFormBoxOnGoal;
}
bool KindHasGoal(uint8_t kind) {
  return kind == kFormGoal || kind == kFormBoxOnGoal;
}

std::string Place(const Square& s) {
  return std::to_string(s.row) + "," + std::to_string(s.column);
}

// Pairs the squares that lost a thing with those that gained one, in
// order; the rest are spelled alone.
void PairUp(const std::vector<Square>& lost, const std::vector<Square>& gained,
            const char* pairFormat, const char* lostText, const char* gainedText,
            std::vector<Item>& items) {
  // Squares pair by rank, not by nearness: the first lost goes with the first gained, so the
  // caller sorts both lists beforehand.
  const size_t pairs = std::min(lost.size(), gained.size());
  for (size_t i = 0; i < pairs; ++i) {
    // A pair stands at the earlier of its two squares, whichever side that is. The first letter of
    // pairFormat picks the joint: "box" gets the arrow, "goal" the swap with floor.
    items.push_back(Item{std::min(lost[i], gained[i]),
                         std::string(pairFormat) + " " + Place(lost[i]) +
                             (pairFormat[0] == 'b' ? " -> " : " <-> floor ") + Place(gained[i])});
  }
  for (size_t i = pairs; i < lost.size(); ++i) {
    items.push_back(Item{lost[i], std::string(lostText) + " " + Place(lost[i])});
  }
  for (size_t i = pairs; i < gained.size(); ++i) {
    items.push_back(Item{gained[i], std::string(gainedText) + " " + Place(gained[i])});
  }
}

}  // namespace

char KindCharacter(uint8_t kind) {
  // Indexed by kind, so the order has to follow the kForm values, with kFormWall the highest.
  static constexpr char kCharacters[] = {' ', '$', '.', '*', '#'};
  return kind <= kFormWall ? kCharacters[kind] : '?';
}

std::string SpellChanges(const NearChange* changes, uint32_t count, uint32_t shown) {
  if (count == 0) return "men apart";
  std::vector<Item> items;
  std::vector<Square> boxLost, boxGained, goalLost, goalGained;
  for (uint32_t i = 0; i < count; ++i) {
    const NearChange& c = changes[i];
    const Square at{c.row, c.column};
    // Walls come first and hide what the other side holds: wall to goal gives only "wall removed",
    // and the goal joins no list.
    if (c.thisKind == kFormWall || c.otherKind == kFormWall) {
      items.push_back(Item{
          at, std::string(c.thisKind == kFormWall ? "wall removed " : "wall added ") + Place(at)});
      continue;
    }
    const bool floorThis = c.thisKind == kFormFloor;
    // Box and goal change together here; without this branch the square would enter two lists and
    // be spelled twice.
    if ((floorThis && c.otherKind == kFormBoxOnGoal) ||
        (c.thisKind == kFormBoxOnGoal && c.otherKind == kFormFloor)) {
      items.push_back(Item{
          at, std::string(floorThis ? "box on goal added " : "box on goal removed ") + Place(at)});
      continue;
    }
    // The box and goal tests are independent: box to goal enters boxLost and goalGained, box on
    // goal to goal enters boxLost alone.
    if (KindHasBox(c.thisKind) != KindHasBox(c.otherKind)) {
      (KindHasBox(c.thisKind) ? boxLost : boxGained).push_back(at);
    }
    if (KindHasGoal(c.thisKind) != KindHasGoal(c.otherKind)) {
      (KindHasGoal(c.thisKind) ? goalLost : goalGained).push_back(at);
    }
  }
  for (auto* list : {&boxLost, &boxGained, &goalLost, &goalGained}) {
    std::sort(list->begin(), list->end());
  }
  PairUp(boxLost, boxGained, "box", "box removed", "box added", items);
  PairUp(goalLost, goalGained, "goal", "goal removed", "goal added", items);
  // Stable, so that on one square the box item stays ahead of the goal item, as they were pushed.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.at < b.at; });
  std::string text;
  // The limit counts items, not squares: a moved box is two changes but one item.
  const size_t spelled = std::min<size_t>(items.size(), shown);
  for (size_t i = 0; i < spelled; ++i) {
    if (i > 0) text += ", ";
    text += items[i].text;
  }
  if (items.size() > spelled) text += " (+" + std::to_string(items.size() - spelled) + " more)";
  return text;
}
