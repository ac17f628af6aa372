/*
 * Turns descriptions of models and animation lists held in memory into the bytes of the engine's
 * files. For a model, BuildModel totals the groups, allocates the raw object once, fills its
 * arrays group by group, attaches the modifiers and validates the result; the object then writes
 * itself to a StringStream. A list goes straight to the stream, element by element. Both paths get
 * their modifiers from MakeModifier, which counts the steps before it hands over the keys. A
 * failure travels up as false or null, with its reason in the error string.
 */
#include "modelwrite/ModelWriter.h"

#include <fstream>
#include <memory>

#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DModifierKeys.h"
#include "Tarnel3D/3DObjectModifier.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "modelwrite/StringStream.h"

namespace modelwrite {
namespace {

// Returns false so that a caller can set the reason and leave in one statement. A null error drops
// the reason.
bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = reason;
  return false;
}

// Values one key of the kind takes; for the vertex kinds, per triangle.
size_t ValuesPerKey(int32_t kind) {
  switch (kind) {
    case 0:
    case 3: return 1;
    case 1:
    case 2: return 3;
    // A colour key carries its word in color, so CheckKeyValues wants its values list empty.
    case 4: return 0;
    // Three corners of x, y, z. The default below is kind 6, three corners of u, v; other numbers
    // are refused by CheckKeyValues before they get here.
    case 5: return 9;
    default: return 6;
  }
}

// Copies vertex keys into one heap array with a separate triangle block per key. Each key must
// hold the same number of values, as CheckKeyValues has made sure, because the copy does not test
// the length.
template <typename Triangle>
void* TriangleKeys(const ModifierContent& content, uint32_t triangles) {
  using Key = ModifierTriangleKey<Triangle>;
  Key* keys = static_cast<Key*>(MemoryCalloc(content.keys.size(), sizeof(Key), __FILE__, __LINE__));
  if (keys == nullptr) return nullptr;
  for (size_t k = 0; k < content.keys.size(); ++k) {
    keys[k].duration = content.keys[k].duration;
    keys[k].triangles = static_cast<Triangle*>(MemoryCalloc(triangles, sizeof(Triangle), __FILE__, __LINE__));
    // Null is returned for a failed key array alone; a key whose triangles cannot be allocated is
    // passed over and the rest are still filled.
    if (keys[k].triangles == nullptr) continue;
    keys[k].triangleCount = triangles;
    const std::vector<float>& values = content.keys[k].values;
    // Must agree with ValuesPerKey, because the triangle count was found by dividing by that. With
    // 9 floats, triangle 1 reads values 9 to 17.
    constexpr size_t kFloats = sizeof(Triangle::corners) / sizeof(float);
    for (uint32_t t = 0; t < triangles; ++t) {
      for (size_t i = 0; i < kFloats; ++i) keys[k].triangles[t].corners[i] = values[t * kFloats + i];
    }
  }
  return keys;
}

// Key records in the form SetKeyData takes for the kind, and the call.
TResult SetKeys(C3DObjectModifier* modifier, const ModifierContent& content, uint32_t steps) {
  const uint32_t count = static_cast<uint32_t>(content.keys.size());
  // For kinds 0 to 4 the records sit in a local vector that is freed on return; the vertex kinds
  // hand over a heap array instead.
  switch (content.kind) {
    case 0:
    case 3: {
      std::vector<ModifierValueKey> keys;
      for (const KeyContent& key : content.keys) keys.push_back(ModifierValueKey{0, key.duration, key.values[0]});
      return modifier->SetKeyData(nullptr, content.group, keys.data(), count, steps, content.stepLength);
    }
    case 1:
    case 2: {
      std::vector<ModifierVectorKey> keys;
      for (const KeyContent& key : content.keys) {
        keys.push_back(ModifierVectorKey{0, key.duration, key.values[0], key.values[1], key.values[2]});
      }
      return modifier->SetKeyData(nullptr, content.group, keys.data(), count, steps, content.stepLength);
    }
    case 4: {
      std::vector<ModifierColorKey> keys;
      for (const KeyContent& key : content.keys) keys.push_back(ModifierColorKey{0, key.duration, key.color});
      return modifier->SetKeyData(nullptr, content.group, keys.data(), count, steps, content.stepLength);
    }
    default: {
      // The first key speaks for all of them, since their sizes are equal: 18 values of kind 5
      // make 18 / 9 = 2 triangles.
      const uint32_t triangles = static_cast<uint32_t>(content.keys[0].values.size() / ValuesPerKey(content.kind));
      void* keys = content.kind == 5 ? TriangleKeys<ModifierPositionTriangle>(content, triangles)
                                  : TriangleKeys<ModifierUVTriangle>(content, triangles);
      if (keys == nullptr) return RESULT_OUT_OF_MEMORY;
      // The modifier takes the key array, triangles included, whatever the outcome.
      return modifier->SetKeyData(nullptr, content.group, keys, count, steps, content.stepLength);
    }
  }
}

// Has to pass before the kind is used as an array index or a key's values are read. AddModifiers
// and AnimationListBytes call it ahead of their slot lookup, and MakeModifier repeats it for
// callers that come to it directly.
bool CheckKeyValues(const ModifierContent& content, std::string* error) {
  if (content.kind < 0 || content.kind >= static_cast<int32_t>(kModifierKindCount)) {
    return Fail(error, "modifier kind " + std::to_string(content.kind) + " is not 0 to 6");
  }
  // SetKeys reads keys[0] for the vertex kinds, so an empty list must stop here.
  if (content.keys.empty()) return Fail(error, "a modifier needs at least one key");
  const size_t per = ValuesPerKey(content.kind);
  for (const KeyContent& key : content.keys) {
    if (content.kind < 5 && key.values.size() != per) {
      return Fail(error, "a key of modifier kind " + std::to_string(content.kind) + " takes " + std::to_string(per) +
                             " values");
    }
    // Empty values need their own test because 0 is a multiple of everything. For kind 6, 12
    // values pass and 10 do not, and a key of 6 after a first key of 12 is refused too.
    if (content.kind >= 5 && (key.values.empty() || key.values.size() % per != 0 ||
                           key.values.size() != content.keys[0].values.size())) {
      return Fail(error, "every key of a vertex modifier holds the same triangles, " + std::to_string(per) +
                             " values each");
    }
  }
  return true;
}

// The model's arrays at the group's ranges, filled from the content's group.
void FillGroup(RawModelData& data, uint32_t g, const GroupContent& group, uint32_t base, uint32_t first,
               uint32_t indexCount) {
  // base and first are the totals of the groups before this one, so each group has its own
  // unbroken run of vertices and of indices. indexCount includes implied indices, and the
  // primitive count follows from it.
  data.groups[g] = DrawGroup{static_cast<int32_t>(g),
                             static_cast<int32_t>(g),
                             base,
                             static_cast<uint32_t>(group.vertices.size()),
                             first,
                             indexCount,
                             PrimitiveCountFromIndices(group.kind, indexCount),
                             group.kind,
                             group.cull};
  for (int w = 0; w < 3; ++w) data.extras[g].words[w] = group.extras[w];
  SetRawName(&data.groupNames[g], group.name.c_str(), group.name.size());
  SetRawName(&data.textureNames[g], group.texture.c_str(), group.texture.size());
  data.textureFlags[g] = group.textureFlags;
  data.textureKeys[g] = group.textureKey;
  // Without a material the entry stays as the allocation left it.
  if (group.material) {
    const std::vector<float>& m = *group.material;
    MeshMaterial& material = data.materials[g];
    // The four colours lie one after the other, so component i is at i, 4 + i, 8 + i and 12 + i:
    // the blue of emissive (i = 2) is word 14. CheckGroup has made sure that word 16 exists.
    for (int i = 0; i < 4; ++i) {
      material.diffuse[i] = m[i];
      material.ambient[i] = m[4 + i];
      material.specular[i] = m[8 + i];
      material.emissive[i] = m[12 + i];
    }
    material.power = m[16];
  }
  for (size_t k = 0; k < group.vertices.size(); ++k) {
    const VertexContent& v = group.vertices[k];
    const size_t at = base + k;
    data.positions[at] = C3DVector3(v.x, v.y, v.z);
    data.diffuse[at] = v.diffuse;
    data.texCoords[at] = C3DVector2{v.u, v.v};
    data.normals[at] = C3DVector3(v.nx, v.ny, v.nz);
    data.specular[at] = v.specular;
  }
  for (uint32_t i = 0; i < indexCount; ++i) {
    // Indices stay relative to the group; base is not added. A group without any gets 0, 1, 2 and
    // so on.
    data.indices[first + i] = group.indices.empty() ? i : group.indices[i];
  }
}

// Runs for each group before anything is allocated, so FillGroup can copy names and the 17
// material words without checks of its own.
bool CheckGroup(const GroupContent& group, std::string* error) {
  if (group.kind < 0 || group.kind > 5) return Fail(error, "primitive kind " + std::to_string(group.kind) + " is not 0 to 5");
  if (group.name.size() >= kRawNameBytes || group.texture.size() >= kRawNameBytes) {
    return Fail(error, "names hold at most 259 bytes");
  }
  if (group.material && group.material->size() != 17) return Fail(error, "a material has 17 words");
  return true;
}

bool AddModifiers(CWorldData* world, const GroupContent& group, uint32_t g, RawModelData& data, std::string* error) {
  for (const ModifierContent& content : group.modifiers) {
    if (!CheckKeyValues(content, error)) return false;
    // The table has one row per group and one column per kind: with seven kinds, kind 3 of group 2
    // is slot 2 * 7 + 3 = 17. The index is computed in 64 bits so that it cannot wrap. Being a
    // reference, slot puts the modifier straight into raw's table, where it stays if a later one
    // fails.
    C3DObjectModifier*& slot = data.modifiers[uint64_t{g} * kModifierKindCount + static_cast<uint32_t>(content.kind)];
    if (slot != nullptr) return Fail(error, "a group holds one modifier of each kind");
    slot = MakeModifier(world, content, error);
    if (slot == nullptr) return false;
  }
  return true;
}

// Stores the word little-endian whatever the byte order of the host.
bool WriteWord(CUtilsStream* stream, uint32_t value) {
  uint8_t bytes[4];
  WriteLE32(bytes, value);
  return stream->Write(bytes, 4, 1);
}

}  // namespace

// Checks the keys, counts the steps, creates the modifier, gives it the keys and validates it, in
// that order. The caller owns the result; on null nothing is left to release.
C3DObjectModifier* MakeModifier(CWorldData* world, const ModifierContent& content, std::string* error) {
  if (!CheckKeyValues(content, error)) return nullptr;
  std::vector<float> durations;
  for (const KeyContent& key : content.keys) durations.push_back(key.duration);
  // Called with no table and a capacity of 0, since just the number of steps is wanted here. The
  // lambda captures nothing and reaches the durations through the context pointer.
  const uint64_t steps = C3DObjectModifier::BuildSteps(
      [](const void* context, uint32_t key) { return (*static_cast<const std::vector<float>*>(context))[key]; },
      &durations, static_cast<uint32_t>(durations.size()), content.stepLength, nullptr, 0, kModifierMaxSteps);
  // Compared while still 64 bits wide, so that the cast to 32 bits below loses nothing.
  if (steps > kModifierMaxSteps) {
    Fail(error, "the keys take more than " + std::to_string(kModifierMaxSteps) + " steps of that length");
    return nullptr;
  }
  C3DObjectModifier* modifier = CreateModifier(content.kind, world);
  if (modifier == nullptr) {
    Fail(error, "out of memory");
    return nullptr;
  }
  // The validation runs only on keys that were accepted. After either failure the modifier still
  // belongs to this function and must be released.
  if (SetKeys(modifier, content, static_cast<uint32_t>(steps)) != RESULT_OK || !ValidateModifier(*modifier)) {
    ReleaseModifiers(&modifier, 1);
    Fail(error, "the modifier's keys are refused (durations and step length must be finite)");
    return nullptr;
  }
  return modifier;
}

// Goes over the groups twice: first to check them and add up the sizes for a single allocation,
// then to fill the arrays.
bool BuildModel(CWorldData* world, const ModelContent& content, C3DObjectRaw* raw, std::string* error) {
  uint64_t vertices = 0;
  uint64_t indices = 0;
  bool modifiers = false;
  for (const GroupContent& group : content.groups) {
    if (!CheckGroup(group, error)) return false;
    vertices += group.vertices.size();
    // A group without indices needs one per vertex. Four vertices without indices and four more
    // with six indices make 8 vertices and 10 indices.
    indices += group.indices.empty() ? group.vertices.size() : group.indices.size();
    modifiers = modifiers || !group.modifiers.empty();
  }
  // The totals are 64-bit and are held against the limits before they are narrowed for Allocate.
  if (content.groups.size() > kModelMaxGroups || vertices > kModelMaxVertices || indices > kModelMaxIndices) {
    return Fail(error, "the model is larger than the reader takes");
  }
  // Modifiers that the flags leave out are an error rather than being dropped in silence.
  if (modifiers && (content.flags & kModelModifiers) == 0) return Fail(error, "modifiers need the modifiers flag");
  // The modifier table is allocated just for models that have modifiers; AddModifiers does not
  // touch it for a group without them.
  if (raw->Allocate(static_cast<uint32_t>(content.groups.size()), static_cast<uint32_t>(vertices),
                    static_cast<uint32_t>(indices)) != RESULT_OK ||
      (modifiers && raw->AllocateModifierTable() != RESULT_OK)) {
    return Fail(error, "out of memory");
  }
  RawModelData& data = *raw->GetData();
  // Selects the index size without testing the indices against it. ModelBytes reports a failed
  // write with 16-bit indices as an index that does not fit.
  data.indexSizeCode = content.indices16 ? kModelIndices16 : 2;
  uint32_t base = 0;
  uint32_t first = 0;
  for (uint32_t g = 0; g < content.groups.size(); ++g) {
    const GroupContent& group = content.groups[g];
    // Must count as the first pass did, or the groups would outgrow the arrays.
    const uint32_t count = static_cast<uint32_t>(group.indices.empty() ? group.vertices.size() : group.indices.size());
    FillGroup(data, g, group, base, first, count);
    if (!AddModifiers(world, group, g, data, error)) return false;
    // Moves on only after the group is filled: behind a group of 4 vertices and 6 indices, the
    // next starts at base 4 and first 6.
    base += static_cast<uint32_t>(group.vertices.size());
    first += count;
  }
  if (!ValidateModel(data)) return Fail(error, "an index names a vertex past its group's model");
  return true;
}

// On failure bytes may hold part of a file, so use it only when the result is true.
bool ModelBytes(const ModelContent& content, std::string* bytes, std::string* error) {
  auto world = std::make_unique<CWorldData>();
  // Declared after world, so it is destroyed first and its world outlives it.
  C3DObjectRaw raw(world.get());
  bytes->clear();
  StringStream stream(bytes);
  bool written = BuildModel(world.get(), content, &raw, error);
  if (written && raw.WriteToStream(&stream, content.flags) != RESULT_OK) {
    written = Fail(error, content.indices16 ? "an index does not fit 16 bits" : "the model cannot be written");
  }
  raw.Free();
  return written;
}

// Elements are appended as they are finished, so after a failure bytes still holds the count and
// the elements before the bad one.
bool AnimationListBytes(const AnimationListContent& content, std::string* bytes, std::string* error) {
  auto world = std::make_unique<CWorldData>();
  bytes->clear();
  StringStream stream(bytes);
  WriteWord(&stream, static_cast<uint32_t>(content.elements.size()));
  for (const std::vector<ModifierContent>& element : content.elements) {
    // Gathers the element by kind, because the file wants kind order while a description may give
    // any order. Null marks a kind that is absent.
    C3DObjectModifier* entries[kModifierKindCount] = {};
    bool made = true;
    for (const ModifierContent& modifier : element) {
      if (!CheckKeyValues(modifier, error)) {
        made = false;
        break;
      }
      if (entries[modifier.kind] != nullptr) {
        made = Fail(error, "an element holds one modifier of each kind");
        break;
      }
      entries[modifier.kind] = MakeModifier(world.get(), modifier, error);
      if (entries[modifier.kind] == nullptr) {
        made = false;
        break;
      }
    }
    for (uint32_t kind = 0; made && kind < kModifierKindCount; ++kind) {
      // An absent kind still takes one zero word, so an element without modifiers is seven words,
      // 28 bytes.
      if (entries[kind] == nullptr) {
        WriteWord(&stream, 0);
      } else if (entries[kind]->Save(&stream) != RESULT_OK) {
        made = Fail(error, "a modifier cannot be written");
      }
    }
    // Comes before the return so that a failed element gives back the modifiers it had already
    // made.
    ReleaseModifiers(entries, kModifierKindCount);
    if (!made) return false;
  }
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Stream errors stick, so this one test after close covers opening, writing and flushing.
  if (!out) return Fail(error, "cannot write " + path);
  return true;
}

}  // namespace modelwrite
