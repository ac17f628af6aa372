#pragma once
// The scene framework of every menu scene, timer, labels screen, tooltip panel and level: one
// model mesh whose draw groups are the screen's elements, a collision mesh with the same groups
// for hit tests, a record and up to seven animations per element, stages whose records the
// subclass defines, and a snapshot of the element flags against which a stage's changes are
// applied with fades.
#include <cstdint>

#include "Pelago/ScreenBase.h"
#include "Pelago/ScreenElement.h"

class C3DObjectModifier;

// Creation flags of the two meshes; render flag 0x800 makes the model's textures localised.
constexpr uint32_t kLayeredMeshKind = 0x28010;
constexpr uint32_t kLayeredModelFlags = 0x20C29;
constexpr uint32_t kLayeredCollisionFlags = 0x24429;

class CScreenLayeredBase : public CScreenBase {
 public:
  CScreenLayeredBase(CWorldData* world, uint16_t index);
  // Frees the description's records, the snapshot and the animations.
  ~CScreenLayeredBase() override;

  // The model and collision meshes through the renderer.
  TResult Create() override;
  // Deletes both meshes, the animations and the description's records; then the root's.
  TResult Release() override;
  // Clears loaded, then frees the animations.
  TResult UnloadReleaseModel() override;
  // uint32 element count, then per element uint32 flags and float fade.
  TResult SaveState(CUtilsStream* stream) override;
  // uint32 n (the element count while the model has draw groups and a snapshot exists, else
  // 0), then the n snapshot words.
  TResult SaveCurrentState(CUtilsStream* stream) override;
  // Reads SaveState's block back; the count must be the element count and every fade lie in
  // 0..1. Nothing changes on failure.
  TResult LoadState(CUtilsStream* stream, int32_t version) override;
  // The snapshot is dropped, then SaveCurrentState's block read: n must be 0 (no snapshot) or
  // the element count.
  TResult LoadCurrentState(CUtilsStream* stream, int32_t version) override;
  // The description: the root's byte, the reference size, the stages, the elements, the stage
  // entries and the element order. A failure leaves the screen without a description.
  TResult ReadReleaseData(CUtilsStream* stream) override;

  // Reads an ".ani.3dx" list by the model source kind, each animation aimed at the model. A file
  // that is not there leaves the screen without animations and succeeds; a model kind outside
  // 1, 2 and 4 answers RESULT_OUT_OF_MEMORY, also kept as the world's last result.
  virtual TResult LoadAnimations(const char16_t* name);
  virtual void FreeAnimations();
  virtual void OnStageStart() {}
  virtual TResult EnterStage(int32_t mode);
  virtual void LeaveStage() {}
  // Copies every element's flags into the snapshot, replacing an older one.
  virtual TResult SnapshotElementFlags();
  // Among the elements other than except whose flags differ from the snapshot: settles their
  // running fades and starts the pending toggles of key (and of key kElementKeyAny) as fades;
  // true when one started. Nothing without draw groups or without a snapshot.
  virtual bool ShowElements(uint32_t key, uint32_t except);
  virtual bool StartsAtTop() { return false; }
  virtual bool PinsRight() { return false; }
  virtual bool PinsBottom() { return false; }
  // count stage records, allocated with MemoryCalloc into m_pStages (the base frees the array
  // with MemoryFree); each begins with a LayeredStage.
  virtual TResult AllocateStages(uint32_t count) = 0;
  // Stage record i, or null when there is none.
  virtual LayeredStage* GetStage(uint32_t i) = 0;

  // RESULT_OK when element is hit at (x, y) in virtual screen coordinates; with both out
  // pointers given, a hit writes the model's texture coordinates there.
  TResult HitTestElement(uint32_t element, float x, float y, float* outU, float* outV);
  // The click rule of every caller: the element is hit at the press and at the release point.
  TResult HitTestClick(uint32_t element, float pressX, float pressY, float releaseX, float releaseY);
  // Ray from point along (0, 0, -1) against the triangles of the mesh's draw group, their corners
  // through matrix; on a hit, with both out pointers given, the mesh's texture coordinates there.
  TResult IntersectMesh(C3DObject* mesh, const C3DMatrix* matrix, uint32_t group, const C3DVector3& point,
                        float* outU, float* outV);
  // One frame of every running fade at speed x the time factor, but of the elements whose key is
  // a bit of skippedKeys; true when an element was still fading or finished.
  bool StepElementFades(float speed, uint32_t skippedKeys = 0);

  float m_ReferenceWidth;
  float m_ReferenceHeight;
  float m_AppearProgress = 0.0f;
  C3DObject* m_pModel = nullptr;
  C3DObject* m_pCollision = nullptr;
  C3DObjectModifier** m_ppAnimations = nullptr;  // kModifierKindCount per element, null = none
  ScreenElement* m_pElements = nullptr;
  uint16_t* m_pElementOrder = nullptr;
  uint32_t m_ElementCount = 0;
  uint32_t* m_pFlagsSnapshot = nullptr;  // m_ElementCount words when present
  uint32_t m_StageCount = 0;

 protected:
  // The standard drawing of element i at position, from the model's own identity matrix
  // (matrix null) or a copy of matrix: its animations applied (once per drawing), then drawn
  // while it fades or is visible, at its alpha times the fade.
  void DrawElement(uint32_t i, C3DVector3 position, const C3DMatrix* matrix);
  // The animation of the kind of element i, or null.
  C3DObjectModifier* Animation(uint32_t i, uint32_t kind) const;
  // The alpha the element is drawn at, alpha times its fade while it fades; false when it is
  // neither fading nor visible.
  static bool FadedAlpha(const ScreenElement& element, int32_t* alpha);
  // A fade runs: in below 1.0 or out above 0.0.
  static bool IsFading(const ScreenElement& element);

  void* m_pStages = nullptr;

  // A fade that ends with the element's visibility toggled: out from 1 when visible, else in from 0.
  static void StartToggleFade(ScreenElement* element);
  // A running fade ended where it was going: visible when fading in, hidden when fading out.
  static void SettleFade(ScreenElement* element);
  // Everything a description brought: stages, their entries, elements and element order.
  void FreeDescription();

 private:
  TResult ReadDescription(CUtilsStream* stream);
  TResult ReadElements(CUtilsStream* stream, uint32_t count);
  TResult ReadStageEntries(CUtilsStream* stream, uint32_t stage);
  TResult ReadElementOrder(CUtilsStream* stream);
  void FreeSnapshot();
  // The hit-test matrix of the element and the point its ray starts from.
  const C3DMatrix* HitMatrix(const ScreenElement& element, float x, float y, C3DVector3* point) const;

  // One entry array per stage (null where the description gave none), owned here.
  ElementEntry** m_ppStageEntries = nullptr;
};
