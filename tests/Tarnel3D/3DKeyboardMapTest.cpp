/*
 * Checks the map from virtual key codes to key indices from both sides: chosen codes must give
 * their index, and the indices must be reached by one code each, apart from the listed gaps. Index
 * 0 means that a code has no entry.
 */
#include "Tarnel3D/3DKeyboardMap.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

// Code 0x141 is 256 + 65: cut to one byte it would pass for 65 and give 75, so larger codes must
// be refused whole.
TEST(KeyboardMap, EachRunOfKeysLandsOnItsIndices) {
  // First and last code of every run of the map, then codes with no entry.
  const std::pair<uintptr_t, uint8_t> cases[] = {
      {27, 1},   {112, 2},  {123, 13}, {9, 14},   {20, 15},  {16, 16},  {17, 17},  {91, 18},  {32, 20},
      {92, 22},  {93, 23},  {13, 26},  {8, 27},   {45, 28},  {46, 29},  {36, 30},  {35, 31},  {33, 32},
      {34, 33},  {38, 34},  {39, 35},  {40, 36},  {37, 37},  {144, 38}, {111, 39}, {106, 40}, {109, 41},
      {107, 42}, {110, 44}, {48, 45},  {57, 54},  {96, 55},  {105, 64}, {226, 66}, {221, 67}, {186, 68},
      {192, 69}, {220, 70}, {188, 71}, {190, 72}, {191, 73}, {223, 74}, {65, 75},  {90, 100}, {18, 0},
      {0, 0},    {255, 0},  {256, 0},  {0x141, 0}, {UINTPTR_MAX, 0},
  };
  for (const auto& [code, index] : cases) EXPECT_EQ(KeyIndexFromVirtualKey(code), index) << "code " << code;
}

TEST(KeyboardMap, EveryIndexButTheSixGapsComesFromExactlyOneCode) {
  std::map<uint8_t, int> codesPerIndex;
  for (uintptr_t code = 0; code < 256; ++code) ++codesPerIndex[KeyIndexFromVirtualKey(code)];
  for (uint8_t index = 1; index <= kKeyIndexLast; ++index) {
    const bool gap = index == 19 || index == 21 || index == 24 || index == 25 || index == 43 || index == 65;
    EXPECT_EQ(codesPerIndex[index], gap ? 0 : 1) << "index " << int(index);
  }
  // A code mapped beyond the last index would add a higher entry here, which the loop above
  // wouldn't visit.
  EXPECT_EQ(codesPerIndex.rbegin()->first, kKeyIndexLast);
}

}  // namespace
