// The layered screen's animations: the ".ani.3dx" list, and the standard drawing of an element
// that plays them.
#include "Pelago/ModelFileSource.h"
#include "Pelago/ScreenLayeredBase.h"
#include "Tarnel3D/3DCreateModifier.h"
#include "Tarnel3D/3DModifierList.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectModifierDirectAlpha.h"
#include "Tarnel3D/3DObjectModifierDirectColor.h"
#include "Tarnel3D/3DObjectModifierPosition.h"
#include "Tarnel3D/3DObjectModifierRotation.h"
#include "Tarnel3D/3DObjectModifierScale.h"
#include "Tarnel3D/3DObjectModifierVertexPosition.h"
#include "Tarnel3D/3DObjectModifierVertexTexture.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

// The old list goes before the lookup, so no outcome leaves animations of an earlier file behind.
// The new table is attached to the screen only after the whole list has been read.
TResult CScreenLayeredBase::LoadAnimations(const char16_t* name) {
  FreeAnimations();
  ModelFileSource source;
  // The model kind sits in bits 4-7: a selector of 0x0020 gives kind 2.
  const ModelFileLookup lookup = LocateModelFile(m_pWorld, (SourceSelector() >> 4) & 0xF, name, &source);
  if (lookup == ModelFileLookup::kUnknownKind) {
    m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
    return RESULT_OUT_OF_MEMORY;
  }
  // A screen without an animation file simply has no animations.
  CUtilsStream* stream = lookup == ModelFileLookup::kFound ? OpenModelFileStream(source) : nullptr;
  if (stream == nullptr) return RESULT_OK;
  // One slot per element and kind, so 40 elements with seven kinds need 280 pointers. The count is
  // widened first so that the product cannot wrap at 32 bits.
  const uint64_t entries = uint64_t{m_ElementCount} * kModifierKindCount;
  C3DObjectModifier** table = nullptr;
  TResult result = RESULT_OK;
  if (entries != 0) {
    table = static_cast<C3DObjectModifier**>(MemoryCalloc(entries, sizeof(C3DObjectModifier*), __FILE__, __LINE__));
    if (table == nullptr) result = m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
  }
  if (Succeeded(result) && Failed(ReadModifierList(stream, m_pWorld, m_ElementCount, m_pModel, table))) {
    result = RESULT_FAILED;
  }
  // The stream is closed and deleted before the result is looked at, so success and failure share
  // one clean-up.
  stream->Close();
  delete stream;
  if (Failed(result)) {
    MemoryFree(table, __FILE__, __LINE__);
    return result;
  }
  m_ppAnimations = table;
  return RESULT_OK;
}

void CScreenLayeredBase::DrawElement(uint32_t i, C3DVector3 position, const C3DMatrix* matrix) {
  // Element i is draw group i, but the model may hold fewer groups than the description has
  // elements, so both limits are checked.
  if (i >= m_ElementCount || m_pModel == nullptr || i >= m_pModel->GetGroupCount()) return;
  const ScreenElement& element = m_pElements[i];
  m_pModel->UseOwnMatrix();
  if (matrix != nullptr) {
    m_pModel->SetMatrix(matrix);
  } else {
    m_pModel->Identity();
  }
  // The vertex kinds change the mesh itself; the others give values for this drawing.
  if (auto* vertices = static_cast<C3DObjectModifierVertexPosition*>(Animation(i, kAnimationVertexPosition))) {
    vertices->Apply();
  }
  if (auto* texture = static_cast<C3DObjectModifierVertexTexture*>(Animation(i, kAnimationVertexTexture))) {
    texture->Apply();
  }
  if (auto* move = static_cast<C3DObjectModifierPosition*>(Animation(i, kAnimationPosition))) {
    C3DVector3 offset;
    move->Apply(&offset);
    // The animated offset adds to the caller's position: x = 100 with an offset of 5 moves to 105.
    // The parameter is a copy, so the caller's own vector stays as it was.
    position = C3DVector3(position.x + offset.x, position.y + offset.y, position.z + offset.z);
  }
  m_pModel->Move(position);
  if (auto* scale = static_cast<C3DObjectModifierScale*>(Animation(i, kAnimationScale))) {
    m_pModel->Scale(scale->Apply());
  }
  if (auto* rotation = static_cast<C3DObjectModifierRotation*>(Animation(i, kAnimationRotation))) {
    C3DVector3 angles;
    rotation->Apply(&angles);
    m_pModel->RotateZ(angles.z);
  }
  auto* color = static_cast<C3DObjectModifierDirectColor*>(Animation(i, kAnimationDirectColor));
  auto* directAlpha = static_cast<C3DObjectModifierDirectAlpha*>(Animation(i, kAnimationDirectAlpha));
  const uint32_t argb = color != nullptr ? color->Apply() : 0xFFFFFFFF;
  int32_t alpha = directAlpha != nullptr ? directAlpha->Apply() : 255;
  // SetAlpha takes a byte, so the value is limited first; without this, 300 would wrap to 44
  // instead of staying opaque.
  alpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
  // Every Apply has run by now, so a hidden element has its animations applied too and only its
  // drawing is skipped.
  if (!FadedAlpha(element, &alpha)) return;
  m_pModel->SetColor(argb);
  m_pModel->SetAlpha(static_cast<uint8_t>(alpha));
  m_pModel->RenderGroup(i);
}

// A fade flag alone is not enough: a fade value already at its end counts as finished even while
// the flag is still set.
bool CScreenLayeredBase::IsFading(const ScreenElement& element) {
  return ((element.flags & kElementFadingOut) != 0 && element.fade > 0.0f) ||
         ((element.flags & kElementFadingIn) != 0 && element.fade < 1.0f);
}

bool CScreenLayeredBase::FadedAlpha(const ScreenElement& element, int32_t* alpha) {
  const bool fading = IsFading(element);
  // Fading is tested before visibility because an element fading in gets its visible bit only at
  // the end; by that bit alone it would not be drawn until then.
  if (!fading && (element.flags & kElementVisible) == 0) return false;
  // Alpha 200 at fade 0.25 becomes 50. Outside a fade the value is ignored, since a visible
  // element fresh from the description has fade 0.0 and would otherwise be drawn fully
  // transparent.
  if (fading) *alpha = static_cast<int32_t>(static_cast<float>(*alpha) * element.fade);
  return true;
}
