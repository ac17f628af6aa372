#pragma once
// The renderer benchmarks' plain scene in a window of its own: the world on the renderer of the
// id given, with the scene's textures and one committed mesh per quad of SceneLayout; on the
// OpenGL renderer also a minimal OpenGL program's textures, to draw the same quads without the
// engine. Only one such scene (one OpenGL context) exists at a time.
#include <cstdint>
#include <memory>
#include <vector>

#include "SceneQuads.h"
#include "Tarnel3D/3DWorld.h"
#include "platform/window/WindowTypes.h"

class C3DObject;
class C3DTexture;

namespace platform::d3d8gl {
class GLBackend;
}

namespace bench {

constexpr int32_t kOpenGLId = 4;
constexpr int32_t kDirect3DId = 2;

class QuadScene {
 public:
  QuadScene(int32_t rendererId, uint32_t quads = kSceneQuads);
  ~QuadScene();
  QuadScene(const QuadScene&) = delete;
  QuadScene& operator=(const QuadScene&) = delete;

  bool ok() const { return ok_; }

  // One frame of the engine drawing every mesh.
  void RendererFrame();
  // The same quads and states with nothing in between (OpenGL renderer only): one projection,
  // then per quad the blend and alpha test, the texture, its environment and four vertices.
  void MinimalFrame();

 private:
  // The minimal program's own textures, made as any OpenGL program would.
  void MakeMinimalTextures();

  const int32_t rendererId_;
  std::unique_ptr<platform::d3d8gl::GLBackend> backend_;
  CWorld world_;
  platform::HWND window_ = nullptr;
  std::vector<C3DTexture*> textures_;
  std::vector<C3DObject*> meshes_;
  std::vector<SceneQuad> layout_;
  std::vector<uint32_t> names_;  // the minimal program's textures
  bool ok_ = false;
};

}  // namespace bench
