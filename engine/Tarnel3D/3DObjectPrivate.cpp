// Pending normals at Unlock, and the group textures with their loaders.
#include "Tarnel3D/3DObjectPrivate.h"

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DTexture.h"

namespace {

// Settles a mesh's normals when it is unlocked, and manages the textures held by its groups. The
// loaders fetch a texture from the renderer and pass it to PlaceTexture, which sends it to one
// group or to all of them. Both ways end in SetGroupTexture, the one place here that changes a
// slot, so that each filled slot accounts for one reference.
constexpr uint32_t kNormalsPending = kObjectNormalsPending | kObjectSmoothNormalsPending;

}  // namespace

// Smooth normals win when both flags are set, and either way both flags are cleared, so the work
// is done once. A layout without normals skips this and keeps its flags. Normals come before
// BuildRenderStates, whose result is returned only on a commit.
TResult C3DObjectPrivate::Unlock(uint32_t commit) {
  if ((m_kindFlags & kObjectLayoutsWithoutNormals) == 0) {
    if ((m_kindFlags & kObjectSmoothNormalsPending) != 0) {
      ComputeSmoothNormals();
    } else if ((m_kindFlags & kObjectNormalsPending) != 0) {
      ComputeNormals();
    }
    m_kindFlags &= ~kNormalsPending;
  }
  return commit != 0 ? BuildRenderStates() : RESULT_OK;
}

void C3DObjectPrivate::SetGroupTexture(C3DTexture* texture, uint32_t group, uint32_t stage) {
  C3DTexture** slot = TextureSlot(group, stage);
  // Setting the texture already in place must stop here: going on would release the slot's
  // reference before taking a new one, and that could be the last.
  if (slot == nullptr || *slot == texture) return;
  if (*slot != nullptr) (*slot)->ReleaseRef();
  *slot = texture;
  if (texture != nullptr) texture->AddRef();
}

uint32_t C3DObjectPrivate::SetTexture(C3DTexture* texture, uint32_t stage) {
  for (uint32_t group = 0; group < m_groupCount; ++group) SetGroupTexture(texture, group, stage);
  return m_groupCount;
}

// Returns the slot's pointer without adding a reference; null means an empty slot or no such slot.
C3DTexture* C3DObjectPrivate::GetGroupTexture(uint32_t group, uint32_t stage) {
  C3DTexture** slot = TextureSlot(group, stage);
  return slot != nullptr ? *slot : nullptr;
}

TResult C3DObjectPrivate::ReleaseGroupTexture(uint32_t group, uint32_t stage) {
  C3DTexture* texture = GetGroupTexture(group, stage);
  if (texture == nullptr) return RESULT_OK;
  // The pointer was fetched first because clearing the slot loses it, and DeleteTexture still
  // needs it. Without a renderer only the slot's reference is dropped.
  SetGroupTexture(nullptr, group, stage);
  C3DEngine* renderer = Renderer();
  if (renderer != nullptr) renderer->DeleteTexture(texture, 0);
  return RESULT_OK;
}

TResult C3DObjectPrivate::ReleaseTextures(uint32_t stage) {
  for (uint32_t group = 0; group < m_groupCount; ++group) ReleaseGroupTexture(group, stage);
  return RESULT_OK;
}

// A group of -1 means all groups; other negative values do nothing.
void C3DObjectPrivate::PlaceTexture(C3DTexture* texture, int32_t group, uint32_t stage) {
  if (group == -1) {
    SetTexture(texture, stage);
  } else if (group >= 0) {
    SetGroupTexture(texture, static_cast<uint32_t>(group), stage);
  }
}

TResult C3DObjectPrivate::MakeTextureFromAddress(uint32_t flags, uint32_t key, const uint8_t* data, uint32_t size,
                                                 uint32_t stage, const char16_t* name) {
  return MakeOneTextureFromAddress(flags, key, data, size, -1, stage, name);
}

TResult C3DObjectPrivate::MakeOneTextureFromAddress(uint32_t flags, uint32_t key, const uint8_t* data, uint32_t size,
                                                    int32_t group, uint32_t stage, const char16_t* name) {
  // Empty data is a request to clear the slot and succeeds even without a renderer. A failed load,
  // by contrast, returns before PlaceTexture and leaves the old texture in place.
  if (data == nullptr || size == 0) {
    PlaceTexture(nullptr, group, stage);
    return RESULT_OK;
  }
  C3DEngine* renderer = Renderer();
  C3DTexture* texture =
      renderer != nullptr ? renderer->GetTextureFromAddress(flags | kTextureCacheLock, key, data, size, name) : nullptr;
  if (texture == nullptr) return RESULT_FAILED;
  PlaceTexture(texture, group, stage);
  return RESULT_OK;
}

TResult C3DObjectPrivate::LoadTextureFromPacker(uint32_t flags, uint32_t key, PackerEntry* archive, uint32_t stage) {
  return LoadOneTextureFromPacker(flags, key, archive, -1, stage);
}

// Has no clearing shortcut like the address and file loaders: the archive pointer goes to the
// renderer as it is, and a null texture counts as failure.
TResult C3DObjectPrivate::LoadOneTextureFromPacker(uint32_t flags, uint32_t key, PackerEntry* archive, int32_t group,
                                                   uint32_t stage) {
  C3DEngine* renderer = Renderer();
  C3DTexture* texture =
      renderer != nullptr ? renderer->GetTextureFromPacker(flags | kTextureCacheLock, key, archive) : nullptr;
  if (texture == nullptr) return RESULT_FAILED;
  PlaceTexture(texture, group, stage);
  return RESULT_OK;
}

TResult C3DObjectPrivate::LoadTextureFromFile(uint32_t flags, uint32_t key, const char16_t* path, uint32_t stage) {
  return LoadOneTextureFromFile(flags, key, path, -1, stage);
}

TResult C3DObjectPrivate::LoadOneTextureFromFile(uint32_t flags, uint32_t key, const char16_t* path, int32_t group,
                                                 uint32_t stage) {
  // A null or empty path clears the slot, as empty data does for the address loader.
  if (path == nullptr || path[0] == 0) {
    PlaceTexture(nullptr, group, stage);
    return RESULT_OK;
  }
  C3DEngine* renderer = Renderer();
  C3DTexture* texture =
      renderer != nullptr ? renderer->GetTextureFromFile(flags | kTextureCacheLock, key, path) : nullptr;
  if (texture == nullptr) return RESULT_FAILED;
  PlaceTexture(texture, group, stage);
  return RESULT_OK;
}

// The first matching flag wins, so no culling beats clockwise, which beats counter-clockwise; the
// fallback counts only when none of the three is set.
int32_t BuilderCullMode(uint32_t renderFlags, int32_t fallback) {
  if ((renderFlags & kRenderCullNone) != 0) return kCullNone;
  if ((renderFlags & kRenderCullClockwise) != 0) return kCullClockwise;
  if ((renderFlags & kRenderCullCounterClockwise) != 0) return kCullCounterClockwise;
  return fallback;
}
