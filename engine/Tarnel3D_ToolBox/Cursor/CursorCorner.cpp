/*
 * Draws the mouse cursor and the window's corner mark as two textured quads of one screen-space
 * mesh. Create builds the quads selected by the flags, taking sizes and texture names from the
 * game parameters, and Render draws them by the same flags. The corner has a fixed place, while
 * the cursor is moved by a matrix each frame. Release hands the mesh back to the renderer that
 * made it.
 */
#include "Cursor/CursorCorner.h"

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsParametersBase.h"
#include "Textures/TextureLoaders.h"

namespace {

constexpr const char16_t* kSection = u"EXTRA_PLATFORM";
constexpr uint32_t kQuadKindFlags = kObjectLayoutScreen | kObjectIndex16;
constexpr uint32_t kQuadRenderFlags = kRenderLights | kRenderAlphaBlend | kRenderMaterial | kRenderStates |
                                      kRenderTexture0;
constexpr uint32_t kOverlayTextureKey = 82;
constexpr uint8_t kSourceArchive = 2;
// The group number also selects the quad's vertices, so the two must stay 0 and 1 within
// kGroupCount.
constexpr uint32_t kCursorGroup = 0;
constexpr uint32_t kCornerGroup = 1;
constexpr uint32_t kGroupCount = 2;

}  // namespace

C3DEngine* CCursorCorner::Renderer() const {
  return RendererOf(m_pWorld);
}

// Vertices can be written only between Lock and Unlock, so both overlays are made inside that
// span. After a failure the object stays in m_pObject, and Release is what frees it.
TResult CCursorCorner::Create(int32_t flags) {
  m_flags = flags;
  C3DEngine* renderer = Renderer();
  if (renderer == nullptr) return RESULT_FAILED;
  m_pObject = renderer->CreateObject(kQuadKindFlags, kQuadRenderFlags);
  if (m_pObject == nullptr) return RESULT_FAILED;
  if (Failed(m_pObject->Create(kGroupCount, kGroupCount * kQuadVertexCount, kGroupCount * kQuadVertexCount)) ||
      Failed(m_pObject->Lock())) {
    return RESULT_FAILED;
  }
  TResult made = RESULT_OK;
  if ((flags & kCursorCornerMouse) != 0) {
    made = MakeOverlay(kCursorGroup, false, u"MOUSE_CURSOR_SIZE_WIDTH", 16.0f, u"MOUSE_CURSOR_SIZE_HEIGHT", 32.0f,
                       u"MOUSE_CURSOR_TEXTURE_FILE_NAME", u"mouse.png");
  }
  // A failed cursor skips the corner, so the first failure is the one that decides the result.
  if (Succeeded(made) && (flags & kCursorCornerWindow) != 0) {
    made = MakeOverlay(kCornerGroup, true, u"WINDOW_CORNER_SIZE_WIDTH", 16.0f, u"WINDOW_CORNER_SIZE_HEIGHT", 16.0f,
                       u"WINDOW_CORNER_TEXTURE_FILE_NAME", u"corner.png");
  }
  if (Failed(made)) {
    // A mesh is never left locked, not even one about to be released.
    m_pObject->Unlock(0);
    return RESULT_FAILED;
  }
  // Both groups are set up even if a flag is off; Render's own flag tests keep the unused one from
  // being drawn.
  for (uint32_t group = 0; group < kGroupCount; ++group) SetQuadGroup(m_pObject, group);
  m_pObject->Unlock(1);
  return RESULT_OK;
}

TResult CCursorCorner::MakeOverlay(uint32_t group, bool atLowerRight, const char16_t* widthKey, float defaultWidth,
                                   const char16_t* heightKey, float defaultHeight, const char16_t* textureKey,
                                   const char16_t* defaultTexture) {
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  // Without a parameter store the built-in defaults apply.
  const float width = store != nullptr ? store->GetFloat(kSection, widthKey, defaultWidth) : defaultWidth;
  const float height = store != nullptr ? store->GetFloat(kSection, heightKey, defaultHeight) : defaultHeight;
  // On an 800 x 600 design a 16 x 16 corner starts at 784, 584, so its far edges meet the
  // screen's. The cursor starts at the origin.
  const float left = atLowerRight ? static_cast<float>(m_pWorld->virtualWidth) - width : 0.0f;
  const float top = atLowerRight ? static_cast<float>(m_pWorld->virtualHeight) - height : 0.0f;
  for (uint32_t corner = 0; corner < kQuadVertexCount; ++corner) {
    // Bit 0 selects the right edge and bit 1 the bottom: corner 0 is upper left, 1 upper right, 2
    // lower left and 3 lower right.
    const bool right = (corner & 1) != 0;
    const bool bottom = (corner & 2) != 0;
    m_pObject->SetVertex(group * kQuadVertexCount + corner, right ? left + width : left, bottom ? top + height : top,
                         0.0f, 0xFFFFFFFF, right ? 1.0f : 0.0f, bottom ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f, 0);
  }
  return AutoLoad3DObjectOneTextureFromParam(kSourceArchive, m_pObject, kTextureShareable, kOverlayTextureKey,
                                             static_cast<int32_t>(group), 0, kSection, textureKey, defaultTexture,
                                             store, m_pWorld);
}

TResult CCursorCorner::Release() {
  C3DEngine* renderer = Renderer();
  // The renderer made the object, so it must delete it; the pointer is cleared either way, which
  // makes a second call harmless.
  if (renderer != nullptr && m_pObject != nullptr) renderer->DeleteObject(m_pObject);
  m_pObject = nullptr;
  return RESULT_OK;
}

TResult CCursorCorner::Render() {
  if (m_pObject == nullptr) return RESULT_OK;
  m_pObject->UseOwnMatrix();
  // The corner is skipped in full screen, and is drawn before the cursor so that the cursor comes
  // out on top.
  if ((m_flags & kCursorCornerWindow) != 0 && m_pWorld->fullScreen == 0) m_pObject->RenderGroup(kCornerGroup);
  if ((m_flags & kCursorCornerMouse) != 0 && m_pWorld->math != nullptr) {
    C3DMatrix at;
    m_pWorld->math->MatrixIdentity(&at);
    // The quad's upper left corner is at the origin, so the translation puts exactly that corner
    // at the mouse position.
    m_pWorld->math->SetTranslationXYZ(&at, m_pWorld->mouseX, m_pWorld->mouseY, 0.0f);
    m_pObject->SetMatrixPointer(&at);
    m_pObject->RenderGroup(kCursorGroup);
    // The object must not keep pointing at this frame's matrix once it is gone.
    m_pObject->UseOwnMatrix();
  }
  return RESULT_OK;
}
