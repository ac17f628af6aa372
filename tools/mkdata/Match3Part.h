#pragma once
// The match-3 level type's part of a level's description (Match3Part.cpp gives its statements).
namespace toolcommon {
class LittleEndianWriter;
}

namespace mkdata {

struct ScreenSource;
class References;

void PutMatch3Description(const ScreenSource& level, const References& references, toolcommon::LittleEndianWriter* out);

}  // namespace mkdata
