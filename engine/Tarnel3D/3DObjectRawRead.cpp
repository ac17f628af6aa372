// Reading .3dx files of versions 2, 4, 8, 16 and 32.
#include <bit>

#include "3DRecordIO.h"
#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStreamWords.h"

namespace {

constexpr uint32_t kHeaderWords = 5;
// Fixed texture name fields of the older versions.
constexpr uint32_t kNameField128 = 128;
constexpr uint32_t kNameField512 = 512;
constexpr uint32_t kMaterialBytes = 68;
constexpr uint32_t kVersion2VertexBytes = 72;
// Texture flags and key every version-2 group gets.
constexpr uint32_t kVersion2TextureFlags = 1;
constexpr uint32_t kVersion2TextureKey = 0x52;

struct Header {
  uint32_t groups;
  uint32_t vertices;
  uint32_t indices;
  uint32_t version;
  uint32_t flags;
};

constexpr bool Has(uint32_t flags, uint32_t flag) { return (flags & flag) != 0; }

// Bytes one vertex takes with the vertex fields of the flags.
constexpr uint64_t VertexBytes(uint32_t flags) {
  return (Has(flags, kModelPositions) ? 12 : 0) + (Has(flags, kModelNormals) ? 12 : 0) +
         (Has(flags, kModelDiffuse) ? 4 : 0) + (Has(flags, kModelSpecular) ? 4 : 0) +
         (Has(flags, kModelTexCoords) ? 8 : 0);
}

// Bytes a group takes at least in versions 4 to 32: its record and the fields of the flags, names
// counted by their length word only.
uint64_t GroupBytes(uint32_t version, uint32_t flags) {
  uint64_t bytes = version == kModelVersion32 ? 36 : 32;
  if (version == kModelVersion32) {
    if (Has(flags, kModelExtras)) bytes += 12;
    if (Has(flags, kModelGroupNames)) bytes += 4;
  }
  if (Has(flags, kModelTextureNames)) bytes += version >= kModelVersion16 ? 4 : kNameField128;
  if (Has(flags, kModelTextureFlags)) bytes += 4;
  if (Has(flags, kModelTextureKeys)) bytes += 4;
  if (Has(flags, kModelMaterials)) bytes += kMaterialBytes;
  return bytes;
}

// The least a file of the header's counts can take after the header.
uint64_t MinimumBytes(const Header& header) {
  if (header.version == kModelVersion2) {
    return uint64_t{header.groups} * (kNameField512 + 4 * 24 + 16);
  }
  uint64_t bytes = uint64_t{header.groups} * GroupBytes(header.version, header.flags);
  // Versions 2 and 4 store vertices and indices group by group, as many as the groups say.
  if (header.version == kModelVersion4) return bytes;
  bytes += uint64_t{header.vertices} * VertexBytes(header.flags);
  if (header.indices != 0) {
    bytes += header.version == kModelVersion8 ? uint64_t{header.indices} * 4 : 4 + uint64_t{header.indices} * 2;
  }
  return bytes;
}

bool Skip(CUtilsStream* stream, uint32_t bytes) {
  uint8_t scratch[16];
  while (bytes != 0) {
    const uint32_t part = bytes < sizeof(scratch) ? bytes : static_cast<uint32_t>(sizeof(scratch));
    if (!stream->Read(scratch, 1, part)) return false;
    bytes -= part;
  }
  return true;
}

// A word n, then n bytes; n of 260 or more is refused.
bool ReadCountedName(CUtilsStream* stream, RawName* name) {
  uint32_t length;
  if (!ReadRecordWord(stream, &length) || length >= kRawNameBytes) return false;
  if (!stream->Read(name->text, 1, length)) return false;
  name->text[length] = '\0';
  return true;
}

// A fixed field of fieldBytes, ending at its first zero byte or at the field's end.
bool ReadFixedName(CUtilsStream* stream, RawName* name, uint32_t fieldBytes) {
  char field[kNameField512];
  if (!stream->Read(field, 1, fieldBytes)) return false;
  SetRawName(name, field, fieldBytes);
  return true;
}

bool ReadFloats(CUtilsStream* stream, float* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!ReadRecordFloat(stream, &values[i])) return false;
  }
  return true;
}

bool ReadMaterial(CUtilsStream* stream, MeshMaterial* material) {
  return ReadFloats(stream, material->diffuse, 4) && ReadFloats(stream, material->ambient, 4) &&
         ReadFloats(stream, material->specular, 4) && ReadFloats(stream, material->emissive, 4) &&
         ReadRecordFloat(stream, &material->power);
}

// One vertex's fields of the flags from its little-endian words. With kAll the flags are known
// to hold every field, so the field checks fold away in the loops over many vertices.
template <bool kAll>
void DecodeVertex(const uint8_t* bytes, RawModelData& model, uint32_t vertex, uint32_t fileFlags) {
  const uint32_t flags = kAll ? kModelVertexFields : fileFlags;
  auto at = [&bytes](int i) { return std::bit_cast<float>(ReadLE32(bytes + 4 * i)); };
  if (Has(flags, kModelPositions)) {
    model.positions[vertex] = C3DVector3(at(0), at(1), at(2));
    bytes += 12;
  }
  if (Has(flags, kModelNormals)) {
    model.normals[vertex] = C3DVector3(at(0), at(1), at(2));
    bytes += 12;
  }
  if (Has(flags, kModelDiffuse)) {
    model.diffuse[vertex] = ReadLE32(bytes);
    bytes += 4;
  }
  if (Has(flags, kModelSpecular)) {
    model.specular[vertex] = ReadLE32(bytes);
    bytes += 4;
  }
  if (Has(flags, kModelTexCoords)) model.texCoords[vertex] = C3DVector2{at(0), at(1)};
}

template <bool kAll>
bool ReadVerticesOf(CUtilsStreamWords& words, RawModelData& model, uint32_t first, uint32_t count, uint32_t flags) {
  const uint32_t perVertex = static_cast<uint32_t>(VertexBytes(flags) / 4);
  if (perVertex == 0) return true;
  const uint64_t stride = uint64_t{perVertex} * 4;
  uint32_t k = 0;
  while (k < count) {
    // The whole vertices the window holds come straight from it; a vertex that straddles its
    // end is gathered word by word through the stream.
    const uint64_t held = words.WindowBytes() / stride;
    const uint32_t run = held < count - k ? static_cast<uint32_t>(held) : count - k;
    const uint8_t* bytes = run != 0 ? words.Take(uint64_t{run} * stride) : nullptr;
    for (uint32_t end = bytes != nullptr ? k + run : k; k < end; ++k, bytes += stride) {
      DecodeVertex<kAll>(bytes, model, first + k, flags);
    }
    if (k == count) break;
    uint8_t gathered[VertexBytes(kModelVertexFields)];
    for (uint32_t i = 0; i < perVertex; ++i) {
      if (!words.Read4(gathered + 4 * i)) return false;
    }
    DecodeVertex<kAll>(gathered, model, first + k, flags);
    ++k;
  }
  return true;
}

// count vertices from number first.
bool ReadVertices(CUtilsStream* stream, RawModelData& model, uint32_t first, uint32_t count, uint32_t flags) {
  CUtilsStreamWords words(stream);
  if ((flags & kModelVertexFields) == kModelVertexFields) return ReadVerticesOf<true>(words, model, first, count, flags);
  return ReadVerticesOf<false>(words, model, first, count, flags);
}

// count 32-bit indices in one block, decoded in place.
bool ReadIndices32(CUtilsStream* stream, uint32_t* indices, uint32_t count) {
  if (count == 0) return true;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(indices);
  if (!stream->Read(bytes, 4, count)) return false;
  // On a little-endian machine the bytes already are the words.
  if constexpr (std::endian::native != std::endian::little) {
    for (uint32_t i = 0; i < count; ++i) indices[i] = ReadLE32(bytes + 4 * static_cast<size_t>(i));
  }
  return true;
}

// count 16-bit indices through one temporary block, widened without sign.
TResult ReadIndices16(CUtilsStream* stream, CWorldData* world, uint32_t* indices, uint32_t count) {
  uint8_t* bytes = static_cast<uint8_t*>(MemoryAlloc(static_cast<size_t>(count) * 2, __FILE__, __LINE__));
  if (bytes == nullptr) {
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  const bool read = stream->Read(bytes, 2, count);
  for (uint32_t i = 0; read && i < count; ++i) indices[i] = ReadLE16(bytes + 2 * static_cast<size_t>(i));
  MemoryFree(bytes, __FILE__, __LINE__);
  return read ? RESULT_OK : RESULT_FAILED;
}

// The group record: nine words in version 32, eight (no material id) before.
bool ReadGroupRecord(CUtilsStream* stream, DrawGroup* group, bool withMaterialId) {
  return ReadRecordInt(stream, &group->id) && (!withMaterialId || ReadRecordInt(stream, &group->materialId)) &&
         ReadRecordWord(stream, &group->baseVertex) && ReadRecordWord(stream, &group->vertexCount) &&
         ReadRecordWord(stream, &group->firstIndex) && ReadRecordWord(stream, &group->indexCount) &&
         ReadRecordWord(stream, &group->primitiveCount) && ReadRecordInt(stream, &group->primitiveKind) &&
         ReadRecordInt(stream, &group->cullMode);
}

bool ReadTextureWords(CUtilsStream* stream, RawModelData& model, uint32_t g, uint32_t flags) {
  return (!Has(flags, kModelTextureFlags) || ReadRecordWord(stream, &model.textureFlags[g])) &&
         (!Has(flags, kModelTextureKeys) || ReadRecordWord(stream, &model.textureKeys[g]));
}

// A group of versions 8, 16 and 32.
bool ReadGroup(CUtilsStream* stream, RawModelData& model, uint32_t g, const Header& header) {
  const uint32_t flags = header.flags;
  const bool v32 = header.version == kModelVersion32;
  if (!ReadGroupRecord(stream, &model.groups[g], v32) ||
      !CheckGroupRanges(model.groups[g], model.vertexCount, model.indexCount)) {
    return false;
  }
  if (v32 && Has(flags, kModelExtras)) {
    for (uint32_t& word : model.extras[g].words) {
      if (!ReadRecordWord(stream, &word)) return false;
    }
  }
  if (v32 && Has(flags, kModelGroupNames) && !ReadCountedName(stream, &model.groupNames[g])) return false;
  if (Has(flags, kModelTextureNames)) {
    const bool read = header.version == kModelVersion8 ? ReadFixedName(stream, &model.textureNames[g], kNameField128)
                                                       : ReadCountedName(stream, &model.textureNames[g]);
    if (!read) return false;
  }
  return ReadTextureWords(stream, model, g, flags) &&
         (!Has(flags, kModelMaterials) || ReadMaterial(stream, &model.materials[g]));
}

TResult ReadModifierBlock(CUtilsStream* stream, C3DObjectRaw* raw) {
  uint32_t marker;
  if (!ReadRecordWord(stream, &marker)) return RESULT_FAILED;
  if (marker != kModelModifierMarker) return RESULT_OK;
  const TResult made = raw->AllocateModifierTable();
  if (Failed(made)) return made;
  RawModelData& model = *raw->GetData();
  for (uint32_t g = 0; g < model.groupCount; ++g) {
    uint32_t groupMarker;
    if (!ReadRecordWord(stream, &groupMarker)) return RESULT_FAILED;
    if (groupMarker != kModelModifierMarker) continue;
    for (uint32_t kind = 0; kind < kModifierKindCount; ++kind) {
      uint32_t entry;
      if (!ReadRecordWord(stream, &entry)) return RESULT_FAILED;
      if (entry != kModelModifierMarker) continue;
      uint32_t keyCount;
      C3DObjectModifier** slot = &model.modifiers[uint64_t{g} * kModifierKindCount + kind];
      if (!ReadRecordWord(stream, &keyCount) ||
          Failed(LoadModifier(stream, raw->GetWorld(), static_cast<int32_t>(kind), keyCount, slot))) {
        return RESULT_FAILED;
      }
    }
  }
  return RESULT_OK;
}

// Versions 8, 16 and 32: all groups, all vertices, then the indices.
TResult ReadGrouped(CUtilsStream* stream, C3DObjectRaw* raw, const Header& header) {
  RawModelData& model = *raw->GetData();
  for (uint32_t g = 0; g < model.groupCount; ++g) {
    if (!ReadGroup(stream, model, g, header)) return RESULT_FAILED;
  }
  if (!ReadVertices(stream, model, 0, model.vertexCount, header.flags)) return RESULT_FAILED;
  if (model.indexCount != 0) {
    if (header.version != kModelVersion8 && !ReadRecordWord(stream, &model.indexSizeCode)) return RESULT_FAILED;
    if (header.version != kModelVersion8 && model.indexSizeCode == kModelIndices16) {
      const TResult read = ReadIndices16(stream, raw->GetWorld(), model.indices, model.indexCount);
      if (Failed(read)) return read;
    } else if (!ReadIndices32(stream, model.indices, model.indexCount)) {
      return RESULT_FAILED;
    }
  }
  if (header.version == kModelVersion32 && Has(header.flags, kModelModifiers)) return ReadModifierBlock(stream, raw);
  return RESULT_OK;
}

// Version 4: each group with its own vertices and indices, stored where its record says.
TResult ReadVersion4(CUtilsStream* stream, RawModelData& model, uint32_t flags) {
  for (uint32_t g = 0; g < model.groupCount; ++g) {
    DrawGroup& group = model.groups[g];
    if (Has(flags, kModelTextureNames) && !ReadFixedName(stream, &model.textureNames[g], kNameField128)) {
      return RESULT_FAILED;
    }
    if (!ReadTextureWords(stream, model, g, flags) || !ReadGroupRecord(stream, &group, false) ||
        (Has(flags, kModelMaterials) && !ReadMaterial(stream, &model.materials[g])) ||
        !CheckGroupRanges(group, model.vertexCount, model.indexCount)) {
      return RESULT_FAILED;
    }
    if (!ReadVertices(stream, model, group.baseVertex, group.vertexCount, flags) ||
        !ReadIndices32(stream, model.indices + group.firstIndex, group.indexCount)) {
      return RESULT_FAILED;
    }
  }
  return RESULT_OK;
}

// 12 bytes nobody reads, then three floats.
bool ReadVersion2Colour(CUtilsStream* stream, float* rgb) { return Skip(stream, 12) && ReadFloats(stream, rgb, 3); }

bool ReadVersion2Vertex(CUtilsStream* stream, RawModelData& model, uint32_t vertex) {
  uint8_t bytes[kVersion2VertexBytes];
  if (!stream->Read(bytes, 1, kVersion2VertexBytes)) return false;
  auto at = [&bytes](size_t offset) { return std::bit_cast<float>(ReadLE32(bytes + offset)); };
  model.positions[vertex] = C3DVector3(at(12), at(16), at(20));
  model.normals[vertex] = C3DVector3(at(36), at(40), at(44));
  model.diffuse[vertex] = ReadLE32(bytes + 48);
  model.specular[vertex] = ReadLE32(bytes + 52);
  model.texCoords[vertex] = C3DVector2{at(64), at(68)};
  return true;
}

// Version 2: the reader builds each group record itself and lays the groups out in file order.
TResult ReadVersion2(CUtilsStream* stream, RawModelData& model) {
  uint64_t vertices = 0;
  uint64_t indices = 0;
  for (uint32_t g = 0; g < model.groupCount; ++g) {
    MeshMaterial& material = model.materials[g];
    float ignored[3];
    if (!ReadFixedName(stream, &model.textureNames[g], kNameField512) ||
        !ReadVersion2Colour(stream, material.diffuse) || !ReadVersion2Colour(stream, material.ambient) ||
        !ReadVersion2Colour(stream, material.specular) || !ReadVersion2Colour(stream, ignored)) {
      return RESULT_FAILED;
    }
    DrawGroup& group = model.groups[g];
    if (!ReadRecordInt(stream, &group.cullMode) || !ReadRecordInt(stream, &group.primitiveKind) ||
        !ReadRecordWord(stream, &group.vertexCount) || !ReadRecordWord(stream, &group.indexCount)) {
      return RESULT_FAILED;
    }
    group.id = static_cast<int32_t>(g);
    group.materialId = 0;
    if (vertices > UINT32_MAX || indices > UINT32_MAX) return RESULT_FAILED;
    group.baseVertex = static_cast<uint32_t>(vertices);
    group.firstIndex = static_cast<uint32_t>(indices);
    // Whatever the kind: the format's own count.
    group.primitiveCount = group.indexCount / 3;
    model.textureFlags[g] = kVersion2TextureFlags;
    model.textureKeys[g] = kVersion2TextureKey;
    if (!CheckGroupRanges(group, model.vertexCount, model.indexCount)) return RESULT_FAILED;
    for (uint32_t k = 0; k < group.vertexCount; ++k) {
      if (!ReadVersion2Vertex(stream, model, group.baseVertex + k)) return RESULT_FAILED;
    }
    if (!ReadIndices32(stream, model.indices + group.firstIndex, group.indexCount)) return RESULT_FAILED;
    vertices += group.vertexCount;
    indices += group.indexCount;
  }
  return RESULT_OK;
}

TResult ReadBody(CUtilsStream* stream, C3DObjectRaw* raw, const Header& header) {
  switch (header.version) {
    case kModelVersion2: return ReadVersion2(stream, *raw->GetData());
    case kModelVersion4: return ReadVersion4(stream, *raw->GetData(), header.flags);
    default: return ReadGrouped(stream, raw, header);
  }
}

}  // namespace

TResult C3DObjectRaw::ReadFromStream(CUtilsStream* stream) {
  uint32_t words[kHeaderWords];
  for (uint32_t& word : words) {
    if (!ReadRecordWord(stream, &word)) return RESULT_FAILED;
  }
  const Header header{words[0], words[1], words[2], words[3], words[4]};
  switch (header.version) {
    case kModelVersion2:
      if ((header.flags & kModelVertexFields) != kModelVertexFields) return RESULT_FAILED;
      break;
    case kModelVersion4:
    case kModelVersion8:
    case kModelVersion16:
    case kModelVersion32:
      break;
    default:
      return RESULT_FAILED;
  }
  Free();
  if (!CheckModelHeader(stream, header.groups, header.vertices, header.indices, MinimumBytes(header))) {
    return RESULT_FAILED;
  }
  // The versions that store all vertices and all indices in one run write every entry of their
  // arrays (or fail and free them): those need no zeroing.
  const bool oneRun = header.version != kModelVersion2 && header.version != kModelVersion4;
  const uint32_t filled = oneRun ? (header.flags & kModelVertexFields) | kRawFilledIndices : 0;
  TResult result = AllocateFilled(header.groups, header.vertices, header.indices, filled);
  if (Succeeded(result)) result = ReadBody(stream, this, header);
  if (Succeeded(result) && !ValidateModel(*m_pData)) result = RESULT_FAILED;
  if (Failed(result)) Free();
  return result;
}
