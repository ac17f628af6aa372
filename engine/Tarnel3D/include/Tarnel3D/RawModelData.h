#pragma once
// One model in memory in a renderer-neutral form, as the .3dx files carry it. Every array is owned
// by the record and sized by its counts; C3DObjectRaw allocates and frees them.
#include <cstddef>
#include <cstdint>

#include "Tarnel3D/3DTypes.h"
#include "Tarnel3D/DrawGroup.h"
#include "Tarnel3D/MeshMaterial.h"

class C3DObjectModifier;

// Content flags of a .3dx file: what it carries.
constexpr uint32_t kModelPositions = 0x10000;
constexpr uint32_t kModelNormals = 0x20000;
constexpr uint32_t kModelDiffuse = 0x40000;
constexpr uint32_t kModelSpecular = 0x80000;
constexpr uint32_t kModelTexCoords = 0x100000;
constexpr uint32_t kModelVertexFields = 0x1F0000;
constexpr uint32_t kModelMaterials = 0x400000;
constexpr uint32_t kModelExtras = 0x800000;
constexpr uint32_t kModelGroupNames = 0x1000000;
constexpr uint32_t kModelModifiers = 0x2000000;
constexpr uint32_t kModelTextureNames = 0x4000000;
constexpr uint32_t kModelTextureFlags = 0x8000000;
constexpr uint32_t kModelTextureKeys = 0x10000000;

// In the modifier block: the marker of a modifier table, of a group's seven entries and of a
// present entry.
constexpr uint32_t kModelModifierMarker = 7;

// Index size code of a model whose file holds 16-bit indices; any other value means 32-bit.
constexpr uint32_t kModelIndices16 = 1;

// A NUL-terminated 8-bit name.
constexpr size_t kRawNameBytes = 260;
struct RawName {
  char text[kRawNameBytes];
};

// Three words per group that files and copies carry and nothing interprets.
struct GroupExtra {
  uint32_t words[3];
};

constexpr size_t kRawReservedUnits = 261;

struct RawModelData {
  uint32_t indexCount;
  uint32_t vertexCount;
  uint32_t groupCount;
  C3DMatrix matrix;  // identity; nothing reads it
  uint8_t reserved;
  char16_t reservedText[kRawReservedUnits];
  uint32_t indexSizeCode;
  uint32_t* indices;  // relative to their group's base vertex
  C3DVector3* positions;
  uint32_t* diffuse;  // ARGB
  uint32_t* specular;
  C3DVector2* texCoords;
  C3DVector3* normals;
  DrawGroup* groups;
  MeshMaterial* materials;
  GroupExtra* extras;
  RawName* groupNames;
  RawName* textureNames;  // relative to the texture folder; empty for none
  uint32_t* textureFlags;
  uint32_t* textureKeys;
  // Null unless a file carried modifiers; else seven entries per group, entry k of kind k or null.
  C3DObjectModifier** modifiers;
};

// Copies at most length bytes of text, up to its first zero and no more than the slot holds less
// its terminator.
void SetRawName(RawName* name, const char* text, size_t length);
// Bytes before the terminator, at most one less than the slot.
size_t RawNameLength(const RawName& name);
