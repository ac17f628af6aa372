#pragma once
// The renderer-neutral base of the rendering modules. It owns every renderer resource in typed
// lists and keeps the shared logic: the add operations the platform factories finish with, the
// texture cache, the hand-over of a display-mode change, the container and video factories and
// the release of whatever is left at the end. The platform renderers do the device work, make
// their own resource classes and, when a base delete operation answers 0, release and delete the
// resource themselves.
#include <cstdint>

#include "TarnelUtils/FIFOList.h"
#include "TarnelUtils/FIFOListCounted.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

struct CWorldData;
class C3DContainer;
class C3DObject;
class C3DObjectIndex;
class C3DShader;
class C3DStencilShadow;
class C3DTexture;
class C3DVideo;
class C3DViewport;

// Video creation flag that marks a video as shareable.
constexpr uint32_t kVideoShareable = 0x2;

class C3DEngine : public CRootObject {
 public:
  explicit C3DEngine(CWorldData* world) : m_pWorld(world) {}
  C3DEngine(const C3DEngine&) = delete;
  C3DEngine& operator=(const C3DEngine&) = delete;

  virtual TResult Load(platform::HWND window);
  // Releases and deletes every listed resource but the videos, which their owners delete.
  virtual TResult Release();
  // Takes over a new display mode: the record's sizes and window, then every mesh and index
  // object rebuilds its device resources, then the viewport is set over the scaled virtual size.
  virtual TResult ChangeMode(platform::HWND window, uint16_t virtualWidth, uint16_t virtualHeight,
                             uint8_t fullScreen, uint8_t colorDepth, uint32_t recreate);
  // Every mesh object, then every index object, drops its device resources.
  virtual TResult ReleaseMode(uint32_t recreate);
  virtual TResult LightingSet(int32_t index) = 0;
  // LightingSet for the lights 0 to count - 1; -1 stands for both lights.
  virtual TResult LightingInit(int32_t count);
  virtual TResult PointSpriteInit() = 0;
  virtual TResult FogingInit() = 0;
  virtual TResult SetDepthFunc(uint32_t function) = 0;
  virtual TResult SetAlphaFunc(uint32_t function, uint32_t reference) = 0;
  virtual TResult SetColorWriteMask(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) = 0;
  virtual TResult BeginScene() { return RESULT_OK; }
  virtual TResult EndScene() { return RESULT_OK; }
  virtual TResult Clear() { return RESULT_OK; }
  virtual TResult ClearBuffers(uint8_t color, uint8_t depth, uint8_t stencil) {
    (void)color, (void)depth, (void)stencil;
    return RESULT_OK;
  }

  // The delete operations answer RESULT_FAILED for null or an unlisted resource and change
  // nothing then. A shared resource loses one use and stays listed (RESULT_FAILED) while uses
  // remain. The base only unlinks; at 0 the platform renderer releases and deletes.
  virtual C3DObject* CreateObject(uint32_t kindFlags, uint32_t renderFlags) = 0;
  virtual TResult DeleteObject(C3DObject* object);
  virtual C3DObjectIndex* CreateObjectIndex(uint32_t value, uint32_t sizeCode) = 0;
  virtual TResult DeleteObjectIndex(C3DObjectIndex* index);
  // One more use of a listed shareable texture, which is returned; null otherwise.
  virtual C3DTexture* AddTextureUse(C3DTexture* texture);
  virtual C3DTexture* CreateTexture(uint32_t flags, uint32_t key) = 0;
  // Forced: a texture with uses of its own is refused only while the cache holds it. Not forced:
  // only a texture the cache holds goes, at its last unlock. Either way the removal drops one use
  // of its node; when the node is gone the texture is cleared from every mesh group and object
  // container that shows it.
  virtual TResult DeleteTexture(C3DTexture* texture, uint32_t force);
  virtual C3DVideo* CreateVideo(uint32_t flags, uint32_t value);
  // Unlinks, unloads and deletes the video.
  virtual TResult DeleteVideo(C3DVideo* video);
  virtual C3DShader* CreateShader(uint32_t value, uint32_t kind) = 0;
  virtual TResult DeleteShader(C3DShader* shader);
  virtual C3DStencilShadow* CreateStencilShadow(uint32_t count, uint32_t color) = 0;
  virtual TResult DeleteStencilShadow(C3DStencilShadow* shadow);
  // The container factories keep the low 24 bits of the id and put the type in the top byte;
  // value is the root flag.
  virtual C3DContainer* CreateContainer(uint32_t id, uint32_t value);
  virtual C3DContainer* CreateContainerObject(uint32_t id, uint32_t value);
  virtual C3DContainer* CreateContainerText(uint32_t id, uint32_t value);
  // Deletes the container's descendants first; a container still held by others stays, without
  // children (RESULT_FAILED).
  virtual TResult DeleteContainer(C3DContainer* container);
  // Deletes every descendant; the container itself stays.
  virtual TResult ClearContainer(C3DContainer* container);
  virtual TResult CheckStencilSupport() = 0;

  // The add operations finish a platform factory: they store the creation values, initialise the
  // resource and list it. A resource that fails to initialise or to be listed is released and
  // deleted here (RESULT_FAILED), so the factory returns null without touching it again.
  TResult AddObject(C3DObject* object, uint32_t flags, uint32_t value);
  TResult AddObjectIndex(C3DObjectIndex* index, uint32_t sizeCode);
  // With kTextureCacheLock in flags the new node is locked.
  TResult AddTexture(C3DTexture* texture, uint32_t flags, uint32_t key);
  TResult AddVideo(C3DVideo* video, uint32_t flags, uint32_t value);
  TResult AddShader(C3DShader* shader, uint32_t value);
  TResult AddStencilShadow(C3DStencilShadow* shadow, uint32_t count, uint32_t color);

  // The texture cache. A shareable request (kTextureShareable) returns the listed shareable
  // texture of the same key, flags (less kTextureCacheLock) and name with one more use; with
  // kTextureCacheLock the cache holds it instead: the first such request locks it and adds one
  // use, later ones add nothing. Otherwise a new texture is created and loaded. Null when
  // creating or loading fails. Give every texture back with DeleteTexture.
  C3DTexture* GetTextureFromAddress(uint32_t flags, uint32_t key, const uint8_t* data, uint32_t size,
                                    const char16_t* name);
  C3DTexture* GetTextureFromPacker(uint32_t flags, uint32_t key, PackerEntry* archive);
  // The name compared is the path relative to the data folder.
  C3DTexture* GetTextureFromFile(uint32_t flags, uint32_t key, const char16_t* path);

  // Null until the platform renderer's Load made one.
  C3DViewport* GetViewport() const { return m_pViewport; }

  // The renderer owns everything listed here; node data is the resource's shareable bit, and a
  // texture node's lock count marks a texture the cache holds.
  CFIFOListCounted m_plistObjects;
  CFIFOList m_plistObjectsIndex;
  CFIFOListCounted m_plistTextures;
  CFIFOListCounted m_plistVideos;
  CFIFOListCounted m_plistShaders;
  CFIFOList m_listStencilShadow;
  CFIFOList m_listContainer;

 protected:
  CWorldData* m_pWorld;
  C3DViewport* m_pViewport = nullptr;

 private:
  enum class TextureSource { Address, Packer, File };
  struct TextureRequest {
    TextureSource source;
    const uint8_t* data;
    uint32_t size;
    PackerEntry* archive;
    const char16_t* path;
  };
  C3DTexture* GetCachedTexture(uint32_t flags, uint32_t key, const char16_t* name, const TextureRequest& request);
  C3DTexture* FindSharedTexture(uint32_t flags, uint32_t key, const char16_t* name);
  // Clears the texture from every listed mesh object and object container.
  void ForgetTexture(const C3DTexture* texture);
  // Lists a made container; on failure deletes it and reports out of memory.
  C3DContainer* ListContainer(C3DContainer* container);
  void OutOfMemory();
};
