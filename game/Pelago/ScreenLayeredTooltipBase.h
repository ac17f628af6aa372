#pragma once
// A tooltip panel: a layered screen beside the scene that slides in from the left edge and out
// again, opened and closed by its tab element, locked and unlocked by the world. Key records map
// a (key, second key) pair to one of the panel's elements; the panel classes extend the record,
// allocate the records and the single stage, and decide when their task is complete.
#include "Pelago/ScreenLayeredBase.h"
#include "Pelago/TextQueue.h"
#include "TarnelUtils/UtilsMemory.h"

class CPelagoWorld;

// Panel states.
constexpr int32_t kPanelOpen = 0;
constexpr int32_t kPanelClosed = 1;
constexpr int32_t kPanelOpening = 2;
constexpr int32_t kPanelClosing = 3;

// The element that stands for none in a key record.
constexpr uint16_t kNoPanelElement = 0xFFFF;
// UpdatePanel's answer while the panel slides or an element fades.
constexpr int32_t kPanelMoving = 3;

// The head of every panel class's key record.
struct TooltipKeyRecord {
  uint16_t element;
  uint16_t key;
  uint16_t key2;
};

// The head of every panel class's stage record.
struct TooltipStage {
  LayeredStage head;
  uint16_t sound;  // played when the tab opens or closes the panel
};

class CScreenLayeredTooltipBase : public CScreenLayeredBase {
 public:
  CScreenLayeredTooltipBase(CWorldData* world, uint16_t index);
  // Frees the key records (the block; the classes free what their records point at first).
  ~CScreenLayeredTooltipBase() override;

  TResult Release() override;
  // The tab closes an open panel: (x, y) the release, the world's press point the press.
  TResult OnClick(float x, float y) override;
  // Model, animations and collision mesh, both meshes' x and y then scaled by the interface
  // scale.
  TResult LoadReleaseModel() override;
  TResult UnloadReleaseModel() override;
  // The layered block, then uint8 done, uint8 locked, float appearProgress, int32 state, the
  // text queue. A state outside 0-3 or a progress outside 0..1 fails, the panel's own fields
  // unchanged.
  TResult SaveState(CUtilsStream* stream) override;
  TResult LoadState(CUtilsStream* stream, int32_t version) override;
  // The layered description, then locked, state, width, the key records and the stage's sound;
  // positions and sizes scaled by the interface scale. Refuses a state outside 0-3 and a record
  // naming an element the panel lacks.
  TResult ReadReleaseData(CUtilsStream* stream) override;
  // Every element but except gets its snapshot flags back; false.
  bool ShowElements(uint32_t key, uint32_t except) override;
  // The classes allocate their single stage.
  TResult AllocateStages(uint32_t count) override;

  bool IsOpen() const { return m_State == kPanelOpen || m_State == kPanelOpening; }
  // count key records of the class's size into m_pKeyRecords; none when count is 0. The base
  // keeps none.
  virtual TResult AllocateKeyRecords(uint32_t count) {
    (void)count;
    return RESULT_OK;
  }
  // Key record i, or null.
  virtual TooltipKeyRecord* GetKeyRecord(uint32_t i) {
    (void)i;
    return nullptr;
  }
  const TooltipKeyRecord* KeyRecord(uint32_t i) const {
    return const_cast<CScreenLayeredTooltipBase*>(this)->GetKeyRecord(i);
  }
  // The element of the first key record with an element and this pair; -1 when none.
  virtual int32_t IsKeyHandled(uint16_t key, uint16_t key2);
  // Toggles the pair's element, with a fade or at once, marks it pending and, unless locked or
  // open, starts opening; the element, or -1 when the pair has none.
  virtual int32_t ShowKey(uint16_t key, uint16_t key2, bool fade);
  virtual bool CheckComplete() { return false; }
  // Every key pair whose key is not 0xFFFF names an element of a level (the key) by its second
  // key; the classes add their lists and item keys.
  virtual bool IndicesExist(const CPelagoWorld& world) const;
  // Opens the panel; the inventory selects an item as well.
  virtual bool SelectItem(int32_t key);
  // One frame of the slide and the fades; kPanelMoving while something moved, else 0.
  virtual int32_t UpdatePanel();
  // Nothing while locked; else every element slid by the offset.
  virtual void RenderPanel();
  // The tab opens a closed panel.
  virtual TResult OnTabClick(float x, float y);

  // A closed or closing panel starts opening; every other open or opening panel starts closing.
  void Open();
  void Close();
  void ForceClose();
  void PlayPanelSound();
  // Every element without its animations, in colour 0xFFFFFFFF by its fade, placed as the panel
  // stands fully open or fully closed (the help pages show the panels so).
  void RenderItems(bool open);
  bool PushText(int32_t text) { return m_TextQueue.Push(text); }
  int32_t PeekText() const { return m_TextQueue.Peek(); }
  void PopText() { m_TextQueue.Pop(); }

  uint8_t m_Locked = 0;  // a locked panel neither draws nor takes clicks
  uint8_t m_Done = 0;    // set by the panel classes once their task is complete
  int32_t m_State = kPanelClosed;
  float m_PanelWidth = 0.0f;
  float m_SlideOffset = 0.0f;
  CTextQueue m_TextQueue;
  uint32_t m_KeyRecordCount = 0;

 protected:
  CPelagoWorld* Game() const;
  TooltipStage* PanelStage();
  // The toolbar's side column beside the panel: 0 while the current level hides it or the world
  // has no toolbar.
  float SideWidth() const;
  // Element i hit at the world's press point and at (x, y), each moved left by the slide.
  bool HitSlid(uint32_t i, float x, float y);
  // The first tab element, active and not pending, so hit; -1 when none.
  int32_t HitTab(float x, float y);
  // Frees the block of the key records.
  void FreeKeyRecords();
  // The classes' stage records of type Stage, which begins with a TooltipStage.
  template <typename Stage>
  TResult AllocatePanelStages(uint32_t count) {
    m_pStages = MemoryCalloc(count, sizeof(Stage), __FILE__, __LINE__);
    return m_pStages != nullptr ? RESULT_OK : RESULT_FAILED;
  }
  template <typename Stage>
  LayeredStage* PanelStageRecord(uint32_t i) {
    if (m_pStages == nullptr || i >= m_StageCount) return nullptr;
    return reinterpret_cast<LayeredStage*>(&static_cast<Stage*>(m_pStages)[i]);
  }
  // The developer overlay is on.
  bool ShowsOverlay() const;
  // Collision group i in colour at its element's place, slid.
  void DrawCollisionGroup(uint32_t i, uint32_t color);

  void* m_pKeyRecords = nullptr;  // the class's records, a block of the memory wrappers

 private:
  TResult ReadPanelPart(CUtilsStream* stream);
  void ScaleMeshes(float scale);
};
