// A hidden-object scene's frame on the OpenGL renderer: 400 textured, alpha-blended screen quads
// from 20 textures at 1024 x 768, drawn as committed meshes through C3DEngineGL, against a
// minimal OpenGL program of our own drawing the same quads with the same states in the same
// process and context; and the same meshes through C3DEngineDX81 on the device layer's OpenGL
// back end. Prints the frame rates, the renderer's frame time over the minimal one (target: at
// most 1.25) and the Direct3D renderer's over the OpenGL renderer's (target: at most 1.15).
// Each case makes its own world and window, so only one OpenGL context exists at a time.
#include <GL/glew.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include "BenchRatio.h"
#include "SceneQuads.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "Tarnel3D_GL/3DEngine_GL.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8gl/GLBackend.h"
#include "platform/gl/Wgl.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowStyles.h"
#include "support/XvfbDisplay.h"

namespace {

constexpr const char16_t* kClassName = u"TarnelSceneBench";
constexpr uint32_t kFixedStyle = 0x06CA0000;
constexpr uint32_t kQuadFlags = kRenderStates | kRenderAlphaBlend | kRenderTexture0;
constexpr uint32_t kTextureKey = 0x40 | 0x2;  // alpha, linear
constexpr int32_t kOpenGLId = 4;
constexpr int32_t kDirect3DId = 2;

platform::LRESULT Procedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                            platform::LPARAM lParam) {
  return platform::DefWindowProcW(window, message, wParam, lParam);
}

// The window, the world on the renderer of the id given and the scene's meshes and textures;
// on the OpenGL renderer also the minimal program's textures.
class Scene {
 public:
  explicit Scene(int32_t rendererId) : rendererId_(rendererId) {
    std::string problem;
    if (!test::EnsureDisplay(&problem) || !platform::backend::AcquireVideo()) {
      std::fprintf(stderr, "no display: %s\n", problem.c_str());
      return;
    }
    platform::WNDCLASSW windowClass{0, &Procedure, nullptr, kClassName};
    platform::RegisterClassW(&windowClass);
    platform::RECT rect{0, 0, bench::kSceneWidth, bench::kSceneHeight};
    platform::AdjustWindowRect(&rect, kFixedStyle, false);
    window_ = platform::CreateWindowExW(platform::WS_EX_LEFT, kClassName, u"Scene", kFixedStyle, 0, 0,
                                        rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr,
                                        nullptr);
    if (window_ == nullptr) return;
    platform::ShowWindow(window_, platform::SW_SHOW);
    ModuleRegistry* registry = &world_.GetWorldData()->modules;
    if (rendererId_ == kDirect3DId) {
      backend_ = std::make_unique<platform::d3d8gl::GLBackend>();
      platform::d3d8::SetBackend(backend_.get());
      if (Register3DEngineDX81(registry) == nullptr) return;
    } else if (Register3DEngineGL(registry) == nullptr) {
      return;
    }
    if (Failed(ValidPlatform(rendererId_, 0, 0, 0, registry))) return;
    if (Failed(world_.Load(window_, bench::kSceneWidth, bench::kSceneHeight, 32, 0, 0, 0, 1, nullptr,
                           kWorldSizeFromVirtual, kWorldSizeFromVirtual))) {
      return;
    }
    C3DEngine* engine = world_.m_p3DEngine;
    for (uint32_t t = 0; t < bench::kSceneTextures; ++t) {
      const std::vector<uint8_t> pixels = bench::SceneTexture(t);
      C3DTexture* texture = engine->CreateTexture(0, kTextureKey);
      if (texture == nullptr ||
          Failed(texture->MakeFromRaw(bench::kSceneTextureSide, bench::kSceneTextureSide, 32, pixels.data(), nullptr))) {
        return;
      }
      textures_.push_back(texture);
    }
    for (const bench::SceneQuad& quad : bench::SceneLayout()) {
      C3DObject* mesh = engine->CreateObject(kObjectLayoutScreen, kQuadFlags);
      if (mesh == nullptr || Failed(mesh->Create(1, 4, 6))) return;
      mesh->Lock();
      const float corners[4][4] = {{quad.x0, quad.y0, 0, 0}, {quad.x1, quad.y0, 1, 0}, {quad.x1, quad.y1, 1, 1},
                                   {quad.x0, quad.y1, 0, 1}};
      for (uint32_t v = 0; v < 4; ++v) {
        mesh->SetVertex(v, corners[v][0], corners[v][1], 0.0f, quad.color, corners[v][2], corners[v][3], 0, 0, 0, 0);
      }
      const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
      for (uint32_t i = 0; i < 6; ++i) mesh->SetIndex(i, indices[i]);
      mesh->SetGroup(0, 0, 4, 0, 6, 2, kPrimitiveTriangleList, kCullNone, -1);
      mesh->Unlock(1);
      mesh->SetTexture(textures_[quad.texture], 0);
      meshes_.push_back(mesh);
    }
    if (rendererId_ == kOpenGLId) MakeMinimalTextures();
    ok_ = true;
  }

  ~Scene() {
    if (!names_.empty()) glDeleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
    world_.Release();
    if (backend_ != nullptr) platform::d3d8::SetBackend(nullptr);
    if (window_ != nullptr) platform::DestroyWindow(window_);
    platform::UnregisterClassW(kClassName, nullptr);
  }

  bool ok() const { return ok_; }

  void RendererFrame() {
    C3DEngine* engine = world_.m_p3DEngine;
    engine->BeginScene();
    for (C3DObject* mesh : meshes_) mesh->Render();
    engine->EndScene();
  }

  // The same quads and states with nothing in between: one projection, then per quad the blend
  // and alpha test, the texture, its environment and four vertices.
  void MinimalFrame() {
    const CWorldData* data = world_.GetWorldData();
    const GLContext* context = static_cast<const GLContext*>(data->rendererDevice);
    glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(data->screenMatrix.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (const bench::SceneQuad& quad : layout_) {
      glEnable(GL_BLEND);
      glEnable(GL_ALPHA_TEST);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glBindTexture(GL_TEXTURE_2D, names_[quad.texture]);
      const uint8_t alpha = static_cast<uint8_t>(quad.color >> 24);
      glBegin(GL_TRIANGLES);
      const float corners[6][4] = {{quad.x0, quad.y0, 0, 1}, {quad.x1, quad.y0, 1, 1}, {quad.x1, quad.y1, 1, 0},
                                   {quad.x0, quad.y0, 0, 1}, {quad.x1, quad.y1, 1, 0}, {quad.x0, quad.y1, 0, 0}};
      for (const auto& corner : corners) {
        glColor4ub(255, 255, 255, alpha);
        glTexCoord2f(corner[2], corner[3]);
        glVertex3f(corner[0], corner[1], 0.0f);
      }
      glEnd();
    }
    platform::SwapBuffers(context->deviceContext);
  }

 private:
  // The minimal program's own textures, made as any OpenGL program would.
  void MakeMinimalTextures() {
    names_.resize(bench::kSceneTextures);
    glGenTextures(static_cast<GLsizei>(names_.size()), names_.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (uint32_t t = 0; t < bench::kSceneTextures; ++t) {
      const std::vector<uint8_t> pixels = bench::SceneTexture(t);
      glBindTexture(GL_TEXTURE_2D, names_[t]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, bench::kSceneTextureSide, bench::kSceneTextureSide, GL_RGBA,
                        GL_UNSIGNED_BYTE, pixels.data());
    }
  }

  const int32_t rendererId_;
  std::unique_ptr<platform::d3d8gl::GLBackend> backend_;
  CWorld world_;
  platform::HWND window_ = nullptr;
  std::vector<C3DTexture*> textures_;
  std::vector<C3DObject*> meshes_;
  std::vector<bench::SceneQuad> layout_ = bench::SceneLayout();
  std::vector<GLuint> names_;
  bool ok_ = false;
};

void RendererFrames(benchmark::State& state, int32_t rendererId) {
  Scene scene(rendererId);
  if (!scene.ok()) {
    state.SkipWithError(rendererId == kOpenGLId ? "no OpenGL scene" : "no Direct3D scene");
    return;
  }
  for (auto _ : state) scene.RendererFrame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RendererFrame(benchmark::State& state) { RendererFrames(state, kOpenGLId); }
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_Direct3DFrame(benchmark::State& state) { RendererFrames(state, kDirect3DId); }
BENCHMARK(BM_Direct3DFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_MinimalFrame(benchmark::State& state) {
  Scene scene(kOpenGLId);
  if (!scene.ok()) {
    state.SkipWithError("no OpenGL scene");
    return;
  }
  for (auto _ : state) scene.MinimalFrame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MinimalFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunAndPrintRatios(
      argc, argv,
      {{"BM_RendererFrame", "BM_MinimalFrame",
        "scene frame on the OpenGL renderer / minimal OpenGL program: %.2f (target: at most 1.25)\n"},
       {"BM_Direct3DFrame", "BM_RendererFrame",
        "scene frame on the Direct3D renderer / the OpenGL renderer: %.2f (target: at most 1.15)\n"}});
}
