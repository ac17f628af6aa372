/*
 * Copies the screen into a texture and draws it back with a falling alpha. Create makes the
 * texture and a four-quad object, and Load sizes the texture and lays out the quads from the
 * world's current window size and orientation. Capture repeats both when the window size has
 * changed, then fills the texture and sets the alpha to 1. After that Update lowers the alpha and
 * Render draws through DrawAlpha until it reaches 0. The recorded window size, the two object
 * pointers and the alpha are the state these calls share.
 */
#include "Screenshot/Screenshot.h"

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DTextureAtlas.h"
#include "Tarnel3D/3DViewport.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/TimerFactor.h"
#include "TarnelUtils/UtilsLog.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

constexpr uint32_t kCopyTextureKey = 82;
// A screen mesh with 16-bit indices whose colour (and so its alpha) is set for the whole object.
constexpr uint32_t kQuadKindFlags = kObjectLayoutScreen | kObjectIndex16 | kObjectConstantColor;
constexpr uint32_t kQuadRenderFlags = kRenderLights | kRenderAlphaBlend | kRenderMaterial | kRenderStates |
                                      kRenderTexture0 | kRenderConstantColor;
constexpr uint32_t kQuadCount = 4;
constexpr uint8_t kCopyBitsPerPixel = 24;
// Module bits of the renderers whose textures must have power-of-two sides.
constexpr int32_t kPowerOfTwoModuleBits[] = {0x10, 0x20, 0x80, 0x100, 0x200, 0x400};

// Each quad's four corners (top-left, top-right, bottom-left, bottom-right) as texture corners:
// bit 0 set for the filled width's end, bit 1 set for v = 1 (else the filled part's start).
// Tall quads exchange the half width and half height of the design screen.
struct QuadLayout {
  bool tall;
  uint8_t corners[kQuadVertexCount];
};
// Read as top-left first: {0, 1, 2, 3} shows the picture straight, {3, 2, 1, 0} gives it a half
// turn, and the tall {1, 3, 0, 2} gives it a quarter turn.
constexpr QuadLayout kUprightQuads[kQuadCount] = {
    {false, {0, 1, 2, 3}}, {false, {3, 2, 1, 0}}, {false, {0, 1, 2, 3}}, {true, {1, 3, 0, 2}}};
constexpr QuadLayout kTurnedQuads[kQuadCount] = {
    {false, {2, 0, 3, 1}}, {false, {1, 3, 0, 2}}, {true, {2, 0, 3, 1}}, {true, {1, 3, 0, 2}}};

// The quad drawn in each viewport mode 1 to 4.
constexpr uint32_t kQuadOfMode[] = {0, 1, 3, 2};

bool IsTurned(int32_t orientation) {
  return orientation == kOrientationTurnedRight || orientation == kOrientationTurnedLeft;
}

}  // namespace

C3DEngine* CScreenshot::Renderer() const {
  return RendererOf(m_pWorld);
}

bool CScreenshot::RendererNeedsPowerOfTwo() const {
  const ModuleDescriptor* descriptor = m_pWorld->modules.selected[MODULE_3D].descriptor;
  // The power-of-two bits are consulted only for a descriptor flagged as a renderer; otherwise the
  // answer is false.
  if (descriptor == nullptr || (descriptor->flags & kModuleFlagRenderer) == 0) return false;
  for (const int32_t bit : kPowerOfTwoModuleBits) {
    if ((descriptor->flags & bit) != 0) return true;
  }
  return false;
}

TResult CScreenshot::Create(int32_t sourceSelector) {
  // Kept so that Capture can call Create again with the same selector.
  m_sourceSelector = sourceSelector;
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  m_fadeSpeed = store != nullptr
                    ? store->GetFloat(u"TEXTURES", u"SCREENSHOT_FADE_RATIO_SPEED", kScreenshotFadeSpeedDefault)
                    : kScreenshotFadeSpeedDefault;
  C3DEngine* renderer = Renderer();
  if (renderer == nullptr) return RESULT_FAILED;
  m_pTexture = renderer->CreateTexture(kTextureShareable, kCopyTextureKey);
  // A failure from here on leaves whatever was already made in the members, so the caller has to
  // call Release, as Capture does.
  if (m_pTexture == nullptr) return RESULT_FAILED;
  m_pObject = renderer->CreateObject(kQuadKindFlags, kQuadRenderFlags);
  if (m_pObject == nullptr) return RESULT_FAILED;
  if (Failed(m_pObject->Create(kQuadCount, kQuadCount * kQuadVertexCount, kQuadCount * kQuadVertexCount)) ||
      Failed(m_pObject->Lock())) {
    return RESULT_FAILED;
  }
  // The groups are set once here, while Load rewrites only the vertices. DrawAlpha relies on one
  // group per quad to draw a single layout.
  for (uint32_t quad = 0; quad < kQuadCount; ++quad) SetQuadGroup(m_pObject, quad);
  m_pObject->Unlock(0);
  m_pObject->SetTexture(m_pTexture, 0);
  return Failed(Load()) ? RESULT_FAILED : RESULT_OK;
}

TResult CScreenshot::Load() {
  if (m_pObject == nullptr || m_pTexture == nullptr) return RESULT_FAILED;
  CWorldData* world = m_pWorld;
  m_capturedWidth = world->realWidth;
  m_capturedHeight = world->realHeight;
  const bool powerOfTwo = RendererNeedsPowerOfTwo();
  // The atlas's page rule is the one wanted here: the next power of two, 2 for 0.
  const uint32_t width = powerOfTwo ? AtlasPageSide(m_capturedWidth) : m_capturedWidth;
  // A 1920x1080 window needs a 2048x2048 texture on such renderers. The captured sizes stay
  // unrounded, because Capture compares them with the window.
  const uint32_t height = powerOfTwo ? AtlasPageSide(m_capturedHeight) : m_capturedHeight;
  if (width == 0 && m_capturedWidth != 0) return RESULT_FAILED;  // no 16-bit power of two holds it
  if (height == 0 && m_capturedHeight != 0) return RESULT_FAILED;

  // At least one byte, so an empty window is not mistaken for a lack of memory.
  const uint64_t bytes = uint64_t{width} * height * (kCopyBitsPerPixel / 8);
  // Zero-filled, so the texture starts black. The byte count is computed in 64 bits because 65535
  // x 65535 x 3 would overflow 32.
  auto* blank = static_cast<uint8_t*>(MemoryCalloc(bytes != 0 ? bytes : 1, 1, __FILE__, __LINE__));
  if (blank == nullptr) {
    world->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  // Empties the texture but keeps the object, so the quads' reference to it stays valid when Load
  // runs again.
  m_pTexture->Release();
  const TResult made = m_pTexture->MakeFromRaw(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                               kCopyBitsPerPixel, blank, nullptr);
  // Freed before the result is tested, so both outcomes release the buffer.
  MemoryFree(blank, __FILE__, __LINE__);
  if (Failed(made)) {
    LogPrint(world->logPath, 0, u"# CScreenshot::Load failed! Can't make from raw texture %dx%d\n",
             static_cast<int32_t>(width), static_cast<int32_t>(height));
    return RESULT_FAILED;
  }

  const bool turned = IsTurned(world->orientation);
  float fullU = 1.0f;
  float lowV = 0.0f;
  if (powerOfTwo && !turned) {
    // For 1920x1080 in 2048x2048, fullU is 0.9375 and lowV about 0.473. The divisor cannot be 0,
    // since a side of 0 was raised to 2.
    fullU = static_cast<float>(m_capturedWidth) / static_cast<float>(width);
    lowV = 1.0f - static_cast<float>(m_capturedHeight) / static_cast<float>(height);
  } else if (powerOfTwo) {
    // A turned world exchanges the two sides: the same sizes give fullU about 0.527 and lowV
    // 0.0625.
    fullU = static_cast<float>(m_capturedHeight) / static_cast<float>(height);
    lowV = 1.0f - static_cast<float>(m_capturedWidth) / static_cast<float>(width);
  }
  if (Failed(m_pObject->Lock())) return RESULT_FAILED;
  LayOutQuads(turned, fullU, lowV);
  m_pObject->Unlock(1);
  m_pObject->Identity();
  // The vertices reach half a screen either way from the origin, so placing the object at the
  // centre covers the design screen.
  m_pObject->SetPosition(C3DVector3{static_cast<float>(world->virtualWidth / 2),
                                    static_cast<float>(world->virtualHeight / 2), 0.0f});
  return RESULT_OK;
}

void CScreenshot::LayOutQuads(bool turned, float fullU, float lowV) {
  const float halfWidth = static_cast<float>(m_pWorld->virtualWidth / 2);
  const float halfHeight = static_cast<float>(m_pWorld->virtualHeight / 2);
  const QuadLayout* quads = turned ? kTurnedQuads : kUprightQuads;
  for (uint32_t quad = 0; quad < kQuadCount; ++quad) {
    // On a 1024x768 design screen an ordinary quad spans ±512 by ±384 and a tall one ±384 by ±512.
    const float x = quads[quad].tall ? halfHeight : halfWidth;
    const float y = quads[quad].tall ? halfWidth : halfHeight;
    for (uint32_t corner = 0; corner < kQuadVertexCount; ++corner) {
      const uint8_t uv = quads[quad].corners[corner];
      // Bit 0 of corner picks the right side and bit 1 the side with positive y, while the bits of
      // uv pick the texture corner independently. In the first turned quad, corner 0 has uv 2 and
      // so takes u = 0, v = 1.
      m_pObject->SetVertex(quad * kQuadVertexCount + corner, (corner & 1) != 0 ? x : -x, (corner & 2) != 0 ? y : -y,
                           0.0f, 0xFFFFFFFF, (uv & 1) != 0 ? fullU : 0.0f, (uv & 2) != 0 ? 1.0f : lowV, 0.0f, 0.0f,
                           0.0f, 0);
    }
  }
}

TResult CScreenshot::Release() {
  C3DEngine* renderer = Renderer();
  if (renderer != nullptr && m_pObject != nullptr) renderer->DeleteObject(m_pObject);
  if (renderer != nullptr && m_pTexture != nullptr) renderer->DeleteTexture(m_pTexture, 1);
  // Null pointers are what Load, Capture and DrawAlpha test, so all three do nothing harmful after
  // a Release; the alpha is left as it was.
  m_pObject = nullptr;
  m_pTexture = nullptr;
  return RESULT_OK;
}

void CScreenshot::Capture(int32_t subImage, int32_t windowSize, int32_t alpha, int32_t level) {
  CWorldData* world = m_pWorld;
  if (m_capturedWidth != world->realWidth || m_capturedHeight != world->realHeight) {
    Release();
    // A half-built copy is thrown away, so the test below sees null pointers and returns without
    // restarting the fade.
    if (Failed(Create(m_sourceSelector))) Release();
  }
  if (m_pTexture == nullptr || m_pObject == nullptr) return;
  m_pTexture->CopyFromScreen(static_cast<uint8_t>(subImage), static_cast<uint8_t>(windowSize),
                             static_cast<uint8_t>(alpha), level);
  m_pObject->Refresh();
  if (world->timerFactor != nullptr) {
    world->timerFactor->Update();
    world->timerFactor->Update();
  }
  // Restarts the fade at full strength, even if an earlier one was still running.
  m_alpha = 1.0f;
}

TResult CScreenshot::Update() {
  if (m_alpha != 0.0f) {
    // At the default speed 0.075 and a time factor of 1 the fade takes 14 updates, the last one
    // clamped to 0.
    const double alpha = m_alpha - m_pWorld->timeFactor * m_fadeSpeed;
    // Not-a-number (a broken fade speed) ends the fade as well.
    m_alpha = alpha > 0.0 ? static_cast<float>(alpha) : 0.0f;
  }
  return RESULT_OK;
}

TResult CScreenshot::Render() {
  // The game may write the alpha: only the range a byte holds is converted.
  if (m_alpha > 0.0f) DrawAlpha(m_alpha >= 1.0f ? 255 : static_cast<uint8_t>(m_alpha * 255.0f));
  return RESULT_OK;
}

void CScreenshot::DrawAlpha(uint8_t alpha) {
  if (m_pObject == nullptr) return;
  C3DEngine* renderer = Renderer();
  const C3DViewport* viewport = renderer != nullptr ? renderer->GetViewport() : nullptr;
  // Set before the viewport is checked, so the object keeps this alpha even when nothing is drawn.
  m_pObject->SetAlpha(alpha);
  if (viewport == nullptr) return;
  const int32_t mode = viewport->GetMode();
  // Guards the table index below. Modes 3 and 4 map to quads 3 and 2, so the table order is not
  // the mode order.
  if (mode < 1 || mode > 4) return;
  m_pObject->RenderGroup(kQuadOfMode[mode - 1]);
}
