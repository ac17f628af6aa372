#pragma once
// A texture of the recording renderer: its loads only take the name a real load keeps.
#include "Tarnel3D/3DDataName.h"
#include "Tarnel3D/3DTexture.h"
#include "support/RecordingScript.h"

namespace test {

class RecordingTexture : public C3DTexture {
 public:
  explicit RecordingTexture(CWorldData* world) : C3DTexture(world) {}
  ~RecordingTexture() override { Record("Texture.Delete"); }

  TResult Init() override {
    Record("Texture.Init");
    return Script().textureInit;
  }
  TResult Release() override {
    Record("Texture.Release");
    return RESULT_OK;
  }
  TResult MakeFromAddress(const uint8_t*, uint32_t, const char16_t* name) override { return Loaded(name); }
  TResult LoadFromPacker(PackerEntry* archive) override { return Loaded(archive->entryName); }
  TResult LoadFromFile(const char16_t* path) override { return Loaded(GetDataRelativeName(m_pWorld, path)); }

  // The texture's own uses, which the renderer's delete rules read.
  void SetRefCount(int32_t count) { m_refCount = count; }

 private:
  TResult Loaded(const char16_t* name) {
    Record("Texture.Load");
    if (Failed(Script().textureLoad)) return Script().textureLoad;
    return SetName(name);
  }
};

}  // namespace test
