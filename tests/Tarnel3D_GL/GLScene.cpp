/*
 * Brings up a window and an engine world with the OpenGL renderer, builds screen quads in it and
 * reads the picture back for the tests. The constructor registers the module, selects it and loads
 * the world, and sets ok only when all of that succeeded, so a test checks ok before anything
 * else. FillQuad writes the geometry that both ScreenQuad overloads share. Pixel and Picture read
 * the back buffer, so they are called between drawing and the end of the scene, and Save turns
 * Picture's rows into a PNG.
 */
#include "GLScene.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "support/Text16.h"

namespace test {
namespace {

constexpr const char16_t* kClassName = u"TarnelGLTestWindow";

}  // namespace

GLScene::GLScene(uint16_t designWidth, uint16_t designHeight)
    : testWindow(kClassName, u"GL test", designWidth, designHeight),
      window(testWindow.Handle()),
      width(designWidth),
      height(designHeight) {
  if (window == nullptr) return;
  ModuleRegistry* registry = &Data().modules;
  // Registration comes first, as the platform is chosen from the modules in the registry. An early
  // return leaves ok false, with no world loaded.
  if (Register3DEngineGL(registry) == nullptr || Failed(ValidPlatform(4, 0, 0, 0, registry))) return;
  const TResult loaded = world.Load(window, width, height, 32, 0, 0, 0, 1, nullptr, kWorldSizeFromVirtual,
                                    kWorldSizeFromVirtual);
  EXPECT_EQ(loaded, RESULT_OK);
  ok = Succeeded(loaded);
}

// Released here by hand, while the window that the renderer draws on still exists.
GLScene::~GLScene() { world.Release(); }

uint32_t GLScene::Pixel(int32_t x, int32_t y) const {
  uint8_t rgb[3] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  // OpenGL counts rows from the bottom: in a window 96 high, y = 10 is row 85.
  glReadPixels(x, height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

std::vector<uint8_t> GLScene::Picture() const {
  std::vector<uint8_t> bottomUp(size_t{width} * height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = size_t{width} * 3;
  for (size_t y = 0; y < height; ++y) {
    std::copy_n(bottomUp.begin() + (height - 1 - y) * row, row, topDown.begin() + y * row);
  }
  return topDown;
}

void GLScene::Save(const std::string& name) const {
  std::vector<uint8_t> pixels = Picture();
  std::filesystem::create_directories(TARNEL_GL_PICTURES);
  const std::u16string path = ToUtf16(std::string(TARNEL_GL_PICTURES) + "/" + name + ".png");
  // The PNG writer stores memory row 0 first: the top row, as the picture is seen.
  C3DTextureRaw picture(world.GetWorldData());
  picture.Attach(width, height, 24, pixels.data());
  EXPECT_EQ(picture.SaveToFile(path.c_str()), RESULT_OK) << name;
}

void FillQuad(C3DObject* mesh, const float corners[4][3], const uint32_t colors[4], uint32_t commit) {
  // A failed ASSERT returns from this function only; ScreenQuad still hands the mesh back, without
  // its geometry.
  ASSERT_EQ(mesh->Create(1, 4, 6), RESULT_OK);
  mesh->Lock();
  static constexpr float kUV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (uint32_t v = 0; v < 4; ++v) {
    mesh->SetVertex(v, corners[v][0], corners[v][1], corners[v][2], colors[v], kUV[v][0], kUV[v][1], 0.0f, 0.0f,
                    -1.0f, 0xFF000000);
  }
  static constexpr uint32_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  for (uint32_t i = 0; i < 6; ++i) mesh->SetIndex(i, kIndices[i]);
  // Culling is off, so the quad shows whichever way the renderer turns its corners.
  mesh->SetGroup(0, 0, 4, 0, 6, 2, kPrimitiveTriangleList, kCullNone, -1);
  mesh->Unlock(commit);
}

C3DObject* GLScene::ScreenQuad(float x0, float y0, float x1, float y1, const uint32_t colors[4], uint32_t renderFlags,
                               uint32_t commit) {
  C3DObject* mesh = Engine()->CreateObject(kObjectLayoutScreen, renderFlags);
  EXPECT_NE(mesh, nullptr);
  if (mesh == nullptr) return nullptr;
  const float corners[4][3] = {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x1, y1, 0.0f}, {x0, y1, 0.0f}};
  FillQuad(mesh, corners, colors, commit);
  return mesh;
}

C3DObject* GLScene::ScreenQuad(float x0, float y0, float x1, float y1, uint32_t color, uint32_t renderFlags,
                               uint32_t commit) {
  const uint32_t colors[4] = {color, color, color, color};
  return ScreenQuad(x0, y0, x1, y1, colors, renderFlags, commit);
}

}  // namespace test
