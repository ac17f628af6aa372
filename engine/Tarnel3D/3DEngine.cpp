/*
 * Keeps the renderer's resources in lists of pointers and decides when they come in and go out. A
 * new resource passes through an Add method, which initialises and lists it and destroys it if
 * either step fails; the Delete methods unlink it again. Texture requests share one lookup that
 * hands out a listed match or creates and loads a new texture. Walks depend on a cursor inside the
 * list: GetHead and GetNext move it, RemoveCurrent and GetCurrentData act on it. Lack of memory is
 * noted in the shared world data, since the return value tells only of failure.
 */
#include "Tarnel3D/3DEngine.h"

#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DDataName.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DScaledSize.h"
#include "Tarnel3D/3DShader.h"
#include "Tarnel3D/3DStencilShadow.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DVideoOgg.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DefaultRoutines.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Node data of the counted lists: the resource may be handed out more than once.
constexpr uint32_t kShareableBit = 1;

template <typename T>
uintptr_t ListValue(T* resource) {
  // The list keeps no type, so a value must be read back with the type it was stored as.
  return reinterpret_cast<uintptr_t>(resource);
}

template <typename T>
T* Listed(uintptr_t value) {
  return reinterpret_cast<T*>(value);
}

// Takes every node off the list by force, releasing and deleting its resource.
template <typename T, typename List>
void ReleaseAll(List& list) {
  // Starts again from the head each time, because the current node has just been removed.
  for (uintptr_t value = list.GetHead(); value != 0; value = list.GetHead()) {
    list.RemoveCurrent(1);
    T* resource = Listed<T>(value);
    resource->Release();
    delete resource;
  }
}

// A listed resource loses its node (or one use of it); RESULT_FAILED for null or unlisted.
template <typename T>
TResult Unlink(CFIFOList& list, T* resource) {
  // Searching first makes an unlisted pointer a plain failure. Neither this nor the removal reads
  // the resource itself.
  if (resource == nullptr || list.Find(ListValue(resource)) == nullptr) return RESULT_FAILED;
  return list.Remove(ListValue(resource));
}

// A resource that did not come up is given back whole, never through a delete operation: those
// refuse what is not listed.
template <typename T>
TResult Discard(T* resource) {
  resource->Release();
  delete resource;
  return RESULT_FAILED;
}

// Called after a list was emptied, so a head that is still there means a node could not be
// removed.
void LogLeaks(CWorldData* world, CFIFOList& list, const char16_t* line) {
  if (list.GetHead() != 0) LogPrint(world->logPath, 0, line);
}

}  // namespace

TResult C3DEngine::Load(platform::HWND window) { return ReturnZeroArg(window); }

// Objects go before the textures and shaders, and containers go last.
TResult C3DEngine::Release() {
  ReleaseAll<C3DObject>(m_plistObjects);
  LogLeaks(m_pWorld, m_plistObjects, u"# C3DEngine::m_plistObjects detected memory leaks !\n");
  ReleaseAll<C3DObjectIndex>(m_plistObjectsIndex);
  LogLeaks(m_pWorld, m_plistObjectsIndex, u"# C3DEngine::m_plistObjectsIndex detected memory leaks !\n");
  ReleaseAll<C3DTexture>(m_plistTextures);
  LogLeaks(m_pWorld, m_plistTextures, u"# C3DEngine::m_plistTextures detected memory leaks !\n");
  ReleaseAll<C3DShader>(m_plistShaders);
  LogLeaks(m_pWorld, m_plistShaders, u"# C3DEngine::m_plistShaders detected memory leaks !\n");
  ReleaseAll<C3DStencilShadow>(m_listStencilShadow);
  LogLeaks(m_pWorld, m_listStencilShadow, u"# C3DEngine::m_listStencilShadow detected memory leaks !\n");
  // Reference counts and children are ignored here: each container made by this class has a node
  // of its own, so children get their turn in this loop.
  for (uintptr_t value = m_listContainer.GetHead(); value != 0; value = m_listContainer.GetHead()) {
    m_listContainer.RemoveCurrent();
    delete Listed<C3DContainer>(value);
  }
  LogLeaks(m_pWorld, m_listContainer, u"# C3DEngine::m_listContainer detected memory leaks !\n");
  return RESULT_OK;
}

// Stores the new mode in the world before the buffers are restored. The first failure ends the
// call, with the new values kept, the earlier objects restored and the viewport not yet set.
TResult C3DEngine::ChangeMode(platform::HWND window, uint16_t virtualWidth, uint16_t virtualHeight,
                              uint8_t fullScreen, uint8_t colorDepth, uint32_t recreate) {
  CWorldData* world = m_pWorld;
  world->virtualWidth = virtualWidth;
  world->virtualHeight = virtualHeight;
  world->fullScreen = fullScreen;
  world->colorDepth = colorDepth;
  world->window = window;
  for (uintptr_t value = m_plistObjects.GetHead(); value != 0; value = m_plistObjects.GetNext()) {
    if (Failed(Listed<C3DObject>(value)->RestoreDeviceObjects(recreate))) return RESULT_FAILED;
  }
  for (uintptr_t value = m_plistObjectsIndex.GetHead(); value != 0; value = m_plistObjectsIndex.GetNext()) {
    if (Failed(Listed<C3DObjectIndex>(value)->RestoreDeviceObjects(recreate))) return RESULT_FAILED;
  }
  // The viewport is optional. Its size comes from the virtual size and the scale factors, not from
  // the window.
  if (m_pViewport != nullptr) {
    m_pViewport->SetViewport(0, 0, ScaledViewportSize(world->virtualWidth, world->factorX),
                             ScaledViewportSize(world->virtualHeight, world->factorY));
  }
  return RESULT_OK;
}

// The counterpart of ChangeMode, over the same two lists. It stops at the first failure, leaving
// the later objects as they were.
TResult C3DEngine::ReleaseMode(uint32_t recreate) {
  for (uintptr_t value = m_plistObjects.GetHead(); value != 0; value = m_plistObjects.GetNext()) {
    if (Failed(Listed<C3DObject>(value)->ReleaseDeviceObjects(recreate))) return RESULT_FAILED;
  }
  for (uintptr_t value = m_plistObjectsIndex.GetHead(); value != 0; value = m_plistObjectsIndex.GetNext()) {
    if (Failed(Listed<C3DObjectIndex>(value)->ReleaseDeviceObjects(recreate))) return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult C3DEngine::LightingInit(int32_t count) {
  // -1 asks for the default of two lights, 0 and 1. With 0 or another negative count the loop does
  // not run and the result is still OK.
  if (count == -1) count = 2;
  for (int32_t index = 0; index < count; ++index) LightingSet(index);
  return RESULT_OK;
}

// Takes the object off the list without releasing or deleting it here.
TResult C3DEngine::DeleteObject(C3DObject* object) { return Unlink(m_plistObjects, object); }

TResult C3DEngine::DeleteObjectIndex(C3DObjectIndex* index) {
  // An index whose size code is neither of the two known ones is refused before the list is
  // searched.
  if (index == nullptr || (index->GetSizeCode() != kIndexSize16 && index->GetSizeCode() != kIndexSize32)) {
    return RESULT_FAILED;
  }
  return Unlink(m_plistObjectsIndex, index);
}

// Counts one more use of a listed, shareable texture and returns it; otherwise returns null and
// changes nothing.
C3DTexture* C3DEngine::AddTextureUse(C3DTexture* texture) {
  if (texture == nullptr || (texture->GetFlags() & kTextureShareable) == 0 ||
      m_plistTextures.Find(ListValue(texture)) == nullptr) {
    return nullptr;
  }
  m_plistTextures.AddRef(ListValue(texture));
  return texture;
}

// With force, only a texture that has both references and list locks is refused. Without it, the
// texture must have no references and at least one lock, which this call takes off; removal goes
// on only if Unlock then returns 0.
TResult C3DEngine::DeleteTexture(C3DTexture* texture, uint32_t force) {
  if (texture == nullptr || m_plistTextures.Find(ListValue(texture)) == nullptr) return RESULT_FAILED;
  const uintptr_t value = ListValue(texture);
  if (force != 0) {
    if (texture->GetRefCount() != 0 && m_plistTextures.GetLockCount(value) != 0) return RESULT_FAILED;
  } else {
    if (texture->GetRefCount() != 0 || m_plistTextures.GetLockCount(value) == 0) return RESULT_FAILED;
    if (m_plistTextures.Unlock(value) != 0) return RESULT_FAILED;
  }
  const TResult removed = m_plistTextures.Remove(value);
  if (Failed(removed)) return removed;
  // Runs only after the removal succeeded, so a refused texture stays in use by its objects and
  // containers.
  ForgetTexture(texture);
  return RESULT_OK;
}

// Compares addresses only, and clears the pointers that would otherwise be drawn with after the
// texture has gone.
void C3DEngine::ForgetTexture(const C3DTexture* texture) {
  for (uintptr_t value = m_plistObjects.GetHead(); value != 0; value = m_plistObjects.GetNext()) {
    Listed<C3DObject>(value)->ForgetTexture(texture);
  }
  for (uintptr_t value = m_listContainer.GetHead(); value != 0; value = m_listContainer.GetNext()) {
    C3DContainer* container = Listed<C3DContainer>(value);
    // This bit is what makes the cast below valid: CreateContainerObject sets it, and there is no
    // other check of the class.
    if ((container->GetType() & kContainerTypeObject) == 0) continue;
    auto* shown = static_cast<C3DContainerObject*>(container);
    if (shown->GetTexture() == texture) shown->SetTexture(nullptr);
  }
}

C3DVideo* C3DEngine::CreateVideo(uint32_t flags, uint32_t value) {
  C3DVideo* video = new C3DVideoOgg(m_pWorld);
  if (video == nullptr) {
    OutOfMemory();
    return nullptr;
  }
  // AddVideo has already deleted the video if it failed, so the pointer must not be used then.
  return Succeeded(AddVideo(video, flags, value)) ? video : nullptr;
}

TResult C3DEngine::DeleteVideo(C3DVideo* video) {
  // The node goes first: a video still in use elsewhere must stay whole.
  const TResult removed = Unlink(m_plistVideos, video);
  if (Failed(removed)) return removed;
  video->Unload();
  delete video;
  return RESULT_OK;
}

TResult C3DEngine::DeleteShader(C3DShader* shader) { return Unlink(m_plistShaders, shader); }

TResult C3DEngine::DeleteStencilShadow(C3DStencilShadow* shadow) { return Unlink(m_listStencilShadow, shadow); }

C3DContainer* C3DEngine::CreateContainer(uint32_t id, uint32_t value) {
  // The mask keeps a caller's id from setting type bits. A plain container has type 0.
  return ListContainer(new C3DContainer(m_pWorld, id & kContainerIdMask, value));
}

C3DContainer* C3DEngine::CreateContainerObject(uint32_t id, uint32_t value) {
  return ListContainer(new C3DContainerObject(m_pWorld, (id & kContainerIdMask) | kContainerTypeObject, value));
}

C3DContainer* C3DEngine::CreateContainerText(uint32_t id, uint32_t value) {
  return ListContainer(new C3DContainerText(m_pWorld, (id & kContainerIdMask) | kContainerTypeText, value));
}

// Takes over the container: if it cannot be listed it is deleted, and the caller gets null with
// the reason in lastResult.
C3DContainer* C3DEngine::ListContainer(C3DContainer* container) {
  if (container != nullptr && Succeeded(m_listContainer.AddTail(ListValue(container)))) return container;
  delete container;
  OutOfMemory();
  return nullptr;
}

TResult C3DEngine::DeleteContainer(C3DContainer* container) {
  // An unlisted container is not the renderer's: its children are left alone too.
  if (container == nullptr || m_listContainer.Find(ListValue(container)) == nullptr) return RESULT_FAILED;
  // Detached children still hold the reference from AddChild, which the nested call releases. A
  // child with count 1 drops to 0 and is deleted; one with count 2 drops to 1 and stays listed.
  for (C3DContainer* child = container->DetachFirstChild(); child != nullptr; child = container->DetachFirstChild()) {
    DeleteContainer(child);
  }
  if (container->GetRefCount() != 0 && container->ReleaseRef() != 0) return RESULT_FAILED;
  // The children's deletion walked the list: find the container again before unlinking it.
  const TResult removed = Unlink(m_listContainer, container);
  if (Failed(removed)) return removed;
  const uint32_t type = container->GetType();
  if (type != 0 && (type & (kContainerTypeObject | kContainerTypeText)) == 0) return RESULT_FAILED;
  delete container;
  return RESULT_OK;
}

// Empties the container but keeps it. The domain root is told first, while the children are still
// attached.
TResult C3DEngine::ClearContainer(C3DContainer* container) {
  if (container == nullptr) return RESULT_FAILED;
  container->NotifyRoot();
  for (C3DContainer* child = container->DetachFirstChild(); child != nullptr; child = container->DetachFirstChild()) {
    // The result is ignored: a child that is still referenced survives, and being detached it
    // cannot hold up the loop.
    DeleteContainer(child);
  }
  return RESULT_OK;
}

// Takes over the object: after a failure it has been deleted. A failed Init leaves lastResult
// alone, while a failed listing records lack of memory.
TResult C3DEngine::AddObject(C3DObject* object, uint32_t flags, uint32_t value) {
  if (object == nullptr) return RESULT_FAILED;
  // Set before Init, so that the flags and value are in place when it runs.
  object->SetCreation(flags, value);
  if (Failed(object->Init())) return Discard(object);
  // Bit 0 of the flags becomes the node's data: flags 5 give 1, shareable, and flags 4 give 0.
  if (Failed(m_plistObjects.AddTailCounted(ListValue(object), flags & kShareableBit))) {
    OutOfMemory();
    return Discard(object);
  }
  return RESULT_OK;
}

TResult C3DEngine::AddObjectIndex(C3DObjectIndex* index, uint32_t sizeCode) {
  if (index == nullptr) return RESULT_FAILED;
  // The size code comes before Init for the same reason as an object's flags.
  index->SetSizeCode(sizeCode);
  if (Failed(index->Init())) return Discard(index);
  if (Failed(m_plistObjectsIndex.AddTail(ListValue(index)))) {
    OutOfMemory();
    return Discard(index);
  }
  return RESULT_OK;
}

TResult C3DEngine::AddTexture(C3DTexture* texture, uint32_t flags, uint32_t key) {
  if (texture == nullptr) return RESULT_FAILED;
  texture->SetCreation(flags, key);
  if (Failed(texture->Init())) return Discard(texture);
  if (Failed(m_plistTextures.AddTailCounted(ListValue(texture), flags & kShareableBit))) {
    OutOfMemory();
    return Discard(texture);
  }
  // Locks at most once. GetCachedTexture strips this flag before creating a texture and locks it
  // itself after loading.
  if ((flags & kTextureCacheLock) != 0 && m_plistTextures.GetLockCount(ListValue(texture)) == 0) {
    m_plistTextures.Lock(ListValue(texture));
  }
  return RESULT_OK;
}

TResult C3DEngine::AddVideo(C3DVideo* video, uint32_t flags, uint32_t value) {
  if (video == nullptr) return RESULT_FAILED;
  video->SetCreation(flags, value);
  // Videos are given back with Unload instead of Release, so Discard does not fit them.
  if (Failed(video->Init())) {
    video->Unload();
    delete video;
    return RESULT_FAILED;
  }
  // The shift brings the video's shareable flag down to the place where the lists keep theirs.
  if (Failed(m_plistVideos.AddTailCounted(ListValue(video), (flags & kVideoShareable) >> 1))) {
    OutOfMemory();
    video->Unload();
    delete video;
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult C3DEngine::AddShader(C3DShader* shader, uint32_t value) {
  if (shader == nullptr) return RESULT_FAILED;
  if (Failed(shader->Init())) return Discard(shader);
  // Shaders have no flags argument, so bit 0 of value says whether they can be shared.
  if (Failed(m_plistShaders.AddTailCounted(ListValue(shader), value & kShareableBit))) {
    OutOfMemory();
    return Discard(shader);
  }
  return RESULT_OK;
}

TResult C3DEngine::AddStencilShadow(C3DStencilShadow* shadow, uint32_t count, uint32_t color) {
  if (shadow == nullptr) return RESULT_FAILED;
  const TResult created = shadow->Create(count, color);
  if (Failed(created)) {
    // The caster table is the shadow's one allocation; the factory's caller learns why.
    if (created == RESULT_OUT_OF_MEMORY) OutOfMemory();
    return Discard(shadow);
  }
  if (Failed(m_listStencilShadow.AddTail(ListValue(shadow)))) {
    OutOfMemory();
    return Discard(shadow);
  }
  return RESULT_OK;
}

C3DTexture* C3DEngine::GetTextureFromAddress(uint32_t flags, uint32_t key, const uint8_t* data, uint32_t size,
                                             const char16_t* name) {
  // The name serves both the cache lookup and the loading.
  return GetCachedTexture(flags, key, name, {TextureSource::Address, data, size, nullptr, name});
}

C3DTexture* C3DEngine::GetTextureFromPacker(uint32_t flags, uint32_t key, PackerEntry* archive) {
  // Checked here because the entry name is read before the lookup.
  if (archive == nullptr) return nullptr;
  return GetCachedTexture(flags, key, archive->entryName, {TextureSource::Packer, nullptr, 0, archive, nullptr});
}

C3DTexture* C3DEngine::GetTextureFromFile(uint32_t flags, uint32_t key, const char16_t* path) {
  if (path == nullptr) return nullptr;
  // Looked up by the shortened name but loaded from the full path: with a data path length of 5,
  // data/a.png is looked up as a.png.
  return GetCachedTexture(flags, key, GetDataRelativeName(m_pWorld, path),
                          {TextureSource::File, nullptr, 0, nullptr, path});
}

// A match needs the shareable bit, the same key, exactly the same flags and the same name. A
// texture or request without a name never matches.
C3DTexture* C3DEngine::FindSharedTexture(uint32_t flags, uint32_t key, const char16_t* name) {
  for (uintptr_t value = m_plistTextures.GetHead(); value != 0; value = m_plistTextures.GetNext()) {
    const C3DTexture* texture = Listed<C3DTexture>(value);
    // GetCurrentData belongs to the node the walk stands on, so nothing in this loop may move the
    // cursor.
    if ((m_plistTextures.GetCurrentData() & kShareableBit) != 0 && texture->GetKey() == key && texture->GetFlags() == flags &&
        texture->GetName() != nullptr && name != nullptr && StringCompare(texture->GetName(), name) == 0) {
      return Listed<C3DTexture>(value);
    }
  }
  return nullptr;
}

C3DTexture* C3DEngine::GetCachedTexture(uint32_t flags, uint32_t key, const char16_t* name,
                                        const TextureRequest& request) {
  // The lock flag is left out of the stored flags and the comparison, so requests with and without
  // it find the same texture.
  const uint32_t plainFlags = flags & ~kTextureCacheLock;
  const bool cacheLock = (flags & kTextureCacheLock) != 0;
  if ((flags & kTextureShareable) != 0) {
    C3DTexture* shared = FindSharedTexture(plainFlags, key, name);
    if (shared != nullptr) {
      const uintptr_t value = ListValue(shared);
      // Without the lock flag each hit adds a use. With it, only a hit on an unlocked texture adds
      // a lock and a use; later ones change nothing, so repeated requests hold it once.
      if (!cacheLock) {
        m_plistTextures.AddRef(value);
      } else if (m_plistTextures.GetLockCount(value) == 0) {
        m_plistTextures.Lock(value);
        m_plistTextures.AddRef(value);
      }
      return shared;
    }
  }
  C3DTexture* texture = CreateTexture(plainFlags, key);
  if (texture == nullptr) return nullptr;
  // Starts as failed, so a source the switch does not handle counts as a failed load.
  TResult loaded = RESULT_FAILED;
  switch (request.source) {
    case TextureSource::Address:
      loaded = texture->MakeFromAddress(request.data, request.size, request.path);
      break;
    case TextureSource::Packer:
      loaded = texture->LoadFromPacker(request.archive);
      break;
    case TextureSource::File:
      loaded = texture->LoadFromFile(request.path);
      break;
  }
  if (Failed(loaded)) {
    // Refused while it is not locked, so the texture stays listed, never handed out, until the
    // renderer's release.
    DeleteTexture(texture, 0);
    return nullptr;
  }
  // Locked only once it is loaded.
  if (cacheLock) m_plistTextures.Lock(ListValue(texture));
  return texture;
}

// Callers get null or RESULT_FAILED, so this is how they can tell lack of memory from other
// failures.
void C3DEngine::OutOfMemory() { m_pWorld->lastResult = RESULT_OUT_OF_MEMORY; }
