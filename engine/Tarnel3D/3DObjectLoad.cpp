// Moving whole models between a mesh and a raw model, and the loaders built on that.
#include "Tarnel3D/3DDataName.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DObjectRaw.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"
#include "platform/file/DataName.h"

namespace {

// The loader's lines are issued with the log flag off.
constexpr uint32_t kLoadLog = 0;
// A texture folder and a name together.
constexpr size_t kTexturePathUnits = 2 * kWorldTextUnits;

// The cull mode a loaded group gets: from the render flags, else the model's own.
int32_t LoadedCullMode(uint32_t renderFlags, int32_t fallback) {
  // The flags are tested in a fixed order, so with several set, no culling wins over
  // counter-clockwise, and that over clockwise.
  if ((renderFlags & kRenderCullNone) != 0) return kCullNone;
  if ((renderFlags & kRenderCullCounterClockwise) != 0) return kCullCounterClockwise;
  if ((renderFlags & kRenderCullClockwise) != 0) return kCullClockwise;
  return fallback;
}

// Lets the copying loops run over arrays the model does not have: a missing array yields a
// value-initialised element, such as 0 for a colour. The index itself is not checked, so it must
// stay below the model's count.
template <typename T>
T At(const T* array, uint32_t i) {
  return array != nullptr ? array[i] : T{};
}

}  // namespace

// The common frame of the loaders: read fills a temporary raw model, LoadFromRaw copies it into
// the mesh, and the raw model is freed whatever the outcome. The loaders differ only in the read
// step and in where textures are looked up.
template <typename Read>
TResult C3DObject::LoadModel(Read read, EmbeddedLookup embedded, PackerLookup archive, const char16_t* folder,
                             const char16_t* name) {
  // The name is taken first: a texture lookup may reuse the record it stands in.
  char16_t* newName = nullptr;
  if (name != nullptr) {
    newName = StringDuplicate(name);
    if (newName == nullptr) return RESULT_OUT_OF_MEMORY;
  }
  C3DObjectRaw* raw = new C3DObjectRaw(m_pWorld);
  TResult result = RESULT_OUT_OF_MEMORY;
  if (raw == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
  } else {
    result = read(raw);
    if (Succeeded(result)) result = LoadFromRaw(raw, embedded, archive, folder);
    raw->Free();
    delete raw;
  }
  // The mesh takes over the new name only on full success; otherwise the copy is freed. After a
  // load that failed only on a texture, the geometry is the new one but the name is still the old
  // one. A null name also leaves the old one in place.
  if (result == RESULT_OK && newName != nullptr) {
    MemoryFree(m_pName, __FILE__, __LINE__);
    m_pName = newName;
  } else {
    MemoryFree(newName, __FILE__, __LINE__);
  }
  return result;
}

TResult C3DObject::LoadFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) {
  return LoadModel([&](C3DObjectRaw* raw) { return raw->LoadFromMemory(data, size, name); },
                   m_pWorld->embeddedLookup, nullptr, nullptr, name);
}

// Textures come from the caller's archive lookup alone; the world's embedded lookup, which
// LoadFromAddress uses, is not consulted.
TResult C3DObject::LoadFromAddressEx(const uint8_t* data, uint32_t size, const char16_t* name,
                                     PackerLookup archiveLookup) {
  return LoadModel([&](C3DObjectRaw* raw) { return raw->LoadFromMemory(data, size, name); }, nullptr,
                   archiveLookup, nullptr, name);
}

TResult C3DObject::LoadFromPacker(PackerEntry* entry) {
  if (entry == nullptr) return RESULT_FAILED;
  return LoadModel([&](C3DObjectRaw* raw) { return raw->LoadFromPacker(entry); }, nullptr, m_pWorld->archiveLookup,
                   nullptr, entry->entryName);
}

TResult C3DObject::LoadFromPackerEx(PackerEntry* entry, EmbeddedLookup embeddedLookup) {
  if (entry == nullptr) return RESULT_FAILED;
  return LoadModel([&](C3DObjectRaw* raw) { return raw->LoadFromPacker(entry); }, embeddedLookup, nullptr, nullptr,
                   entry->entryName);
}

TResult C3DObject::LoadFromFile(const char16_t* path, const char16_t* folder) {
  return LoadFromFileEx(path, folder, nullptr, nullptr);
}

// A given folder takes precedence over both lookups, which matter only when folder is null.
TResult C3DObject::LoadFromFileEx(const char16_t* path, const char16_t* folder, EmbeddedLookup embeddedLookup,
                                  PackerLookup archiveLookup) {
  if (path == nullptr) return RESULT_FAILED;
  return LoadModel([&](C3DObjectRaw* raw) { return raw->LoadFromFile(path); }, embeddedLookup, archiveLookup, folder,
                   GetDataRelativeName(m_pWorld, path));
}

// Goes through a temporary raw model, the reverse of loading, and needs a mesh that already has
// its index object.
TResult C3DObject::SaveToFile(const char16_t* path, uint32_t contentFlags) {
  if (m_pIndex == nullptr) return RESULT_FAILED;
  C3DObjectRaw* raw = new C3DObjectRaw(m_pWorld);
  if (raw == nullptr) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  TResult result = SaveToRaw(raw, contentFlags);
  if (Succeeded(result)) result = raw->SaveToFile(path, contentFlags);
  raw->Free();
  delete raw;
  return result;
}

// Logs the line, records the error in the world and returns the failure code, so that callers can
// return its result directly. The line is a format and must take exactly one string, since what is
// its only argument.
TResult C3DObject::MissingTexture(const char16_t* line, const char16_t* what) {
  LogPrint(m_pWorld->logPath, kLoadLog, line, what);
  StringPrintf(m_pWorld->lastError, kWorldTextUnits, u"Missing file: %s", what);
  m_pWorld->lastResult = RESULT_MODEL_TEXTURE_FAILED;
  return RESULT_MODEL_TEXTURE_FAILED;
}

// Uses exactly one source, in the order folder, embedded, archive. A failure in the chosen one is
// final and does not fall through to the next. With no source at all the result is RESULT_FAILED,
// without a log line or a change to the world's last error.
TResult C3DObject::LoadGroupTexture(uint32_t group, const char* name, uint32_t flags, uint32_t key,
                                    EmbeddedLookup embedded, PackerLookup archive, const char16_t* folder) {
  char16_t wide[kRawNameBytes];
  StringToWide(name, wide, kRawNameBytes);
  const auto number = static_cast<int32_t>(group);
  if (folder != nullptr) {
    char16_t path[kTexturePathUnits];
    // A negative result means the joined path could not be formatted, and then no load is tried.
    const bool whole = StringPrintf(path, kTexturePathUnits, u"%s%s", folder, wide) >= 0;
    // A name from the model may not leave the texture folder: such a texture counts as missing.
    if (whole && platform::IsSafeDataName(wide) && Succeeded(LoadOneTextureFromFile(flags, key, path, number, 0))) {
      return RESULT_OK;
    }
    return MissingTexture(u"# C3DObject::LoadFromRaw LoadOneTextureFromFile failed! \"%s\"\n", path);
  }
  if (embedded != nullptr) {
    // The lookup fills a record that belongs to the world, so each texture overwrites the previous
    // result and the data must be used before the next lookup.
    EmbeddedData& found = m_pWorld->embeddedResult;
    if (Succeeded(embedded(wide, &found)) &&
        Succeeded(MakeOneTextureFromAddress(flags, key, found.data, found.size, number, 0, wide))) {
      return RESULT_OK;
    }
    return MissingTexture(u"# C3DObject::LoadFromRaw MakeOneTextureFromAddress failed! \"%s\"\n", wide);
  }
  if (archive != nullptr) {
    // Here too the record is the world's own: a model entry that points to it would show the
    // texture's entry after this call.
    PackerEntry& found = m_pWorld->mainArchive;
    if (Succeeded(archive(wide, &found)) && Succeeded(LoadOneTextureFromPacker(flags, key, &found, number, 0))) {
      return RESULT_OK;
    }
    return MissingTexture(u"# C3DObject::LoadFromRaw LoadOneTextureFromPacker failed! \"%s\"\n", wide);
  }
  return RESULT_FAILED;
}

// Create sizes the mesh to the model's counts first, because the loops below write up to those
// counts. Failure of a texture does not stop the load: geometry, groups and materials are still
// copied in full, and the failure is returned at the end.
TResult C3DObject::LoadFromRaw(C3DObjectRaw* raw, EmbeddedLookup embeddedLookup, PackerLookup archiveLookup,
                               const char16_t* folder) {
  const RawModelData* model = raw != nullptr ? raw->GetData() : nullptr;
  if (model == nullptr) return RESULT_FAILED;
  if (Failed(Create(model->groupCount, model->vertexCount, model->indexCount))) return RESULT_FAILED;
  TResult result = RESULT_OK;
  Lock();
  for (uint32_t i = 0; i < model->indexCount; ++i) SetIndex(i, At(model->indices, i));
  for (uint32_t i = 0; i < model->vertexCount; ++i) {
    const C3DVector3 p = At(model->positions, i);
    const C3DVector2 uv = At(model->texCoords, i);
    const C3DVector3 n = At(model->normals, i);
    SetVertex(i, p.x, p.y, p.z, At(model->diffuse, i), uv.x, uv.y, n.x, n.y, n.z, At(model->specular, i));
  }
  // Without either texture flag the names are ignored, and the load can succeed with no texture
  // set.
  const bool textured = (m_renderFlags & (kRenderTexture0 | kRenderTexture1)) != 0;
  for (uint32_t i = 0; i < model->groupCount; ++i) {
    const DrawGroup group = At(model->groups, i);
    SetGroup(i, group.baseVertex, group.vertexCount, group.firstIndex, group.indexCount, group.primitiveCount,
             group.primitiveKind, LoadedCullMode(m_renderFlags, group.cullMode), group.id);
    if (model->materials != nullptr) *GetMaterial(i) = model->materials[i];
    // The texture goes to the group's own number, not to its draw-order id.
    if (textured && model->textureNames != nullptr && model->textureNames[i].text[0] != 0) {
      const TResult loaded = LoadGroupTexture(i, model->textureNames[i].text, At(model->textureFlags, i),
                                              At(model->textureKeys, i), embeddedLookup, archiveLookup, folder);
      // The loop goes on after a failure, so with several missing textures the code of the last
      // one is returned.
      if (Failed(loaded)) result = loaded;
    }
  }
  Unlock(1);
  return result;
}

// The raw model is allocated with the mesh's own counts before anything is copied. Reading happens
// between Lock and Unlock, and the early return has to unlock as well.
TResult C3DObject::SaveToRaw(C3DObjectRaw* raw, uint32_t contentFlags) {
  (void)contentFlags;
  if (raw == nullptr || m_pIndex == nullptr) return RESULT_FAILED;
  Lock();
  const uint32_t indices = m_pIndex->GetIndexCount();
  if (Failed(raw->Allocate(m_groupCount, m_vertexCount, indices))) {
    Unlock(0);
    return RESULT_FAILED;
  }
  RawModelData* model = raw->GetData();
  model->indexSizeCode = m_pIndex->GetSizeCode();
  for (uint32_t i = 0; i < indices; ++i) model->indices[i] = GetIndex(i);
  for (uint32_t i = 0; i < m_vertexCount; ++i) {
    GetVertex(i, &model->positions[i], &model->diffuse[i], &model->texCoords[i], &model->normals[i],
              &model->specular[i]);
  }
  for (uint32_t b = 0; b < m_groupCount; ++b) {
    const DrawGroup* group = m_pIndex->GetGroup(b);
    if (group != nullptr) model->groups[b] = *group;
    model->materials[b] = *GetMaterial(b);
    // Just the texture in slot 0 is saved, matching the slot LoadGroupTexture fills. A group
    // without one keeps the name, flags and key that Allocate left.
    const C3DTexture* texture = GetGroupTexture(b, 0);
    if (texture == nullptr) continue;
    // Only the name is stored, not the image, so a later load has to find the texture again by
    // that name.
    if (texture->GetName() != nullptr) StringToNarrow(texture->GetName(), model->textureNames[b].text, kRawNameBytes);
    model->textureFlags[b] = texture->GetFlags();
    model->textureKeys[b] = texture->GetKey();
  }
  Unlock(1);
  return RESULT_OK;
}
