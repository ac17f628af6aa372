/*
 * Sets up a window, a world on the chosen renderer and the scene's textures and meshes in the
 * constructor, then draws the same quads either through the engine or by direct OpenGL calls. A
 * set-up step that fails returns at once, and ok_ becomes true only at the end, so a caller must
 * check ok() before asking for a frame. Both ways of drawing walk layout_ in the same order and
 * take their pixels from SceneTexture, which keeps their work comparable. The destructor takes the
 * parts down in an order that follows what each still needs.
 */
#include "QuadScene.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdio>
#include <string>

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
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

namespace bench {
namespace {

constexpr const char16_t* kClassName = u"TarnelSceneBench";
constexpr uint32_t kFixedStyle = 0x06CA0000;
constexpr uint32_t kQuadFlags = kRenderStates | kRenderAlphaBlend | kRenderTexture0;
constexpr uint32_t kTextureKey = 0x40 | 0x2;  // alpha, linear

// The scene handles no message itself; the window is only there to be drawn into.
platform::LRESULT Procedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                            platform::LPARAM lParam) {
  return platform::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

QuadScene::QuadScene(int32_t rendererId, uint32_t quads)
    : rendererId_(rendererId), layout_(SceneLayout(quads)) {
  std::string problem;
  if (!test::EnsureDisplay(&problem) || !platform::backend::AcquireVideo()) {
    std::fprintf(stderr, "no display: %s\n", problem.c_str());
    return;
  }
  platform::WNDCLASSW windowClass{0, &Procedure, nullptr, kClassName};
  platform::RegisterClassW(&windowClass);
  // The rectangle starts as the wanted client area and grows by the frame, so that the drawing
  // area stays 1024 x 768. Its left and top may move too, so the window's size is taken from
  // differences.
  platform::RECT rect{0, 0, kSceneWidth, kSceneHeight};
  platform::AdjustWindowRect(&rect, kFixedStyle, false);
  window_ = platform::CreateWindowExW(platform::WS_EX_LEFT, kClassName, u"Scene", kFixedStyle, 0, 0,
                                      rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr,
                                      nullptr);
  if (window_ == nullptr) return;
  platform::ShowWindow(window_, platform::SW_SHOW);
  ModuleRegistry* registry = &world_.GetWorldData()->modules;
  if (rendererId_ == kDirect3DId) {
    // The back end is in place before the renderer is registered and the world loaded, since the
    // device layer carries out its calls through it. The scene keeps ownership; SetBackend gets a
    // plain pointer.
    backend_ = std::make_unique<platform::d3d8gl::GLBackend>();
    platform::d3d8::SetBackend(backend_.get());
    if (Register3DEngineDX81(registry) == nullptr) return;
  } else if (Register3DEngineGL(registry) == nullptr) {
    return;
  }
  if (Failed(ValidPlatform(rendererId_, 0, 0, 0, registry))) return;
  if (Failed(world_.Load(window_, kSceneWidth, kSceneHeight, 32, 0, 0, 0, 1, nullptr,
                         kWorldSizeFromVirtual, kWorldSizeFromVirtual))) {
    return;
  }
  C3DEngine* engine = world_.m_p3DEngine;
  // Textures are appended in order, so that textures_[t] is SceneTexture(t) and a quad's texture
  // number can index the vector directly.
  for (uint32_t t = 0; t < kSceneTextures; ++t) {
    const std::vector<uint8_t> pixels = SceneTexture(t);
    C3DTexture* texture = engine->CreateTexture(0, kTextureKey);
    if (texture == nullptr ||
        Failed(texture->MakeFromRaw(kSceneTextureSide, kSceneTextureSide, 32, pixels.data(), nullptr))) {
      return;
    }
    textures_.push_back(texture);
  }
  for (const SceneQuad& quad : layout_) {
    C3DObject* mesh = engine->CreateObject(kObjectLayoutScreen, kQuadFlags);
    if (mesh == nullptr || Failed(mesh->Create(1, 4, 6))) return;
    mesh->Lock();
    // Each row is x, y, u, v, going round from the top left. Quad 1 has side 72 at (137, 241), so
    // its corners are (137, 241), (209, 241), (209, 313) and (137, 313).
    const float corners[4][4] = {{quad.x0, quad.y0, 0, 0}, {quad.x1, quad.y0, 1, 0}, {quad.x1, quad.y1, 1, 1},
                                 {quad.x0, quad.y1, 0, 1}};
    for (uint32_t v = 0; v < 4; ++v) {
      mesh->SetVertex(v, corners[v][0], corners[v][1], 0.0f, quad.color, corners[v][2], corners[v][3], 0, 0, 0, 0);
    }
    // Two triangles share the diagonal from corner 0 to corner 2.
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i = 0; i < 6; ++i) mesh->SetIndex(i, indices[i]);
    // One group covers all 4 vertices and all 6 indices, which make 6 / 3 = 2 triangles.
    mesh->SetGroup(0, 0, 4, 0, 6, 2, kPrimitiveTriangleList, kCullNone, -1);
    mesh->Unlock(1);
    mesh->SetTexture(textures_[quad.texture], 0);
    meshes_.push_back(mesh);
  }
  // OpenGL calls need a current context, so this waits until the world has loaded.
  if (rendererId_ == kOpenGLId) MakeMinimalTextures();
  ok_ = true;
}

QuadScene::~QuadScene() {
  // The names go first, while the context they belong to still exists. The world is released
  // before the back end is taken away, and the window outlives both; its class can be unregistered
  // only once no window uses it.
  if (!names_.empty()) glDeleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
  world_.Release();
  if (backend_ != nullptr) platform::d3d8::SetBackend(nullptr);
  if (window_ != nullptr) platform::DestroyWindow(window_);
  platform::UnregisterClassW(kClassName, nullptr);
}

// The quads overlap and are blended, so the order of meshes_, which is that of layout_, is part of
// the picture.
void QuadScene::RendererFrame() {
  C3DEngine* engine = world_.m_p3DEngine;
  engine->BeginScene();
  for (C3DObject* mesh : meshes_) mesh->Render();
  engine->EndScene();
}

void QuadScene::MinimalFrame() {
  const CWorldData* data = world_.GetWorldData();
  // The cast holds only for a world on the OpenGL renderer; the caller must see to that.
  const GLContext* context = static_cast<const GLContext*>(data->rendererDevice);
  glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  // Using the world's own screen matrix lets the quads be given in design pixels, as the meshes
  // are.
  glLoadMatrixf(data->screenMatrix.m);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  for (const SceneQuad& quad : layout_) {
    // These states are set again for each quad although they do not change, so that their cost
    // counts per quad.
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, names_[quad.texture]);
    // The alpha is the top byte of the ARGB colour: quad 1 has 128 + 29 = 157, stored as
    // 0x9DFFFFFF. The other three bytes are 255 throughout the layout, hence the constants in
    // glColor4ub.
    const uint8_t alpha = static_cast<uint8_t>(quad.color >> 24);
    glBegin(GL_TRIANGLES);
    // Without indices, corners 0 and 2 of the quad have to be given twice, making six vertices.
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

void QuadScene::MakeMinimalTextures() {
  names_.resize(kSceneTextures);
  glGenTextures(static_cast<GLsizei>(names_.size()), names_.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (uint32_t t = 0; t < kSceneTextures; ++t) {
    const std::vector<uint8_t> pixels = SceneTexture(t);
    glBindTexture(GL_TEXTURE_2D, names_[t]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The side of 64 is a power of two, so the picture is not rescaled for its base level.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, kSceneTextureSide, kSceneTextureSide, GL_RGBA,
                      GL_UNSIGNED_BYTE, pixels.data());
  }
}

}  // namespace bench
