#pragma once
// The one set of checks every model passes: while a .3dx file or a modifier record is read (counts
// against caps and against the bytes left, before anything is allocated; each group's ranges
// before its vertices and indices are stored), once a read or an OBJ import has ended, and before
// every write.
#include <cstdint>

#include "Tarnel3D/DrawGroup.h"

class C3DObjectModifier;
class CUtilsStream;
struct RawModelData;

// Caps of a model: far above any model the engine draws, low enough that a header cannot make
// the reader allocate without bound where the file spends no bytes per entry (vertices of a file
// whose content flags hold no vertex field).
constexpr uint32_t kModelMaxGroups = 1u << 16;
constexpr uint32_t kModelMaxVertices = 1u << 22;
constexpr uint32_t kModelMaxIndices = 1u << 24;
// Caps of a modifier record.
constexpr uint32_t kModifierMaxKeys = 1u << 20;
constexpr uint32_t kModifierMaxSteps = 1u << 20;
constexpr uint32_t kModifierMaxTriangles = 1u << 20;
// Bytes of one step in the record.
constexpr uint32_t kModifierStepBytes = 8;

// Bytes from the stream's position to its end; UINT64_MAX when the stream cannot tell.
uint64_t StreamBytesLeft(CUtilsStream* stream);

// True when count is within cap and count x bytesEach (64 bits) is within what the stream has
// left.
bool CheckRecordCount(CUtilsStream* stream, uint64_t count, uint64_t bytesEach, uint64_t cap);

// True when the header's counts are within the caps and the bytes the file needs at least for
// them (minimumBytes) are within what the stream has left.
bool CheckModelHeader(CUtilsStream* stream, uint32_t groups, uint32_t vertices, uint32_t indices,
                      uint64_t minimumBytes);

// True when the group's vertex range lies within vertexCount and its index range within
// indexCount, computed without overflow.
bool CheckGroupRanges(const DrawGroup& group, uint32_t vertexCount, uint32_t indexCount);

// A loaded modifier: keys and steps present, every step's key below the key count, the step
// length, the step times and the key durations finite.
bool ValidateModifier(const C3DObjectModifier& modifier);

// A whole model: every group's ranges, ids within the group count, primitive kinds 0 to 5, the
// indices each group's primitive count takes within its index count, base vertex plus every index
// of the group below the vertex count, and every modifier it holds.
bool ValidateModel(const RawModelData& model);
