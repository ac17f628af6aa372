// Writing .3dx files: version 32 only.
#include "3DRecordIO.h"
#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DObjectModifier.h"
#include "Tarnel3D/3DObjectRaw.h"

namespace {

// Stands in for the table's marker when the model has no modifier table, so the whole block is
// then this one word.
constexpr uint32_t kNoModifierTable = 0;
// Stands in for the marker of a single slot; no record follows it.
constexpr uint32_t kEmptyEntry = 0;

bool Has(uint32_t flags, uint32_t flag) { return (flags & flag) != 0; }

bool WriteFloats(CUtilsStream* stream, const float* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!WriteRecordFloat(stream, values[i])) return false;
  }
  return true;
}

bool WriteVector3(CUtilsStream* stream, const C3DVector3& value) {
  return WriteRecordFloat(stream, value.x) && WriteRecordFloat(stream, value.y) && WriteRecordFloat(stream, value.z);
}

// The length up to the terminator, then the bytes.
bool WriteCountedName(CUtilsStream* stream, const RawName& name) {
  // The terminator is not stored. An empty name is just the word 0, and the byte write is skipped
  // so that the result does not hang on how the stream treats a write of zero bytes.
  const uint32_t length = static_cast<uint32_t>(RawNameLength(name));
  return WriteRecordWord(stream, length) && (length == 0 || stream->Write(name.text, 1, length));
}

// Nine fixed words come first, then the optional parts in a fixed order. The length of a group's
// record therefore depends on the flags alone, names aside. Every flag that is set needs its array
// in the model, because element g is read directly.
bool WriteGroup(CUtilsStream* stream, const RawModelData& model, uint32_t g, uint32_t flags) {
  const DrawGroup& group = model.groups[g];
  // Signed fields keep their bit pattern: an id of -1 goes out as 0xFFFFFFFF and a cast back to a
  // signed type restores it.
  const uint32_t words[] = {static_cast<uint32_t>(group.id),
                            static_cast<uint32_t>(group.materialId),
                            group.baseVertex,
                            group.vertexCount,
                            group.firstIndex,
                            group.indexCount,
                            group.primitiveCount,
                            static_cast<uint32_t>(group.primitiveKind),
                            static_cast<uint32_t>(group.cullMode)};
  for (uint32_t word : words) {
    if (!WriteRecordWord(stream, word)) return false;
  }
  if (Has(flags, kModelExtras)) {
    for (uint32_t word : model.extras[g].words) {
      if (!WriteRecordWord(stream, word)) return false;
    }
  }
  if (Has(flags, kModelGroupNames) && !WriteCountedName(stream, model.groupNames[g])) return false;
  if (Has(flags, kModelTextureNames) && !WriteCountedName(stream, model.textureNames[g])) return false;
  if (Has(flags, kModelTextureFlags) && !WriteRecordWord(stream, model.textureFlags[g])) return false;
  if (Has(flags, kModelTextureKeys) && !WriteRecordWord(stream, model.textureKeys[g])) return false;
  if (Has(flags, kModelMaterials)) {
    const MeshMaterial& material = model.materials[g];
    // Four colours of four floats and the power make 17 floats, 68 bytes a material.
    if (!WriteFloats(stream, material.diffuse, 4) || !WriteFloats(stream, material.ambient, 4) ||
        !WriteFloats(stream, material.specular, 4) || !WriteFloats(stream, material.emissive, 4) ||
        !WriteRecordFloat(stream, material.power)) {
      return false;
    }
  }
  return true;
}

// Vertices are interleaved, not written array by array. An unset flag makes its term true without
// touching the array, and the first failed write stops the chain. With positions, normals and
// texture coordinates a vertex takes 12 + 12 + 8 = 32 bytes.
bool WriteVertex(CUtilsStream* stream, const RawModelData& model, uint32_t v, uint32_t flags) {
  return (!Has(flags, kModelPositions) || WriteVector3(stream, model.positions[v])) &&
         (!Has(flags, kModelNormals) || WriteVector3(stream, model.normals[v])) &&
         (!Has(flags, kModelDiffuse) || WriteRecordWord(stream, model.diffuse[v])) &&
         (!Has(flags, kModelSpecular) || WriteRecordWord(stream, model.specular[v])) &&
         (!Has(flags, kModelTexCoords) ||
          (WriteRecordFloat(stream, model.texCoords[v].x) && WriteRecordFloat(stream, model.texCoords[v].y)));
}

bool WriteIndices(CUtilsStream* stream, const RawModelData& model) {
  // Without indices not even the size code is written; the header's index count of 0 tells that
  // the section is absent.
  if (model.indexCount == 0) return true;
  if (!WriteRecordWord(stream, model.indexSizeCode)) return false;
  for (uint32_t i = 0; i < model.indexCount; ++i) {
    uint8_t bytes[4];
    if (model.indexSizeCode == kModelIndices16) {
      // The narrowing loses nothing because WriteToStream has run IndicesFitSizeCode first. No
      // padding follows: three 16-bit indices take 6 bytes after the 4-byte size code.
      WriteLE16(bytes, static_cast<uint16_t>(model.indices[i]));
      if (!stream->Write(bytes, 2, 1)) return false;
    } else {
      WriteLE32(bytes, model.indices[i]);
      if (!stream->Write(bytes, 4, 1)) return false;
    }
  }
  return true;
}

// A modifier that holds no keys cannot write its record: its entry is written empty.
bool IsWritable(const C3DObjectModifier* modifier) {
  return modifier != nullptr && modifier->GetKeyCount() != 0 && modifier->GetStepCount() != 0;
}

// The table's marker is followed, for each group, by a group marker and one entry per modifier
// kind. Empty slots are written too, so an entry's place gives its kind.
bool WriteModifierBlock(CUtilsStream* stream, const RawModelData& model) {
  if (model.modifiers == nullptr) return WriteRecordWord(stream, kNoModifierTable);
  if (!WriteRecordWord(stream, kModelModifierMarker)) return false;
  for (uint32_t g = 0; g < model.groupCount; ++g) {
    if (!WriteRecordWord(stream, kModelModifierMarker)) return false;
    for (uint32_t kind = 0; kind < kModifierKindCount; ++kind) {
      // The table is flat, group by group: kind 1 of group 2 is element 2 * kModifierKindCount +
      // 1. The product is taken in 64 bits so that it cannot wrap.
      C3DObjectModifier* modifier = model.modifiers[uint64_t{g} * kModifierKindCount + kind];
      if (!IsWritable(modifier)) {
        if (!WriteRecordWord(stream, kEmptyEntry)) return false;
        continue;
      }
      if (!WriteRecordWord(stream, kModelModifierMarker) || Failed(modifier->Save(stream))) return false;
    }
  }
  return true;
}

// 16-bit indices are written only when every one fits.
bool IndicesFitSizeCode(const RawModelData& model) {
  if (model.indexSizeCode != kModelIndices16) return true;
  for (uint32_t i = 0; i < model.indexCount; ++i) {
    // 65535 still fits; 65536 would be cut to 0 and name another vertex.
    if (model.indices[i] > 0xFFFF) return false;
  }
  return true;
}

}  // namespace

// The checks come before the first write, so a rejected model leaves the stream untouched, while a
// later failure leaves a partial model behind. The same contentFlags go into the header and steer
// every section, which keeps the two in step.
TResult C3DObjectRaw::WriteToStream(CUtilsStream* stream, uint32_t contentFlags) {
  const RawModelData* data = m_pData;
  if (data == nullptr || !ValidateModel(*data) || !IndicesFitSizeCode(*data)) return RESULT_FAILED;
  const uint32_t header[] = {data->groupCount, data->vertexCount, data->indexCount, kModelVersion32, contentFlags};
  for (uint32_t word : header) {
    if (!WriteRecordWord(stream, word)) return RESULT_FAILED;
  }
  for (uint32_t g = 0; g < data->groupCount; ++g) {
    if (!WriteGroup(stream, *data, g, contentFlags)) return RESULT_FAILED;
  }
  for (uint32_t v = 0; v < data->vertexCount; ++v) {
    if (!WriteVertex(stream, *data, v, contentFlags)) return RESULT_FAILED;
  }
  if (!WriteIndices(stream, *data)) return RESULT_FAILED;
  if (Has(contentFlags, kModelModifiers) && !WriteModifierBlock(stream, *data)) return RESULT_FAILED;
  return RESULT_OK;
}
