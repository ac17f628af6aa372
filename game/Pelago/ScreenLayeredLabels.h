#pragma once
// The speakers of the popup texts: a label names a model element (a portrait) that slides in
// from the left or right edge beside the text bubble, with the elements linked to it in stage 0,
// and an anchor for the bubble. Labels above the bottom band draw the band under them.
#include <cstddef>
#include <cstdint>

#include "Pelago/ScreenLayeredBase.h"

constexpr uint32_t kScreenTypeLabels = 0x8003;

// Sides: 1 slides in from the left, 3 from the right; the others do not slide.
constexpr uint32_t kLabelSideLeft = 1;
constexpr uint32_t kLabelSideRight = 3;
constexpr uint32_t kLabelSideCount = 5;
// Bytes of one label in the description.
constexpr size_t kLabelRecordBytes = 23;

struct LabelRecord {
  uint32_t element;  // in the labels model
  uint8_t bottom;    // non-zero: the label sits above the bottom band
  uint16_t slide;    // design units
  C3DVector3 anchor;  // of the bubble; x and y scaled by the x and y layout factors
  uint32_t side;      // 0..4
};

class CScreenLayeredLabels : public CScreenLayeredBase {
 public:
  CScreenLayeredLabels(CWorldData* world, uint16_t index);
  ~CScreenLayeredLabels() override;

  // The layered meshes, then the dark band from the bottom line's mirror to the screen's foot.
  TResult Create() override;
  TResult Release() override;
  // "%s_labels_%d.obj.3dx" and ".ani.3dx" at the interface texture shift, then the side matrices.
  TResult LoadReleaseModel() override;
  TResult UnloadReleaseModel() override;
  // The layered description, then uint32 n and n labels. Refuses a label or a stage-0 link that
  // names no element and a side beyond 4; a failure leaves no labels.
  TResult ReadReleaseData(CUtilsStream* stream) override;
  // Each stage record is the head alone: stage 0 holds the links DrawLabel follows.
  TResult AllocateStages(uint32_t count) override;
  LayeredStage* GetStage(uint32_t i) override;

  // Label i, or null ("no label") for a number that names none.
  const LabelRecord* Label(int32_t label) const;
  // The anchor of label i, a bottom label's raised by (H - bottom line); false for no label.
  bool GetLabelPosition(int32_t label, C3DVector3* out) const;
  // The label's element and its stage-0 links, slid by fade (0 outside, 1 in place); nothing for
  // no label.
  void DrawLabel(int32_t label, float fade);
  // One element with label i's side, slide and band.
  void DrawLabelElement(int32_t label, uint32_t element, float fade);

  C3DObject* m_pBand = nullptr;
  LabelRecord* m_pLabels = nullptr;
  uint32_t m_LabelCount = 0;
  C3DMatrix m_SideMatrix[kLabelSideCount];
  float m_BottomLine = 0.0f;  // the menu dialog's, read at Create

 private:
  TResult ReadLabels(CUtilsStream* stream);
  // Every value of stage 0's entries names an element.
  bool LinksNameElements();
  void FreeLabels();
  void ComputeSideMatrices();
  // The developer overlay's second drawing of the element, as a wireframe in a colour of its own.
  void DrawWireframe(uint32_t element);
  // The band's height above the screen's foot is twice this.
  float BandHalfHeight() const;
};
