#pragma once
// The OpenGL textures of the device's textures, uploaded level by level whenever a level's
// content changed since the last draw, and the opaque white texture that stands in for a stage
// without one.
#include <cstdint>

#include "platform/d3d8/IDirect3DTexture8.h"

namespace platform::d3d8gl {

class GLTextureCache {
 public:
  GLTextureCache() = default;
  ~GLTextureCache();
  GLTextureCache(const GLTextureCache&) = delete;
  GLTextureCache& operator=(const GLTextureCache&) = delete;

  // A texture the device created; false when memory runs out.
  bool Add(const d3d8::IDirect3DTexture8* texture);
  void Remove(const void* texture);
  // Deletes every OpenGL texture; needs the context to be current.
  void Release();

  // Binds the texture (the white one for null or one the cache does not know) on the active
  // unit, its changed levels uploaded first; returns the number of levels it has.
  uint32_t Bind(const d3d8::IDirect3DTexture8* texture);

 private:
  struct Entry {
    const d3d8::IDirect3DTexture8* texture;
    uint32_t name;
    uint64_t versions[d3d8::kMaxTextureLevels];
  };

  void BindWhite();
  void Upload(Entry& entry);

  Entry* entries_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  uint32_t white_ = 0;
};

}  // namespace platform::d3d8gl
