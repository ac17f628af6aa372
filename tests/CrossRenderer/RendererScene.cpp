/*
 * Brings up a world on the chosen renderer in a test window, and builds simple quads to draw in
 * it. The constructor registers the renderer's module, selects it by id and loads the world; ok
 * turns true only when all of that succeeded, so tests check it before drawing. Both renderers
 * then share the same mesh, picture and save calls.
 */
#include "RendererScene.h"

#include <gtest/gtest.h>

#include "BackBufferPicture.h"
#include "PngPicture.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8gl/GLBackend.h"

namespace test {
namespace {

constexpr const char16_t* kClassName = u"TarnelCrossRendererWindow";
constexpr int32_t kOpenGLId = 4;
constexpr int32_t kDirect3DId = 2;

}  // namespace

RendererScene::RendererScene(Renderer which, uint16_t designWidth, uint16_t designHeight)
    : renderer(which),
      testWindow(kClassName, u"Cross-renderer test", designWidth, designHeight),
      window(testWindow.Handle()),
      width(designWidth),
      height(designHeight) {
  // Each early return leaves ok false.
  if (window == nullptr) return;
  ModuleRegistry* registry = &Data().modules;
  int32_t id = kOpenGLId;
  if (renderer == Renderer::OpenGL) {
    if (Register3DEngineGL(registry) == nullptr) return;
  } else {
    backend_ = std::make_unique<platform::d3d8gl::GLBackend>();
    // Only a raw pointer is handed over, so backend_ must stay alive until the destructor clears
    // it.
    platform::d3d8::SetBackend(backend_.get());
    if (Register3DEngineDX81(registry) == nullptr) return;
    id = kDirect3DId;
  }
  if (Failed(ValidPlatform(id, 0, 0, 0, registry))) return;
  const TResult loaded = world.Load(window, width, height, 32, 0, 0, 0, 1, nullptr, kWorldSizeFromVirtual,
                                    kWorldSizeFromVirtual);
  EXPECT_EQ(loaded, RESULT_OK) << RendererName(renderer);
  ok = Succeeded(loaded);
}

RendererScene::~RendererScene() {
  // Released by hand because backend_, declared last, is destroyed before the world member; the
  // world must let go while the back end still exists.
  world.Release();
  if (backend_ != nullptr) platform::d3d8::SetBackend(nullptr);
}

std::vector<uint32_t> RendererScene::Picture() const {
  return ReadBackBuffer(renderer, world.GetWorldData(), width, height);
}

void RendererScene::Save(const std::string& name, const std::vector<uint32_t>& picture) const {
  EXPECT_TRUE(SavePicture(name + "_" + RendererName(renderer), picture, width, height)) << name;
}

// Corners run around the outline, so that indices 0, 1, 2 and 0, 2, 3 share the diagonal from
// corner 0 to corner 2. Returns null, with a test failure recorded, when the engine makes no
// object.
C3DObject* RendererScene::Quad(uint32_t layout, const float corners[4][3], const uint32_t colors[4],
                               uint32_t renderFlags, float u, float v) {
  C3DObject* mesh = Engine()->CreateObject(layout, renderFlags);
  EXPECT_NE(mesh, nullptr) << RendererName(renderer) << " layout " << layout;
  if (mesh == nullptr) return nullptr;
  EXPECT_EQ(mesh->Create(1, 4, 6), RESULT_OK);
  mesh->Lock();
  const float uv[4][2] = {{0.0f, 0.0f}, {u, 0.0f}, {u, v}, {0.0f, v}};
  for (uint32_t i = 0; i < 4; ++i) {
    mesh->SetVertex(i, corners[i][0], corners[i][1], corners[i][2], colors[i], uv[i][0], uv[i][1], 0.0f, 0.0f, -1.0f,
                    0xFF000000);
    // Only this layout gets a second UV set, a copy of the first.
    if (layout == kObjectLayoutMultiTexture) mesh->SetVertexUV2(i, uv[i][0], uv[i][1]);
  }
  static constexpr uint32_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  for (uint32_t i = 0; i < 6; ++i) mesh->SetIndex(i, kIndices[i]);
  // One group covers 4 vertices and 6 indices as 2 triangles; without culling, either winding
  // shows.
  mesh->SetGroup(0, 0, 4, 0, 6, 2, kPrimitiveTriangleList, kCullNone, -1);
  mesh->Unlock(1);
  return mesh;
}

C3DObject* RendererScene::ScreenQuad(float x0, float y0, float x1, float y1, const uint32_t colors[4],
                                     uint32_t renderFlags, float u, float v) {
  // For example, (8, 8) to (120, 88) gives (8, 8), (120, 8), (120, 88), (8, 88), all at z = 0.
  const float corners[4][3] = {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}};
  return Quad(kObjectLayoutScreen, corners, colors, renderFlags, u, v);
}

C3DObject* RendererScene::ScreenQuad(float x0, float y0, float x1, float y1, uint32_t color, uint32_t renderFlags) {
  const uint32_t colors[4] = {color, color, color, color};
  return ScreenQuad(x0, y0, x1, y1, colors, renderFlags);
}

}  // namespace test
