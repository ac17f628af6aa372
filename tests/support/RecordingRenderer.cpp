/*
 * Builds recording resources for a world and logs device calls instead of carrying them out. A
 * Create function allocates a double and hands it to the base's matching Add operation, which
 * decides whether it is kept; a Delete function lets the base unlink first and destroys the double
 * only on success. Scene and state calls answer from the shared script or with RESULT_OK. Release
 * tears down the viewport, then the base, and last copies the list sizes into the script, where
 * they stay readable once the renderer is gone.
 */
#include "support/RecordingRenderer.h"

#include <string>

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/DestroyModule.h"
#include "support/FakeViewport.h"
#include "support/RecordingObject.h"
#include "support/RecordingObjectIndex.h"
#include "support/RecordingScript.h"
#include "support/RecordingShader.h"
#include "support/RecordingStencilShadow.h"
#include "support/RecordingTexture.h"

namespace test {
namespace {

constexpr ModuleDescriptor kRecordingRendererDescriptor = {kRecordingRendererId, u"REC", u"Recording renderer",
                                                           0x10000, kModuleFlagRenderer};

// A platform factory's ending: the base's add operation disposes of a resource that did not come
// up, so the factory only answers null then.
template <typename T>
T* Made(T* resource, CWorldData* world) {
  // Records a failed allocation only; when an Add operation refuses the resource, nothing is
  // written to lastResult here.
  if (resource == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return resource;
}

// A platform delete operation: the base unlinks, and at 0 the resource is released and deleted.
template <typename T>
TResult Dispose(TResult unlinked, T* resource) {
  // The base's delete has already run by now, being an argument of this call. On a failure code
  // the resource is neither released nor deleted, because it may still be listed or held
  // elsewhere.
  if (Failed(unlinked)) return unlinked;
  resource->Release();
  delete resource;
  return RESULT_OK;
}

}  // namespace

RecordingRenderer::~RecordingRenderer() { Record("Renderer.Delete"); }

CRootObject* RecordingRenderer::Create(CWorldData* world) {
  auto* renderer = new RecordingRenderer(world);
  if (renderer == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return renderer;
}

TResult RecordingRenderer::Load(platform::HWND) {
  Record("Renderer.Load");
  // A scripted failure leaves before any viewport is made, and its exact code reaches the caller.
  if (Failed(Script().rendererLoad)) return Script().rendererLoad;
  if (!Script().rendererMakesViewport) return RESULT_OK;
  // Stored in the member before its own Load can fail, so that Release still finds and frees it.
  // Such a failure is reported as RESULT_FAILED, whatever code the viewport gave.
  m_pViewport = new FakeViewport(m_pWorld);
  if (m_pViewport == nullptr) return RESULT_OUT_OF_MEMORY;
  return Failed(m_pViewport->Load()) ? RESULT_FAILED : RESULT_OK;
}

TResult RecordingRenderer::Release() {
  Record("Renderer.Release");
  if (m_pViewport != nullptr) {
    m_pViewport->Release();
    delete m_pViewport;
    // Cleared before the base release runs, so neither that nor a second Release can meet the
    // deleted viewport.
    m_pViewport = nullptr;
  }
  const TResult released = C3DEngine::Release();
  RecordingScript& script = Script();
  // The order must match the one described for listedAtLeakCheck, since tests read the counts by
  // position: index 2 is the textures, index 4 the shaders.
  CFIFOList* lists[RecordingScript::kListCount] = {&m_plistObjects, &m_plistObjectsIndex, &m_plistTextures,
                                                   &m_plistVideos,  &m_plistShaders,      &m_listStencilShadow,
                                                   &m_listContainer};
  // Taken after the base release, so a count above zero stands for entries which that release left
  // in the list.
  for (size_t i = 0; i < RecordingScript::kListCount; ++i) script.listedAtLeakCheck[i] = lists[i]->GetCount();
  // Tells measured zeros from the zeros the array starts with, when no Release has run.
  script.leakChecked = true;
  return released;
}

TResult RecordingRenderer::ChangeMode(platform::HWND window, uint16_t virtualWidth, uint16_t virtualHeight,
                                      uint8_t fullScreen, uint8_t colorDepth, uint32_t recreate) {
  // Logged before the base acts, so whatever its mode change calls on the doubles stands after
  // this line.
  Record("Renderer.ChangeMode");
  return C3DEngine::ChangeMode(window, virtualWidth, virtualHeight, fullScreen, colorDepth, recreate);
}

TResult RecordingRenderer::LightingSet(int32_t index) {
  Record("Renderer.LightingSet(" + std::to_string(index) + ")");
  return Script().lightingSet;
}

TResult RecordingRenderer::PointSpriteInit() {
  Record("Renderer.PointSpriteInit");
  return Script().pointSpriteInit;
}

TResult RecordingRenderer::FogingInit() {
  Record("Renderer.FogingInit");
  return Script().fogingInit;
}

TResult RecordingRenderer::SetDepthFunc(uint32_t) {
  Record("Renderer.SetDepthFunc");
  return RESULT_OK;
}

TResult RecordingRenderer::SetAlphaFunc(uint32_t, uint32_t) {
  Record("Renderer.SetAlphaFunc");
  return RESULT_OK;
}

TResult RecordingRenderer::SetColorWriteMask(uint8_t, uint8_t, uint8_t, uint8_t) {
  Record("Renderer.SetColorWriteMask");
  return RESULT_OK;
}

TResult RecordingRenderer::BeginScene() {
  Record("Renderer.BeginScene");
  return Script().beginScene;
}

TResult RecordingRenderer::EndScene() {
  Record("Renderer.EndScene");
  return RESULT_OK;
}

namespace {

// The layout the kind flags pick, tested in the renderers' order. A double that drew nothing would
// only be refused: without a layout bit the mesh gets the normal layout.
C3DObject* NewObject(uint32_t kindFlags, CWorldData* world) {
  // The multi-texture bit counts only without the normal bit; with both set, neither branch
  // applies and the mesh gets the normal layout. Among the remaining two, point sprite is tested
  // first: with both the point sprite and screen bits set, the mesh holds VertexPointSprite
  // records.
  if ((kindFlags & kObjectLayoutMultiTexture) != 0 && (kindFlags & kObjectLayoutNormal) == 0) {
    return new RecordingObjectLayout<VertexMultiTexture>(world);
  }
  if ((kindFlags & (kObjectLayoutNormal | kObjectLayoutMultiTexture)) == 0) {
    if ((kindFlags & kObjectLayoutPointSprite) != 0) return new RecordingObjectLayout<VertexPointSprite>(world);
    if ((kindFlags & kObjectLayoutScreen) != 0) return new RecordingObjectLayout<VertexScreen>(world);
  }
  return new RecordingObjectLayout<VertexNormal>(world);
}

}  // namespace

C3DObject* RecordingRenderer::CreateObject(uint32_t kindFlags, uint32_t renderFlags) {
  C3DObject* object = Made(NewObject(kindFlags, m_pWorld), m_pWorld);
  // After a failed AddObject the pointer must not be used or deleted here, as the base has already
  // disposed of the object. The other Create functions follow the same rule.
  return object != nullptr && Succeeded(AddObject(object, kindFlags, renderFlags)) ? object : nullptr;
}

TResult RecordingRenderer::DeleteObject(C3DObject* object) {
  return Dispose(C3DEngine::DeleteObject(object), object);
}

C3DObjectIndex* RecordingRenderer::CreateObjectIndex(uint32_t, uint32_t sizeCode) {
  C3DObjectIndex* index = Made(new RecordingObjectIndex(m_pWorld), m_pWorld);
  // Only the size code reaches the base; the first argument has no effect on this double.
  return index != nullptr && Succeeded(AddObjectIndex(index, sizeCode)) ? index : nullptr;
}

TResult RecordingRenderer::DeleteObjectIndex(C3DObjectIndex* index) {
  return Dispose(C3DEngine::DeleteObjectIndex(index), index);
}

C3DTexture* RecordingRenderer::CreateTexture(uint32_t flags, uint32_t key) {
  C3DTexture* texture = Made(new RecordingTexture(m_pWorld), m_pWorld);
  return texture != nullptr && Succeeded(AddTexture(texture, flags, key)) ? texture : nullptr;
}

TResult RecordingRenderer::DeleteTexture(C3DTexture* texture, uint32_t force) {
  // The base alone weighs the force value. If it answers with a failure, the texture stays alive
  // and the caller's pointer remains valid.
  return Dispose(C3DEngine::DeleteTexture(texture, force), texture);
}

C3DShader* RecordingRenderer::CreateShader(uint32_t value, uint32_t) {
  C3DShader* shader = Made(new RecordingShader(m_pWorld), m_pWorld);
  // The second argument is ignored, so shaders of different kinds are made alike.
  return shader != nullptr && Succeeded(AddShader(shader, value)) ? shader : nullptr;
}

TResult RecordingRenderer::DeleteShader(C3DShader* shader) {
  return Dispose(C3DEngine::DeleteShader(shader), shader);
}

C3DStencilShadow* RecordingRenderer::CreateStencilShadow(uint32_t count, uint32_t color) {
  C3DStencilShadow* shadow = Made(new RecordingStencilShadow(m_pWorld), m_pWorld);
  return shadow != nullptr && Succeeded(AddStencilShadow(shadow, count, color)) ? shadow : nullptr;
}

TResult RecordingRenderer::DeleteStencilShadow(C3DStencilShadow* shadow) {
  return Dispose(C3DEngine::DeleteStencilShadow(shadow), shadow);
}

// Answers success without a log line, as there is no device to ask.
TResult RecordingRenderer::CheckStencilSupport() { return RESULT_OK; }

ModuleEntry* RegisterRecordingRenderer(ModuleRegistry* registry) {
  return RegisterModuleEntry(MODULE_3D, registry, &kRecordingRendererDescriptor, &RecordingRenderer::Create, &DestroyModule);
}

}  // namespace test
