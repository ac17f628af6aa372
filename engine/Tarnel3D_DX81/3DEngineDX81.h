#pragma once
// The Direct3D 8.1 renderer module: creates the device with fall-backs from the hardware to the
// reference device, resets it for display-mode changes and after a lost device, sets up the two
// scene lights and fog, clears, begins, ends and presents each frame and makes the Direct3D
// classes of the renderer resources. Its device block is published through the world record's
// renderer device pointer.
#include <cstdint>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D_DX81/RenderDeviceDX81.h"

class C3DEngineDX81 : public C3DEngine {
 public:
  // Clears the device block and publishes it in the world record.
  explicit C3DEngineDX81(CWorldData* world);
  // Deletes a viewport still left and takes the block back out of the world record.
  ~C3DEngineDX81() override;

  // Direct3D, the desktop mode, the device at the world's window size, the state block, the
  // viewport and the texture limits.
  TResult Load(platform::HWND window) override;
  // The resources, the viewport, the state block, Direct3D, then the device (with a leak line
  // when references to it remain).
  TResult Release() override;
  // Resets the device for the mode, then the base hand-over and a new state block.
  TResult ChangeMode(platform::HWND window, uint16_t virtualWidth, uint16_t virtualHeight, uint8_t fullScreen,
                     uint8_t colorDepth, uint32_t recreate) override;
  TResult ReleaseMode(uint32_t recreate) override;
  TResult LightingSet(int32_t index) override;
  TResult PointSpriteInit() override { return RESULT_OK; }
  TResult FogingInit() override;
  // RESULT_FAILED for a comparison index past 7.
  TResult SetDepthFunc(uint32_t function) override;
  TResult SetAlphaFunc(uint32_t function, uint32_t reference) override;
  TResult SetColorWriteMask(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) override;
  // RESULT_FAILED while the device is lost (OnDeviceLost has then waited or reset).
  TResult BeginScene() override;
  TResult EndScene() override;
  TResult Clear() override;
  TResult ClearBuffers(uint8_t color, uint8_t depth, uint8_t stencil) override;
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
  // Lost: a 100 ms wait for the next frame. Not reset: the device is rebuilt at the back-buffer
  // size it had, while the world keeps its mode. Any other code fails.
  virtual TResult OnDeviceLost(int32_t error);

  const RenderDeviceDX81* GetDevice() const { return &m_device; }

 private:
  void FillPresentParameters(uint16_t width, uint16_t height, uint8_t fullScreen, uint8_t colorDepth);
  TResult CreateDevice();
  bool TryCreateDevice(uint32_t behaviorFlags);
  void RecordStateBlock();
  void DeleteStateBlock();
  // Resets the device to the block's presentation parameters, waiting for the not-reset answer
  // once after a refusal.
  TResult ResetDevice();
  // ChangeMode with the back buffer at the given size and the base told the given virtual mode.
  TResult ChangeModeWithBackBuffer(platform::HWND window, uint16_t backWidth, uint16_t backHeight,
                                   uint16_t virtualWidth, uint16_t virtualHeight, uint8_t fullScreen,
                                   uint8_t colorDepth, uint32_t recreate);
  void ClearDevice(uint32_t flags);

  RenderDeviceDX81 m_device;
};
