/*
 * Checks the counts, ranges and numbers of a model before other code relies on them. The stream
 * helpers compare the sizes a header claims with the bytes that remain, so that a false count can
 * be refused before anything is allocated for it. ValidateModel then looks at a model in memory:
 * first that its arrays exist, next each group's ranges and indices, last its modifiers. The order
 * matters, because each step reads memory that the one before has vouched for.
 */
#include "Tarnel3D/3DModelValidator.h"

#include <cmath>

#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DObjectModifier.h"
#include "Tarnel3D/RawModelData.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Index positions the groups of one model may cover together. Groups normally split the indices
// between them; overlapping ones may share them, but not so often that checking their indices
// would take without bound.
constexpr uint64_t kModelMaxGroupIndexTotal = uint64_t{4} * kModelMaxIndices;

// CheckGroupRanges must have passed first, since this reads indexCount entries from firstIndex on.
// With baseVertex 10 and a highest index of 5, the model needs at least 16 vertices.
bool GroupIndicesFit(const RawModelData& model, const DrawGroup& group) {
  if (group.indexCount == 0) return true;
  // The largest index decides; a loop without an early exit keeps the scan short.
  const uint32_t* indices = model.indices + group.firstIndex;
  uint32_t highest = 0;
  for (uint32_t i = 0; i < group.indexCount; ++i) highest = indices[i] > highest ? indices[i] : highest;
  return uint64_t{group.baseVertex} + highest < model.vertexCount;
}

// An array may be null only while its count is 0. The modifiers are left out because a model may
// lack them.
bool ArraysPresent(const RawModelData& model) {
  if (model.indexCount != 0 && model.indices == nullptr) return false;
  if (model.vertexCount != 0 && (model.positions == nullptr || model.diffuse == nullptr || model.specular == nullptr ||
                                 model.texCoords == nullptr || model.normals == nullptr)) {
    return false;
  }
  return model.groupCount == 0 || (model.groups != nullptr && model.materials != nullptr && model.extras != nullptr &&
                                   model.groupNames != nullptr && model.textureNames != nullptr &&
                                   model.textureFlags != nullptr && model.textureKeys != nullptr);
}

}  // namespace

// Moves to the end and back, leaving the position as it was. If the position or the end cannot be
// reached the size is unknown and no limit applies; if the way back fails, 0 is returned.
uint64_t StreamBytesLeft(CUtilsStream* stream) {
  const int64_t position = stream->Tell();
  if (position < 0 || !stream->Seek(0, kStreamSeekEnd)) return UINT64_MAX;
  const int64_t end = stream->Tell();
  if (!stream->Seek(position, kStreamSeekStart)) return 0;
  return end > position ? static_cast<uint64_t>(end - position) : 0;
}

bool CheckRecordCount(CUtilsStream* stream, uint64_t count, uint64_t bytesEach, uint64_t cap) {
  uint64_t bytes;
  if (count > cap || __builtin_mul_overflow(count, bytesEach, &bytes)) return false;
  return bytes == 0 || bytes <= StreamBytesLeft(stream);
}

bool CheckModelHeader(CUtilsStream* stream, uint32_t groups, uint32_t vertices, uint32_t indices,
                      uint64_t minimumBytes) {
  if (groups > kModelMaxGroups || vertices > kModelMaxVertices || indices > kModelMaxIndices) return false;
  return minimumBytes <= StreamBytesLeft(stream);
}

// The sums are made in 64 bits: firstIndex 0xFFFFFFFF plus indexCount 1 would wrap to 0 in 32 bits
// and pass.
bool CheckGroupRanges(const DrawGroup& group, uint32_t vertexCount, uint32_t indexCount) {
  return uint64_t{group.baseVertex} + group.vertexCount <= vertexCount &&
         uint64_t{group.firstIndex} + group.indexCount <= indexCount;
}

bool ValidateModifier(const C3DObjectModifier& modifier) {
  const uint32_t keys = modifier.GetKeyCount();
  const ModifierStep* steps = modifier.GetSteps();
  if (keys == 0 || steps == nullptr || modifier.GetStepCount() == 0 || !std::isfinite(modifier.GetStepLength())) {
    return false;
  }
  for (uint32_t i = 0; i < modifier.GetStepCount(); ++i) {
    // A step names its key by number, so the number must lie below the key count.
    if (steps[i].key >= keys || !std::isfinite(steps[i].time)) return false;
  }
  for (uint32_t key = 0; key < keys; ++key) {
    if (!std::isfinite(modifier.GetKeyDuration(key))) return false;
  }
  return true;
}

bool ValidateModel(const RawModelData& model) {
  if (!ArraysPresent(model)) return false;
  uint64_t covered = 0;
  for (uint32_t g = 0; g < model.groupCount; ++g) {
    const DrawGroup& group = model.groups[g];
    // Added up before the group's indices are scanned, so the total work stays under the limit
    // even when groups overlap.
    covered += group.indexCount;
    if (!CheckGroupRanges(group, model.vertexCount, model.indexCount) || covered > kModelMaxGroupIndexTotal) {
      return false;
    }
    // The id is itself a group number, not a free label.
    if (group.id < 0 || static_cast<uint32_t>(group.id) >= model.groupCount) return false;
    if (group.primitiveKind < kPrimitiveTriangleStrip || group.primitiveKind > kPrimitivePointList) return false;
    if (IndicesForPrimitives(group.primitiveKind, group.primitiveCount) > group.indexCount) return false;
    if (!GroupIndicesFit(model, group)) return false;
  }
  if (model.modifiers != nullptr) {
    // An entry whose modifier holds no keys is as good as empty: it is written as one.
    for (uint64_t i = 0; i < uint64_t{model.groupCount} * kModifierKindCount; ++i) {
      const C3DObjectModifier* modifier = model.modifiers[i];
      if (modifier != nullptr && modifier->GetKeyCount() != 0 && !ValidateModifier(*modifier)) return false;
    }
  }
  return true;
}
