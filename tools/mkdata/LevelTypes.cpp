#include "mkdata/LevelTypes.h"

#include <iterator>

#include "mkdata/HiddenObjectPart.h"
#include "mkdata/Match3Part.h"
#include "mkdata/ShootingPart.h"
#include "mkdata/SlidingPart.h"
#include "mkdata/TilePuzzleEmitter.h"

namespace mkdata {
namespace {

// The types' parts come with each type's level class.
constexpr LevelTypePart kLevelTypes[] = {
    {"hidden_object", 0x4001, PutHiddenObjectPart, PutHiddenObjectProfile, nullptr, true},
    {"tile_puzzle", 0xC002, PutTilePuzzleDescription, nullptr, nullptr, false},
    {"shooting", 0xC003, PutShootingDescription, nullptr, nullptr, false},
    {"sliding", 0xC004, PutSlidingPart, nullptr, SlidingPictures, false},
    {"match3", 0xC005, PutMatch3Description, nullptr, nullptr, false},
};

}  // namespace

const LevelTypePart* FindLevelType(const std::string& name) {
  for (const LevelTypePart& type : kLevelTypes) {
    if (name == type.name) return &type;
  }
  return nullptr;
}

}  // namespace mkdata
