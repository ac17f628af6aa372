/*
 * Draws a layered scene from two lists of entries, each naming an element of the model: moving
 * entries zoom, slide and animate, still ones stay in place. ReadReleaseData fills the lists and
 * has to run before LoadReleaseModel, whose width fit walks the moving list and rewrites the mesh
 * and its animation keys in place. The step methods advance one shared progress value, and the
 * render methods turn that progress or a parallax offset into the arguments of DrawScene. The
 * scales are chosen once at load time and applied again on each draw.
 */
#include "Pelago/ScreenLayeredMenu.h"

#include <bit>
#include <cmath>

#include "Pelago/DataFileName.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/GameData.h"
#include "Strings/RawStreamSource.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DObjectModifierDirectAlpha.h"
#include "Tarnel3D/3DObjectModifierDirectColor.h"
#include "Tarnel3D/3DObjectModifierPosition.h"
#include "Tarnel3D/3DObjectModifierRotation.h"
#include "Tarnel3D/3DObjectModifierScale.h"
#include "Tarnel3D/3DObjectModifierVertexPosition.h"
#include "Tarnel3D/3DObjectModifierVertexTexture.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Four bytes of element number, two flag bytes, two bytes that are read but not used, then three
// floats: 4 + 2 + 2 + 12.
constexpr uint64_t kMovingRecordBytes = 20;
// Only the first four bytes of a still record, its element number, are kept; the other 52 are read
// so that the stream stands at the next record.
constexpr uint64_t kStillRecordBytes = 56;
constexpr uint64_t kNoCap = UINT32_MAX;
// Progress per unit of time factor: at a factor of 1 the intro passes 1 after about 100 steps,
// while the settle passes it on the third (0.5, 1.0, 1.5).
constexpr float kIntroSpeed = 0.01f;
constexpr float kSettleSpeed = 0.5f;
constexpr float kHalfPi = 1.5707964f;
// A group up to this much wider than the window keeps its size and is only moved up.
constexpr float kFitTolerance = 1.05f;
constexpr uint32_t kOverlayRenderSet = 0x4000;    // wireframe
constexpr uint32_t kOverlayRenderClear = 0x800;   // no texture
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

float FloatAt(const uint8_t* bytes) { return std::bit_cast<float>(ReadLE32(bytes)); }

// A set of indices below a count, one bit each, on the memory wrappers.
class IndexSet {
 public:
  // The extra byte keeps the request above zero bytes when the count is 0. The allocation can
  // fail, so Valid has to be asked before the first Take.
  explicit IndexSet(uint64_t count)
      : m_pBits(static_cast<uint8_t*>(MemoryCalloc(count / 8 + 1, 1, __FILE__, __LINE__))), m_Count(count) {}
  ~IndexSet() { MemoryFree(m_pBits, __FILE__, __LINE__); }
  // Copies are barred because two sets holding the same bits would free them twice.
  IndexSet(const IndexSet&) = delete;
  IndexSet& operator=(const IndexSet&) = delete;

  bool Valid() const { return m_pBits != nullptr; }
  // True the first time an index below the count is taken.
  bool Take(uint64_t index) {
    // An index past the count answers like one already taken, so callers skip it without a range
    // check of their own.
    if (index >= m_Count) return false;
    // Index 10 lands in byte 1 under mask 4.
    const uint8_t bit = static_cast<uint8_t>(1u << (index % 8));
    if ((m_pBits[index / 8] & bit) != 0) return false;
    m_pBits[index / 8] |= bit;
    return true;
  }

 private:
  uint8_t* m_pBits;
  uint64_t m_Count;
};

// The fit of a group: every point scaled by k about the origin after moving up by top.
struct WidthFit {
  float k;
  float top;
  void Apply(float* x, float* y, float* z) const {
    *x *= k;
    *y = k * (*y - top);
    *z *= k;
  }
};

// The developer overlay's tint of place f (0..1) of a list: dark red, through orange, to white.
uint32_t OverlayColor(float f) {
  // The three values rise one after another with the place, red first, then green, then blue; one
  // whose band has passed stays at 1.
  float a = 1.0f, b = 1.0f, c = 1.0f;
  if (f < 1.0f / 3.0f) {
    a = 3.0f * f, b = 0.0f, c = 0.0f;
  } else if (f < 2.0f / 3.0f) {
    b = 1.5f * f, c = 0.0f;
  } else if (f < 1.0f) {
    c = f;
  }
  // Base and range add up to no more than 1, so a value of 0..1 fits its byte without a clamp.
  // Place 0 gives red 165, green 99 and blue 48.
  const auto channel = [](float base, float range, float value) {
    return static_cast<uint32_t>(static_cast<int32_t>((base + range * value) * 255.0f));
  };
  return 0xFF000000u | channel(0.65f, 0.35f, a) << 16 | channel(0.39f, 0.41f, b) << 8 | channel(0.19f, 0.61f, c);
}

}  // namespace

CScreenLayeredMenu::CScreenLayeredMenu(CWorldData* world, uint16_t index) : CScreenLayeredBase(world, index) {
  m_TypeCode = kScreenTypeMenu;
}

CScreenLayeredMenu::~CScreenLayeredMenu() { FreeEntries(); }

// Counts drop to 0 together with the pointers, so the draw and fit loops see empty lists and
// Release can be followed by the destructor without freeing anything twice.
void CScreenLayeredMenu::FreeEntries() {
  MemoryFree(m_pMoving, __FILE__, __LINE__);
  m_pMoving = nullptr;
  m_MovingCount = 0;
  MemoryFree(m_pStill, __FILE__, __LINE__);
  m_pStill = nullptr;
  m_StillCount = 0;
}

TResult CScreenLayeredMenu::Release() {
  FreeEntries();
  return Failed(CScreenLayeredBase::Release()) ? RESULT_FAILED : RESULT_OK;
}

// Takes any count and allocates nothing, which matches GetStage answering null for every index.
TResult CScreenLayeredMenu::AllocateStages(uint32_t count) {
  (void)count;
  return RESULT_OK;
}

LayeredStage* CScreenLayeredMenu::GetStage(uint32_t i) {
  (void)i;
  return nullptr;
}

// The layered description comes first in the stream and must be read first, because the element
// numbers below are checked against m_ElementCount. From the first record on, failures are
// gathered in valid, so that one exit at the end drops both lists.
TResult CScreenLayeredMenu::ReadReleaseData(CUtilsStream* stream) {
  FreeEntries();
  if (Failed(CScreenLayeredBase::ReadReleaseData(stream))) return RESULT_FAILED;
  uint8_t word[4];
  if (!stream->Read(word, 1, sizeof word)) return RESULT_FAILED;
  const uint32_t moving = ReadLE32(word);
  if (!CheckRecordCount(stream, moving, kMovingRecordBytes, kNoCap)) return RESULT_FAILED;
  if (moving != 0) {
    m_pMoving = static_cast<MenuSceneEntry*>(MemoryCalloc(moving, sizeof(MenuSceneEntry), __FILE__, __LINE__));
    if (m_pMoving == nullptr) return RESULT_FAILED;
    // Set only once the array exists, so the count never promises entries behind a null pointer. A
    // count of 0 leaves the pointer null and reading goes on to the still list.
    m_MovingCount = moving;
  }
  bool valid = true;
  for (uint32_t i = 0; valid && i < moving; ++i) {
    uint8_t bytes[kMovingRecordBytes];
    valid = stream->Read(bytes, 1, sizeof bytes);
    MenuSceneEntry& entry = m_pMoving[i];
    // Bytes 6 and 7 are passed over; the floats start on the next multiple of four.
    entry = {ReadLE32(bytes), bytes[4], bytes[5], FloatAt(bytes + 8), FloatAt(bytes + 12), FloatAt(bytes + 16)};
    // Entries name elements: one past them would be drawn from past the element array.
    valid = valid && entry.element < m_ElementCount;
  }
  uint32_t still = 0;
  valid = valid && stream->Read(word, 1, sizeof word);
  if (valid) still = ReadLE32(word);
  valid = valid && CheckRecordCount(stream, still, kStillRecordBytes, kNoCap);
  if (valid && still != 0) {
    m_pStill = static_cast<MenuStillEntry*>(MemoryCalloc(still, sizeof(MenuStillEntry), __FILE__, __LINE__));
    valid = m_pStill != nullptr;
    if (valid) m_StillCount = still;
  }
  for (uint32_t i = 0; valid && i < still; ++i) {
    uint8_t bytes[kStillRecordBytes];
    valid = stream->Read(bytes, 1, sizeof bytes);
    m_pStill[i].element = ReadLE32(bytes);
    valid = valid && m_pStill[i].element < m_ElementCount;
  }
  if (valid) return RESULT_OK;
  FreeEntries();
  return RESULT_FAILED;
}

// Stops at the first file that fails and leaves what is already loaded to LoadReleaseModel, which
// unloads it.
TResult CScreenLayeredMenu::LoadFiles() {
  const char16_t* patterns[] = {pelago::names::kMenuModelFile, pelago::names::kMenuAnimationFile,
                                pelago::names::kMenuCollisionFile};
  for (const char16_t* pattern : patterns) {
    // The model loaders add the data folder themselves: the archive form.
    if (Failed(MakeDataFileName(m_pWorld, kSourcePacker, pattern, m_Index))) return RESULT_FAILED;
    char16_t name[kWorldTextUnits];
    // The built name sits in the world's shared workName buffer; the local copy keeps it unchanged
    // whatever happens to that buffer during the load.
    StringCopy(name, kWorldTextUnits, m_pWorld->workName);
    // Compares pointers, not text, which works because the loop walks these very constants.
    const TResult result = pattern == pelago::names::kMenuAnimationFile ? LoadAnimations(name)
                           : pattern == pelago::names::kMenuModelFile   ? LoadModelFile(m_pModel, name)
                                                                        : LoadModelFile(m_pCollision, name);
    if (Failed(result)) return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CScreenLayeredMenu::LoadReleaseModel() {
  const CGameData* game = m_pWorld != nullptr ? GetGameData(m_pWorld) : nullptr;
  if (game == nullptr || m_pModel == nullptr || m_pCollision == nullptr) return RESULT_FAILED;
  // The shift is set on the world rather than passed along, so it must be in place before
  // LoadFiles runs.
  m_pWorld->downscaleShift = game->TextureShift[0];
  TResult result = LoadFiles();
  // Whatever the outcome, later textures are read at full size.
  m_pWorld->downscaleShift = 0;
  if (Succeeded(result)) {
    // The scale comes before the fit, since FitToWidth measures the group in window units through
    // m_Scale[0].
    ChooseScale();
    result = FitToWidth();
  }
  if (Failed(result)) {
    UnloadReleaseModel();
    return RESULT_FAILED;
  }
  return CScreenBase::LoadReleaseModel();
}

TResult CScreenLayeredMenu::UnloadReleaseModel() {
  // The layered screen's result is kept and returned, but both meshes are released even when it
  // failed.
  const TResult result = CScreenLayeredBase::UnloadReleaseModel();
  if (m_pModel != nullptr) m_pModel->Release();
  if (m_pCollision != nullptr) m_pCollision->Release();
  return result;
}

// Picks the larger of the two layout factors as the uniform size, so elements are not distorted;
// m_Scale[2] then corrects only the horizontal places.
void CScreenLayeredMenu::ChooseScale() {
  const CGameData* game = GetGameData(m_pWorld);
  const float x = game->LayoutFactor[0];
  const float y = game->LayoutFactor[1];
  if (x >= y) {
    m_Scale[0] = m_Scale[1] = x;
    m_Scale[2] = 1.0f;
  } else {
    // Sizes follow the height; positions are squeezed to the window's width.
    m_Scale[0] = m_Scale[1] = y;
    // With a window 1600 wide, a design width of 1000 and y = 2 this is 0.8: an element at 500 is
    // drawn at 500 * 0.8 * 2 = 800, still the middle.
    m_Scale[2] = static_cast<float>(m_pWorld->virtualWidth) / (game->DesignSize[0] * y);
  }
}

// Measures the fitted elements' common bounds, then rewrites their vertices and keys. The bounds
// themselves are not updated, so a second run on the same loaded model would apply the fit again;
// it belongs to one load.
TResult CScreenLayeredMenu::FitToWidth() {
  bool any = false;
  float left = 0.0f, top = 0.0f, right = 0.0f;
  for (uint32_t i = 0; i < m_MovingCount; ++i) {
    if (m_pMoving[i].fitted == 0) continue;
    const float* bounds = m_pElements[m_pMoving[i].element].bounds;
    // While any is false the comparison is passed over, so the first fitted element sets the edges
    // and the starting zeros do not count.
    left = any && left < bounds[0] ? left : bounds[0];
    top = any && top < bounds[1] ? top : bounds[1];
    right = any && right > bounds[2] ? right : bounds[2];
    any = true;
  }
  const float window = static_cast<float>(m_pWorld->virtualWidth);
  const float width = (right - left) * m_Scale[0];
  // A group that already fits is left alone entirely, without the move up. Written as a negation
  // so that a NaN width also ends here.
  if (!any || !(width > window)) return RESULT_OK;
  // For a window of 1000 the limit is 1050: a group 1040 wide keeps k = 1, one 1200 wide gets 1050
  // / 1200 = 0.875.
  const float k = width <= kFitTolerance * window ? 1.0f : kFitTolerance * window / width;
  const WidthFit fit{k, k * top};

  // A vertex or an element named more than once still moves once.
  IndexSet movedVertices(m_pModel->GetVertexCount());
  IndexSet fittedElements(m_ElementCount);
  C3DObjectIndex* index = m_pModel->GetIndexObject();
  // Checked before Lock, so that running out of memory cannot leave the model locked.
  if (!movedVertices.Valid() || !fittedElements.Valid()) return RESULT_OUT_OF_MEMORY;
  m_pModel->Lock();
  for (uint32_t i = 0; i < m_MovingCount; ++i) {
    const uint32_t element = m_pMoving[i].element;
    if (m_pMoving[i].fitted == 0 || !fittedElements.Take(element)) continue;
    const DrawGroup* group =
        index != nullptr && element < m_pModel->GetGroupCount() ? index->GetGroup(element) : nullptr;
    // The sum is made in 64 bits so a large first index cannot wrap. Without a group the end is 0
    // and the vertex loop is skipped, but the element's animation keys are still fitted.
    const uint64_t end = group != nullptr ? uint64_t{group->firstIndex} + group->indexCount : 0;
    for (uint64_t at = group != nullptr ? group->firstIndex : 0; at < end && at < index->GetIndexCount(); ++at) {
      // Indices are relative to the group: base 100 and index 5 mean vertex 105. Take also turns
      // away vertices past the mesh, so the narrowing casts below lose nothing.
      const uint64_t vertex = uint64_t{group->baseVertex} + m_pModel->GetIndex(static_cast<uint32_t>(at));
      if (!movedVertices.Take(vertex)) continue;
      C3DVector3 p;
      m_pModel->GetVertexPosition(&p, static_cast<uint32_t>(vertex));
      fit.Apply(&p.x, &p.y, &p.z);
      m_pModel->SetVertexPosition(static_cast<uint32_t>(vertex), p.x, p.y, p.z);
    }
    // These keys hold whole corner positions, not offsets, so they need the full fit like the
    // vertices; otherwise the animation would play at the old size and height.
    if (auto* shape = static_cast<C3DObjectModifierVertexPosition*>(Animation(element, kAnimationVertexPosition))) {
      C3DObjectModifierVertexPosition::Key* keys = shape->GetWritableKeys();
      for (uint32_t key = 0; keys != nullptr && key < shape->GetKeyCount(); ++key) {
        for (uint32_t t = 0; t < keys[key].triangleCount; ++t) {
          float* corners = keys[key].triangles[t].corners;
          for (int c = 0; c < 3; ++c) fit.Apply(&corners[3 * c], &corners[3 * c + 1], &corners[3 * c + 2]);
        }
      }
    }
    // Position keys are offsets from the element's place: they scale with it, but moving them
    // up as well would move the element up twice.
    if (auto* move = static_cast<C3DObjectModifierPosition*>(Animation(element, kAnimationPosition))) {
      ModifierVectorKey* keys = move->GetWritableKeys();
      for (uint32_t key = 0; keys != nullptr && key < move->GetKeyCount(); ++key) {
        keys[key].x *= k, keys[key].y *= k, keys[key].z *= k;
      }
    }
  }
  m_pModel->Unlock(1);
  return RESULT_OK;
}

// The overshoot is dropped and progress returns to 0 in the very step that answers true, so a
// caller should change to its next way of drawing then, or the animation shows its first frame
// again.
bool CScreenLayeredMenu::StepProgress(float speed) {
  m_AppearProgress = static_cast<float>(m_AppearProgress + m_pWorld->timeFactor * speed);
  if (!(m_AppearProgress > 1.0f)) return false;
  m_AppearProgress = 0.0f;
  return true;
}

bool CScreenLayeredMenu::StepIntro() { return StepProgress(kIntroSpeed); }

bool CScreenLayeredMenu::StepSettle() { return StepProgress(kSettleSpeed); }

void CScreenLayeredMenu::RenderZoomIn() {
  // A quarter sine takes the scale from 0 to 1, fast at first and slowing down. It ends at 1, the
  // scale RenderParallax uses, so the change to that drawing has no jump in size.
  DrawScene(C3DVector3(0.0f, 0.0f, 0.0f), std::sin(m_AppearProgress * kHalfPi), true, false);
}

void CScreenLayeredMenu::RenderZoomOut() {
  // The same curve runs the scale from 2 down to 1.
  DrawScene(C3DVector3(0.0f, 0.0f, 0.0f), 2.0f - std::sin(m_AppearProgress * kHalfPi), true, false);
}

void CScreenLayeredMenu::RenderSettle() {
  const float t = m_AppearProgress;
  // The offset is the stored one times the progress: none at 0, half of it at 0.5.
  DrawScene(C3DVector3(t * m_StoredParallax[0], t * m_StoredParallax[1], t * m_StoredParallax[2]), 1.0f, true, false);
}

void CScreenLayeredMenu::RenderParallax(bool skipHidden, bool skipFitted) {
  // Uses the live offset, where RenderSettle uses the stored copy.
  const float* offset = GetGameData(m_pWorld)->ParallaxOffset;
  DrawScene(C3DVector3(offset[0], offset[1], offset[2]), 1.0f, skipHidden, skipFitted);
}

void CScreenLayeredMenu::StoreParallax(const float offset[3]) {
  for (int i = 0; i < 3; ++i) m_StoredParallax[i] = offset[i];
}

void CScreenLayeredMenu::DrawScene(C3DVector3 offset, float scale, bool skipHidden, bool skipFitted) {
  if (m_pModel == nullptr) return;
  const float sx = m_Scale[0], sy = m_Scale[1], sz = m_Scale[2];
  const uint32_t groups = m_pModel->GetGroupCount();
  for (uint32_t i = 0; i < m_MovingCount; ++i) {
    const MenuSceneEntry& entry = m_pMoving[i];
    if ((skipHidden && entry.hidden != 0) || (skipFitted && entry.fitted != 0)) continue;
    const uint32_t e = entry.element;
    // Entries were checked against the element count only; the model may hold fewer groups.
    if (e >= groups) continue;
    m_pModel->UseOwnMatrix();
    m_pModel->Identity();
    // A zoom of 0 gives k = 1 whatever the scale, so such an element keeps its size.
    const float k = scale * entry.zoom + 1.0f;
    const C3DVector3& position = m_pElements[e].position;
    // The place is divided by k because the matrix scales by k before it moves: with k = 1.5, 300
    // becomes 200 and is drawn at 300 again, so the element grows around its own place. The slide
    // is added undivided and therefore grows with k.
    C3DVector3 p(position.x / k + entry.slideX * offset.x * sx, position.y / k + entry.slideY * offset.y * sy,
                 position.z / k);
    if (auto* shape = static_cast<C3DObjectModifierVertexPosition*>(Animation(e, kAnimationVertexPosition))) {
      shape->Apply();
    }
    if (auto* texture = static_cast<C3DObjectModifierVertexTexture*>(Animation(e, kAnimationVertexTexture))) {
      texture->Apply();
    }
    if (auto* move = static_cast<C3DObjectModifierPosition*>(Animation(e, kAnimationPosition))) {
      C3DVector3 step;
      move->Apply(&step);
      p = C3DVector3(p.x + step.x, p.y + step.y, p.z + step.z);
    }
    m_pModel->ScaleVector(C3DVector3(k * sx, k * sy, 1.0f));
    m_pModel->Move(C3DVector3(p.x * sz, p.y, p.z));
    // Scaling and turning come after the move, so they work around the element's own origin and
    // not the scene's.
    if (auto* grow = static_cast<C3DObjectModifierScale*>(Animation(e, kAnimationScale))) m_pModel->Scale(grow->Apply());
    if (auto* turn = static_cast<C3DObjectModifierRotation*>(Animation(e, kAnimationRotation))) {
      C3DVector3 angles;
      turn->Apply(&angles);
      m_pModel->RotateZ(angles.z);
    }
    auto* color = static_cast<C3DObjectModifierDirectColor*>(Animation(e, kAnimationDirectColor));
    // Set for each element, or the tint of the previous one or of its overlay would carry over.
    // Alpha follows so that its animation has the last word.
    m_pModel->SetColor(color != nullptr ? color->Apply() : kOpaqueWhite);
    if (auto* alpha = static_cast<C3DObjectModifierDirectAlpha*>(Animation(e, kAnimationDirectAlpha))) {
      const int32_t value = alpha->Apply();
      m_pModel->SetAlpha(static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value));
    }
    m_pModel->RenderGroup(e);
    DrawOverlay(e, i, m_MovingCount);
  }
  // Still entries come after all moving ones and ignore both skip flags; of the animations only
  // the vertex shape is applied.
  for (uint32_t i = 0; i < m_StillCount; ++i) {
    const uint32_t e = m_pStill[i].element;
    if (e >= groups) continue;
    m_pModel->UseOwnMatrix();
    m_pModel->Identity();
    if (auto* shape = static_cast<C3DObjectModifierVertexPosition*>(Animation(e, kAnimationVertexPosition))) {
      shape->Apply();
    }
    const C3DVector3& position = m_pElements[e].position;
    m_pModel->ScaleVector(C3DVector3(sx, sy, 1.0f));
    m_pModel->Move(C3DVector3(position.x * sz, position.y, position.z));
    m_pModel->SetColor(kOpaqueWhite);
    m_pModel->RenderGroup(e);
    DrawOverlay(e, i, m_StillCount);
  }
}

void CScreenLayeredMenu::DrawOverlay(uint32_t element, uint32_t place, uint32_t count) {
  const CGameData* game = GetGameData(m_pWorld);
  if (game->DeveloperMode == 0 || game->DeveloperOverlayDetail == 0) return;
  const uint32_t kind = m_pModel->GetKindFlags();
  const uint32_t render = m_pModel->GetRenderFlags();
  // Changed flags take effect through BuildRenderStates, so it follows both this call and the one
  // that restores them; without the restore the next group would be drawn as wireframe too.
  m_pModel->SetCreation(kind, (render | kOverlayRenderSet) & ~kOverlayRenderClear);
  m_pModel->BuildRenderStates();
  // The place is below the count, so the count is not 0 here and the share stays under 1.
  m_pModel->SetColor(OverlayColor(static_cast<float>(place) / static_cast<float>(count)));
  m_pModel->RenderGroup(element);
  m_pModel->SetCreation(kind, render);
  m_pModel->BuildRenderStates();
}
