/*
 * Looks up a level's type by name in a constant table that holds the functions writing the type's
 * own parts; null functions mark types without such parts.
 */
#include "mkdata/LevelTypes.h"

#include <iterator>

#include "mkdata/HiddenObjectPart.h"

namespace mkdata {
namespace {

// The types' parts come with each type's level class.
constexpr LevelTypePart kLevelTypes[] = {
    {"hidden_object", 0x4001, PutHiddenObjectPart, PutHiddenObjectProfile, true},
    {"tile_puzzle", 0xC002, nullptr, nullptr},
    {"shooting", 0xC003, nullptr, nullptr},      {"sliding", 0xC004, nullptr, nullptr},
    {"match3", 0xC005, nullptr, nullptr},
};

}  // namespace

// The match is exact, and an unknown name gives null.
const LevelTypePart* FindLevelType(const std::string& name) {
  for (const LevelTypePart& type : kLevelTypes) {
    if (name == type.name) return &type;
  }
  return nullptr;
}

}  // namespace mkdata
