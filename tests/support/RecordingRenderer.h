#pragma once
// A renderer without a device: its resources are the recording doubles, its device operations
// log their calls and answer what the script says. It reaches the world the program's way,
// through a module entry whose create function makes it.
#include <cstdint>

#include "Tarnel3D/3DEngine.h"
#include "TarnelUtils/ModuleRegistry.h"

namespace test {

// The id under which the recording renderer registers.
constexpr int32_t kRecordingRendererId = 2;

class RecordingRenderer : public C3DEngine {
 public:
  explicit RecordingRenderer(CWorldData* world) : C3DEngine(world) {}
  ~RecordingRenderer() override;

  // The module entry's create function.
  static CRootObject* Create(CWorldData* world);

  // Makes the fake viewport unless the script says otherwise.
  TResult Load(platform::HWND window) override;
  // Logs, releases the viewport, runs the base release and notes the lists' sizes in the script.
  TResult Release() override;
  TResult ChangeMode(platform::HWND window, uint16_t virtualWidth, uint16_t virtualHeight, uint8_t fullScreen,
                     uint8_t colorDepth, uint32_t recreate) override;
  TResult LightingSet(int32_t index) override;
  TResult PointSpriteInit() override;
  TResult FogingInit() override;
  TResult SetDepthFunc(uint32_t function) override;
  TResult SetAlphaFunc(uint32_t function, uint32_t reference) override;
  TResult SetColorWriteMask(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) override;
  TResult BeginScene() override;
  TResult EndScene() override;
  C3DObject* CreateObject(uint32_t kindFlags, uint32_t renderFlags) override;
  TResult DeleteObject(C3DObject* object) override;
  C3DObjectIndex* CreateObjectIndex(uint32_t value, uint32_t sizeCode) override;
  TResult DeleteObjectIndex(C3DObjectIndex* index) override;
  C3DTexture* CreateTexture(uint32_t flags, uint32_t key) override;
  TResult DeleteTexture(C3DTexture* texture, uint32_t force) override;
  C3DShader* CreateShader(uint32_t value, uint32_t kind) override;
  TResult DeleteShader(C3DShader* shader) override;
  C3DStencilShadow* CreateStencilShadow(uint32_t count, uint32_t color) override;
  TResult DeleteStencilShadow(C3DStencilShadow* shadow) override;
  TResult CheckStencilSupport() override;

  CWorldData* GetWorldData() const { return m_pWorld; }
};

// Appends the recording renderer's entry (id kRecordingRendererId, DestroyModule as destroy) to
// the renderer row; null when out of memory.
ModuleEntry* RegisterRecordingRenderer(ModuleRegistry* registry);

}  // namespace test
