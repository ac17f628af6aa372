/*
 * Draws a bubble from two parts, a dialog frame and an arrow quad, that share the frame's matrix.
 * Load builds both and reads the sizes; Layout then computes the frame's rectangle and hangs the
 * arrow from its bottom edge. SetPosition moves only the frame and the arrow follows through the
 * shared matrix. Layout must run before the first Render, because Load gives the arrow no
 * vertices.
 */
#include "Pelago/BubbleText.h"

#include <algorithm>

#include "ManagedWorld/ManagedWorld.h"
#include "Menus/DialogFrame.h"
#include "Pelago/FramePictures.h"
#include "Pelago/GameData.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/DrawGroup.h"
#include "Tarnel3D/WorldModules.h"
#include "Textures/TextureLoaders.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

constexpr const char16_t* kSection = u"BUBBLE_TEXT";
constexpr uint32_t kTextureKey = 82;
constexpr uint32_t kArrowTextureFlags = 1;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr const char16_t* kArrowDefaultName = u"bubble_arrow.png";

}  // namespace

CBubbleText::~CBubbleText() { Release(); }

TResult CBubbleText::Load() {
  Release();
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  // The stored sizes are in layout units; this factor brings all five to the units in which Layout
  // receives the text's size.
  const float u = GetGameData(m_pWorld)->LayoutFactor[2];
  m_border = store->GetFloat(kSection, u"BUUBLE_BORDER", 32.0f) * u;
  m_arrowWidth = store->GetFloat(kSection, u"BUBBLE_ARROW_WIDTH", 50.0f) * u;
  m_arrowHeight = store->GetFloat(kSection, u"BUBBLE_ARROW_HEIGHT", 50.0f) * u;
  m_minimumWidth = store->GetFloat(kSection, u"BUBBLE_MIN_WIDTH", 50.0f) * u;
  m_minimumHeight = store->GetFloat(kSection, u"BUBBLE_MIN_HEIGHT", 50.0f) * u;

  const CManagedWorld* managed = dynamic_cast<const CManagedWorld*>(m_pWorld->world);
  // The low four bits of the selector choose the source of the textures, so 0x12 gives 2; a world
  // that is not a managed one uses 0.
  const uint8_t textureKind = managed != nullptr ? static_cast<uint8_t>(managed->m_sourceSelector & 0xF) : 0;
  // The order matters: the arrow quad takes the address of the frame's matrix, so the frame must
  // exist first. A failure stops the chain and leaves the parts already made to Release.
  if (Failed(LoadFrame(textureKind)) || Failed(MakeArrowQuad()) || Failed(LoadArrowTextures(textureKind))) {
    return RESULT_FAILED;
  }
  m_pArrow->SetTexture(m_ppArrowTextures[0], 0);
  return RESULT_OK;
}

TResult CBubbleText::LoadFrame(uint8_t textureKind) {
  // The pictures come first because the frame is created from them. They stay owned by the bubble,
  // which releases them itself after the frame.
  if (Failed(LoadFramePictures(m_pWorld, textureKind, kSection, u"bubble", m_frameTextures))) return RESULT_FAILED;
  m_pFrame = new CDialogFrame(m_pWorld);
  if (m_pFrame == nullptr) return RESULT_FAILED;
  return m_pFrame->Create(m_frameTextures);
}

TResult CBubbleText::MakeArrowQuad() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  m_pArrow = renderer->CreateObject(kMenuQuadKindFlags, kMenuQuadRenderFlags);
  if (m_pArrow == nullptr || Failed(m_pArrow->Create(1, 4, 4))) return RESULT_FAILED;
  m_pArrow->Lock();
  m_pArrow->SetGroup(0, 0, 4, 0, 4, 2, kPrimitiveTriangleStrip, kCullNone, -1);
  m_pArrow->SetIndicesSequential();
  m_pArrow->Unlock(1);
  // The arrow moves with the frame.
  m_pArrow->SetMatrixPointer(m_pFrame->GetMatrix());
  return RESULT_OK;
}

// Picture 0 has its own key and the others are numbered from 1, so a count of 3 reads the DEFAULT
// key, then BUBBLE_ARROW_1 and BUBBLE_ARROW_2. All share one default file name.
TResult CBubbleText::LoadArrowTextures(uint8_t textureKind) {
  CUtilsParametersBase* store = m_pWorld->gameParameters;
  const int32_t count = store->GetInt(kSection, u"BUBBLE_ARROW_TEXTURE_COUNT", 1);
  // The arrow always shows picture 0, so there must be one.
  if (count < 1 || count > kMostBubbleArrows) return RESULT_FAILED;
  m_ppArrowTextures =
      static_cast<C3DTexture**>(MemoryCalloc(static_cast<size_t>(count), sizeof(C3DTexture*), __FILE__, __LINE__));
  if (m_ppArrowTextures == nullptr) return RESULT_FAILED;
  // The count is set before any picture is made, so that Release also walks a partly filled array;
  // its unfilled entries are null and are skipped.
  m_arrowTextureCount = count;
  C3DEngine* renderer = RendererOf(m_pWorld);
  for (int32_t i = 0; i < count; ++i) {
    m_ppArrowTextures[i] = renderer->CreateTexture(kArrowTextureFlags, kTextureKey);
    if (m_ppArrowTextures[i] == nullptr) return RESULT_FAILED;
    char16_t key[64];
    if (i == 0) {
      StringPrintf(key, 64, u"BUBBLE_ARROW_DEFAULT_TEXTURE_FILE_NAME");
    } else {
      StringPrintf(key, 64, u"BUBBLE_ARROW_%d_TEXTURE_FILE_NAME", i);
    }
    if (Failed(AutoLoadTextureFromParam(textureKind, m_ppArrowTextures[i], kSection, key, kArrowDefaultName, store,
                                        m_pWorld))) {
      return RESULT_FAILED;
    }
  }
  return RESULT_OK;
}

// Expects a Load that succeeded, which guarantees picture 0 as the fallback. It can be called
// again for each new text, as it rewrites all the arrow's vertices.
void CBubbleText::Layout(float width, float height, bool arrowLeft, int32_t arrowIndex) {
  if (m_pFrame == nullptr || m_pArrow == nullptr) return;
  // With a border of 32, a text 200 wide gives 200 + 48 = 248; an empty one gives 48 and is raised
  // to a minimum of 50.
  const float bubbleWidth = std::max(m_minimumWidth, width + 1.5f * m_border);
  const float bubbleHeight = std::max(m_minimumHeight, height + 1.5f * m_border);
  DialogFrameRect rect;
  m_pFrame->Layout(&rect, bubbleWidth, bubbleHeight, m_border, kWhite, 0);

  // The arrow is placed from the rectangle the frame reports, not from the requested size, so it
  // stays attached to the frame actually laid out.
  const float cx = (rect.left + rect.right) / 2.0f;
  const float top = rect.bottom;
  const float bottom = rect.bottom + m_arrowHeight;
  m_pArrow->Lock();
  // On either side the texture's u = 1 edge lies at the middle and u = 0 at the outer end, so one
  // picture serves both directions.
  if (arrowLeft) {
    m_pArrow->SetVertex(0, cx - m_arrowWidth, top, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    m_pArrow->SetVertex(1, cx, top, 0.0f, kWhite, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    m_pArrow->SetVertex(2, cx - m_arrowWidth, bottom, 0.0f, kWhite, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
    m_pArrow->SetVertex(3, cx, bottom, 0.0f, kWhite, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  } else {
    // Mirrored: the picture's left edge lies at the bubble's middle.
    m_pArrow->SetVertex(0, cx, top, 0.0f, kWhite, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    m_pArrow->SetVertex(1, cx + m_arrowWidth, top, 0.0f, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    m_pArrow->SetVertex(2, cx, bottom, 0.0f, kWhite, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
    m_pArrow->SetVertex(3, cx + m_arrowWidth, bottom, 0.0f, kWhite, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  }
  m_pArrow->Unlock(1);
  // With three pictures, indices 0 to 2 are used as they are; -1 or 3 shows picture 0.
  const bool known = arrowIndex >= 0 && arrowIndex < m_arrowTextureCount;
  m_pArrow->SetTexture(m_ppArrowTextures[known ? arrowIndex : 0], 0);
}

void CBubbleText::SetPosition(float x, float y) {
  if (m_pFrame == nullptr) return;
  // Clears the previous placement before the new one is set.
  m_pFrame->Identity();
  m_pFrame->SetPosition({static_cast<float>(m_pWorld->virtualWidth / 2) + x,
                         static_cast<float>(m_pWorld->virtualHeight / 2) + y, 0.0f});
}

void CBubbleText::Render(uint8_t alpha) {
  if (m_pFrame == nullptr || m_pArrow == nullptr) return;
  // Both parts take the same alpha on every draw, so they fade as one.
  m_pArrow->SetAlpha(alpha);
  m_pArrow->Render();
  m_pFrame->SetAlpha(alpha);
  m_pFrame->Render();
}

// The arrow goes first, since it uses both the arrow pictures and the frame's matrix. Pointers and
// count are reset, so a second call, as from Load or the destructor, finds nothing left to delete.
TResult CBubbleText::Release() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (m_pArrow != nullptr && renderer != nullptr) renderer->DeleteObject(m_pArrow);
  m_pArrow = nullptr;
  for (int32_t i = 0; i < m_arrowTextureCount; ++i) {
    if (m_ppArrowTextures[i] != nullptr && renderer != nullptr) renderer->DeleteTexture(m_ppArrowTextures[i], 1);
  }
  MemoryFree(m_ppArrowTextures, __FILE__, __LINE__);
  m_ppArrowTextures = nullptr;
  m_arrowTextureCount = 0;
  if (m_pFrame != nullptr) {
    m_pFrame->Release();
    delete m_pFrame;
    m_pFrame = nullptr;
  }
  // Only once the frame's mesh no longer shows them.
  ReleaseFramePictures(m_pWorld, m_frameTextures);
  return RESULT_OK;
}
