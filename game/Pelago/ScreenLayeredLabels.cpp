/*
 * Reads a table of labels and draws a chosen one: its element, then the elements linked to it,
 * shifted sideways by a fade value and, for bottom labels, lifted clear of a dark band. Create
 * builds the band, ReadReleaseData fills and checks the table, and LoadReleaseModel derives one
 * matrix per side from it, so the description has to be read before the model is loaded. Drawing
 * relies on the checks made while reading, which keep label elements, links and sides within their
 * arrays.
 */
#include "Pelago/ScreenLayeredLabels.h"

#include <bit>

#include "Pelago/DataFileNames.h"
#include "Pelago/GameData.h"
#include "Pelago/LayeredScreenModels.h"
#include "Pelago/NavigationLayout.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

constexpr uint32_t kBandKind = 0x8010;
constexpr uint32_t kBandFlags = 0x421;
constexpr uint32_t kBandColor = 0xFF000000;

float FloatAt(const uint8_t* bytes) { return std::bit_cast<float>(ReadLE32(bytes)); }

// Clamping to 0..255 keeps negative values away from the unsigned cast in DrawWireframe and stops
// one colour term from spilling into the next.
float Ramp(float t) { return t <= 0.0f ? 0.0f : t >= 1.0f ? 255.0f : t * 255.0f; }

}  // namespace

CScreenLayeredLabels::CScreenLayeredLabels(CWorldData* world, uint16_t index) : CScreenLayeredBase(world, index) {
  m_TypeCode = kScreenTypeLabels;
  for (C3DMatrix& matrix : m_SideMatrix) matrix = kIdentityMatrix;
}

CScreenLayeredLabels::~CScreenLayeredLabels() { FreeLabels(); }

// With a screen height of 768 and a bottom line of 700 this gives 68, so the band runs from 632 to
// 768 with the bottom line at its middle.
float CScreenLayeredLabels::BandHalfHeight() const {
  // The screen's height, not the game's default size: the bottom line is scaled to the screen.
  return static_cast<float>(m_pWorld->virtualHeight) - m_BottomLine;
}

TResult CScreenLayeredLabels::Create() {
  if (Failed(CScreenLayeredBase::Create())) return RESULT_FAILED;
  C3DEngine* renderer = RendererOf(m_pWorld);
  const CGameData* game = GetGameData(m_pWorld);
  // A band that already exists is refused, so Release has to come between two calls of Create.
  if (renderer == nullptr || game == nullptr || m_pWorld->gameParameters == nullptr || m_pBand != nullptr) {
    return RESULT_FAILED;
  }
  // Must be set before BandHalfHeight is used below. Left at 0, it would put the top of the band
  // at -h.
  m_BottomLine = ReadNavigationLayout(m_pWorld).bottomLine;
  m_pBand = renderer->CreateObject(kBandKind, kBandFlags);
  if (m_pBand == nullptr || Failed(m_pBand->Create(1, kQuadVertexCount, kQuadVertexCount))) return RESULT_FAILED;
  const float w = static_cast<float>(m_pWorld->virtualWidth);
  const float h = static_cast<float>(m_pWorld->virtualHeight);
  const float top = h - 2.0f * BandHalfHeight();
  m_pBand->Lock();
  m_pBand->SetVertex(0, 0.0f, top, 0.0f, kBandColor, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pBand->SetVertex(1, w, top, 0.0f, kBandColor, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pBand->SetVertex(2, 0.0f, h, 0.0f, kBandColor, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  m_pBand->SetVertex(3, w, h, 0.0f, kBandColor, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0);
  SetQuadGroup(m_pBand, 0);
  m_pBand->Unlock(1);
  return RESULT_OK;
}

TResult CScreenLayeredLabels::Release() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (m_pBand != nullptr && renderer != nullptr) renderer->DeleteObject(m_pBand);
  m_pBand = nullptr;
  FreeLabels();
  return CScreenLayeredBase::Release();
}

// The pointer and the count are reset together: with the count at 0, Label answers null for every
// number.
void CScreenLayeredLabels::FreeLabels() {
  MemoryFree(m_pLabels, __FILE__, __LINE__);
  m_pLabels = nullptr;
  m_LabelCount = 0;
}

// The records are zeroed, so a stage's entries stay null until they are read, and the drawing and
// link checks test for that. The record size must match the type GetStage casts to.
TResult CScreenLayeredLabels::AllocateStages(uint32_t count) {
  m_pStages = MemoryCalloc(count, sizeof(LayeredStage), __FILE__, __LINE__);
  return m_pStages != nullptr ? RESULT_OK : RESULT_FAILED;
}

LayeredStage* CScreenLayeredLabels::GetStage(uint32_t i) {
  if (m_pStages == nullptr || i >= m_StageCount) return nullptr;
  return &static_cast<LayeredStage*>(m_pStages)[i];
}

// The base read comes first because it supplies the elements and stages that links and labels are
// checked against, and because the labels follow it in the stream.
TResult CScreenLayeredLabels::ReadReleaseData(CUtilsStream* stream) {
  FreeLabels();
  if (Failed(CScreenLayeredBase::ReadReleaseData(stream))) return RESULT_FAILED;
  // DrawLabel follows the links into the elements.
  if (!LinksNameElements() || Failed(ReadLabels(stream))) {
    FreeLabels();
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

bool CScreenLayeredLabels::LinksNameElements() {
  const LayeredStage* links = GetStage(0);
  // Without stage 0 or its entries there is nothing to follow, so the check passes; DrawLabel
  // makes the same test before it uses them.
  if (links == nullptr || links->entries == nullptr) return true;
  for (uint32_t e = 0; e < m_ElementCount; ++e) {
    const ElementEntry& entry = links->entries[e];
    for (uint16_t v = 0; v < entry.count; ++v) {
      if (entry.values[v] >= m_ElementCount) return false;
    }
  }
  return true;
}

// m_LabelCount is set only after the last record has passed its checks, so Label never hands out
// an entry of a half-read table. On failure the caller frees the table.
TResult CScreenLayeredLabels::ReadLabels(CUtilsStream* stream) {
  const CGameData* game = GetGameData(m_pWorld);
  uint8_t countBytes[4];
  if (game == nullptr || !stream->Read(countBytes, 1, sizeof countBytes)) return RESULT_FAILED;
  const uint32_t count = ReadLE32(countBytes);
  if (!CheckRecordCount(stream, count, kLabelRecordBytes, UINT32_MAX)) return RESULT_FAILED;
  if (count == 0) return RESULT_OK;
  m_pLabels = static_cast<LabelRecord*>(MemoryCalloc(count, sizeof(LabelRecord), __FILE__, __LINE__));
  if (m_pLabels == nullptr) return RESULT_FAILED;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t bytes[kLabelRecordBytes];
    if (!stream->Read(bytes, 1, sizeof bytes)) return RESULT_FAILED;
    LabelRecord& label = m_pLabels[i];
    // Record layout by byte: element 0-3, bottom 4, slide 5-6, anchor 7-18, side 19-22.
    label.element = ReadLE32(bytes);
    label.bottom = bytes[4];
    label.slide = ReadLE16(bytes + 5);
    // The layout factors are applied once, here; stored anchors do not follow a later change of
    // the factors.
    label.anchor = C3DVector3(FloatAt(bytes + 7) * game->LayoutFactor[0], FloatAt(bytes + 11) * game->LayoutFactor[1],
                              FloatAt(bytes + 15));
    label.side = ReadLE32(bytes + 19);
    // One matrix per side, and the element is a draw group of the model.
    if (label.element >= m_ElementCount || label.side >= kLabelSideCount) return RESULT_FAILED;
  }
  m_LabelCount = count;
  return RESULT_OK;
}

TResult CScreenLayeredLabels::LoadReleaseModel() {
  const CGameData* game = GetGameData(m_pWorld);
  if (game == nullptr) return RESULT_FAILED;
  if (Failed(LoadScreenModels(this, game->TextureShift[1], pelago::names::kLabelsModelFile,
                              pelago::names::kLabelsAnimationFile))) {
    return RESULT_FAILED;
  }
  ComputeSideMatrices();
  return RESULT_OK;
}

TResult CScreenLayeredLabels::UnloadReleaseModel() { return UnloadScreenModels(this); }

// For each side, joins the bounds of its label elements and picks one corner as the anchor. The
// scale is the uniform factor u, and the shift makes up the difference to the screen's own factor:
// an anchor of 1000 with sx 1.5 and u 1.2 is shifted by 300, and 1000 * 1.2 + 300 is 1000 * 1.5. A
// side without labels keeps a zero box and so gets no shift. The caller must have checked the game
// data.
void CScreenLayeredLabels::ComputeSideMatrices() {
  const CGameData* game = GetGameData(m_pWorld);
  C3DMath* math = m_pWorld->math;
  const float sx = game->LayoutFactor[0];
  const float sy = game->LayoutFactor[1];
  const float u = game->LayoutFactor[2];
  for (uint32_t side = 0; side < kLabelSideCount; ++side) {
    // The box of the side's label elements: left, top, right, bottom.
    float box[4] = {};
    bool first = true;
    for (uint32_t i = 0; i < m_LabelCount; ++i) {
      if (m_pLabels[i].side != side) continue;
      const float* bounds = m_pElements[m_pLabels[i].element].bounds;
      for (int edge = 0; edge < 4; ++edge) {
        const bool low = edge < 2;
        // The first element is copied without comparing. Against the zeroed box, a left edge of
        // 200 would lose to 0.
        if (first || (low ? bounds[edge] < box[edge] : bounds[edge] > box[edge])) box[edge] = bounds[edge];
      }
      first = false;
    }
    // The corner that follows the screen: left-bottom for side 1, right-top for 2, else
    // right-bottom.
    const float anchorX = side == kLabelSideLeft ? box[0] : box[2];
    const float anchorY = side == 2 ? box[1] : box[3];
    C3DMatrix* matrix = &m_SideMatrix[side];
    math->MatrixIdentity(matrix);
    math->TranslateXYZ(matrix, anchorX * (sx - u), anchorY * (sy - u), 0.0f);
    math->ScaleXYZ(matrix, u, u, 1.0f);
  }
}

const LabelRecord* CScreenLayeredLabels::Label(int32_t label) const {
  if (label < 0 || static_cast<uint32_t>(label) >= m_LabelCount) return nullptr;
  return &m_pLabels[label];
}

// The anchor is already in screen units, so the half height is subtracted unscaled. When there is
// no such label, out is left as it was.
bool CScreenLayeredLabels::GetLabelPosition(int32_t label, C3DVector3* out) const {
  const LabelRecord* record = Label(label);
  if (record == nullptr) return false;
  *out = record->anchor;
  if (record->bottom != 0) out->y -= BandHalfHeight();
  return true;
}

// Links are followed one level deep: the links of a linked element are not drawn. The label's own
// element was checked when it was read, so it can index the entries directly.
void CScreenLayeredLabels::DrawLabel(int32_t label, float fade) {
  const LabelRecord* record = Label(label);
  if (record == nullptr) return;
  DrawLabelElement(label, record->element, fade);
  // The model still stands where the element was drawn.
  const CGameData* game = GetGameData(m_pWorld);
  if (game != nullptr && game->DeveloperMode != 0 && game->DeveloperOverlay != 0) DrawWireframe(record->element);
  const LayeredStage* links = GetStage(0);
  if (links != nullptr && links->entries != nullptr) {
    const ElementEntry& entry = links->entries[record->element];
    for (uint16_t v = 0; v < entry.count; ++v) DrawLabelElement(label, entry.values[v], fade);
  }
}

// Works on a copy of the element's position, so the slide and the lift do not build up from frame
// to frame. The lift is the full band height divided by the uniform factor, because the side
// matrix multiplies it back: 136 / 1.25 is 108.8 units.
void CScreenLayeredLabels::DrawLabelElement(int32_t label, uint32_t element, float fade) {
  const LabelRecord* record = Label(label);
  const CGameData* game = GetGameData(m_pWorld);
  if (record == nullptr || game == nullptr || element >= m_ElementCount) return;
  ScreenElement& drawn = m_pElements[element];
  C3DVector3 place = drawn.position;
  const float slide = static_cast<float>(record->slide);
  // With slide 200 and fade 0.25 a left label stands at -150 and a right one at +150; at fade 1
  // both shifts are 0.
  if (record->side == kLabelSideLeft) place.x += slide * fade - slide;
  if (record->side == kLabelSideRight) place.x += slide - slide * fade;
  // The band is drawn in screen units, the element in the side matrix's.
  if (record->bottom != 0) place.y -= BandHalfHeight() * 2.0f / game->LayoutFactor[2];
  // A speaker shows whatever its flags say: the popup text decides when.
  const uint32_t flags = drawn.flags;
  drawn.flags = (flags | kElementVisible) & ~(kElementFadingIn | kElementFadingOut);
  DrawElement(element, place, &m_SideMatrix[record->side]);
  // The forced visibility lasts for this one draw; the element's own flags come back afterwards.
  drawn.flags = flags;
  // This runs for each element drawn, so a bottom label with two links renders the band three
  // times.
  if (record->bottom != 0 && m_pBand != nullptr) {
    m_pBand->UseOwnMatrix();
    m_pBand->Identity();
    m_pBand->Render();
  }
}

// For group 3 of 6, t is 1.5, so red is 255, green 127 and blue 0.
void CScreenLayeredLabels::DrawWireframe(uint32_t element) {
  if (m_pModel == nullptr || element >= m_pModel->GetGroupCount()) return;
  // Thirds of the groups move the red, green and blue terms in turn.
  const float t = 3.0f * static_cast<float>(element) / static_cast<float>(m_pModel->GetGroupCount());
  const auto term = [t](float start) { return static_cast<uint32_t>(Ramp(t - start)); };
  m_pModel->SetColor(0xFF000000 | term(0.0f) << 16 | term(1.0f) << 8 | term(2.0f));
  // The flag belongs to the world, so it is put back for whatever is drawn next.
  const uint8_t wireframe = m_pWorld->wireframeFlag;
  m_pWorld->wireframeFlag = 1;
  m_pModel->RenderGroup(element);
  m_pWorld->wireframeFlag = wireframe;
}
