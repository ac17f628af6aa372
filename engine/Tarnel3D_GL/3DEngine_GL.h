#pragma once
// The OpenGL renderer module: owns the window's pixel format and rendering context, loads the
// extension entry points, keeps the fixed-function state the engine's settings ask for, begins,
// clears and presents each frame and makes the OpenGL classes of every renderer resource. Its
// context block is published through the world record's renderer device pointer.
#include <cstdint>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D_GL/GLContext.h"

class C3DEngineGL : public C3DEngine {
 public:
  // Clears the context block and publishes it in the world record.
  explicit C3DEngineGL(CWorldData* world);
  // Deletes a viewport still left and takes the block back out of the world record.
  ~C3DEngineGL() override;

  // The mode over the world's design size, the context made current, the entry points, the
  // viewport and the fixed state. RESULT_PLATFORM_OBJECT_FAILED with "No compatible OpenGL 1.2
  // was found" as the world's error when no context can be had.
  TResult Load(platform::HWND window) override;
  // The resources, the viewport, the mode, then the context.
  TResult Release() override;
  // A refused full-screen mode goes on windowed. The pixel format is set on the window and its
  // device context is held until ReleaseMode; a context made earlier becomes current again.
  TResult ChangeMode(platform::HWND window, uint16_t virtualWidth, uint16_t virtualHeight, uint8_t fullScreen,
                     uint8_t colorDepth, uint32_t recreate) override;
  // The desktop mode comes back after full screen; no context stays current.
  TResult ReleaseMode(uint32_t recreate) override;
  TResult LightingSet(int32_t index) override;
  TResult PointSpriteInit() override;
  TResult FogingInit() override;
  // RESULT_FAILED for a comparison index past 7.
  TResult SetDepthFunc(uint32_t function) override;
  TResult SetAlphaFunc(uint32_t function, uint32_t reference) override;
  // The four flags in their order, which OpenGL reads as red, green, blue, alpha.
  TResult SetColorWriteMask(uint8_t first, uint8_t second, uint8_t third, uint8_t fourth) override;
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

  const GLContext* GetContext() const { return &m_context; }

 private:
  // Steps 2 to 4 of Load: the context, current, with its entry points.
  bool MakeContext();
  TResult NoContext();
  // Checks and records the pixel format on the window.
  TResult SetPixelFormat(platform::HWND window);
  void ReadCapabilities();
  void OutOfMemory();

  GLContext m_context;
};
