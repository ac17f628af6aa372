#pragma once
// The level types: each one's name in "level NAME type=TYPE", its screen type code, and its own
// part of the level's files. A level's description holds the base part of every stage, then
// what its type's part writes; its block of the starting profile likewise. Every statement of a
// level source that the base part does not read is the type's (LevelPart::typeStatements and
// each stage's): a type without its part here takes none.
#include <cstdint>
#include <string>

namespace toolcommon {
class LittleEndianWriter;
}

namespace mkdata {

struct ScreenSource;
class References;

struct LevelTypePart {
  const char* name;
  uint32_t code;
  // The bytes after every stage's base part; null while the type has no part here.
  void (*putDescription)(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out);
  // The level's profile block after its base part; null while the type has none here.
  void (*putProfile)(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out);
  // The level's model also goes out as its ".sil.3dx", the pictures of its object list.
  bool silhouetteModel = false;
};

// The type of that name; null when there is none.
const LevelTypePart* FindLevelType(const std::string& name);

}  // namespace mkdata
