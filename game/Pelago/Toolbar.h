#pragma once
// The in-game heads-up display: the bar along the bottom framed by nine pieces, carrying the list
// of objects to find; the column on the left with the menu-bar picture and the objective, zoom and
// pause buttons; and, in parallax scenes, the look switch at the bar's right end.
#include <cstdint>

#include "Pelago/PelagoComponent.h"
#include "TarnelUtils/FIFOList.h"

class C3DContainer;
class C3DObject;
class C3DTexture;
class CDialogFrame;
class CInertiaPosition;
class CManagedWorld;
class CPelagoWorld;
class CUtilsStream;
struct CWorldData;

// One name of the list: how many objects of it are still to find and how it animates.
struct ToolbarEntry : CRootObject {
  int32_t count = 1;
  uint8_t shown = 0;
  int32_t key = 0;  // the name's game string; one entry per key
  uint16_t level = 0;
  uint16_t element = 0;  // the silhouette group of that level
  float textWidth = 0.0f, textHeight = 0.0f;
  float iconWidth = 0.0f, iconHeight = 0.0f;
  int32_t state = 0;
  float progress = 0.0f;
  float shift = 0.0f;
  float slide = 0.0f;
};

enum ToolbarEntryState : int32_t {
  kEntryAppear = 0,
  kEntryRest = 1,
  kEntryHighlight = 2,
  kEntryVanish = 3,
  kEntryFlash = 4,
};

// Bar modes: names only, or silhouettes with names.
constexpr int32_t kToolbarSimpleTexts = 0;
constexpr int32_t kToolbarImagesAndTexts = 1;
constexpr int32_t kToolbarModes = 2;
constexpr uint32_t kToolbarButtonCells = 5;

struct ToolbarModeRecord {
  float barHeight;
  uint32_t backgroundColor;
  uint32_t textColor;
};

class CToolbar : public CPelagoComponent {
 public:
  explicit CToolbar(CWorldData* world);
  // Releases what is left.
  ~CToolbar() override;

  // Every part from the game's store; RESULT_FAILED when a picture, a mesh, the frame or the
  // drag object cannot be had, or a name that must carry its pixel size does not. Ends in mode 0.
  TResult Load() override;
  TResult Release() override;
  // The list and the switch slide.
  void Update() override;

  // RESULT_FAILED, nothing changed, for a mode other than 0 and 1.
  TResult SetMode(int32_t mode);

  // Drawing, called one by one by the world.
  void RenderSwitchInBar();
  void RenderBackground();
  void RenderList();
  void RenderFrame();
  void RenderButtons();
  // The switch alone at the screen's middle, at height y, at one end of its slide, clipped to
  // the front part where the renderer can.
  void RenderSwitch(float y, bool on);
  void DrawButtonCell(uint32_t cell, float x, float y);
  void DrawStringCentered(int32_t index);

  // Which cells show: objective or none, zoom or no zoom.
  void RefreshButtons();
  // RESULT_OK when a cell took the click: the same cell at the press and the release point.
  TResult OnClickButtons();
  void SetSwitch(bool off, bool keepSlide, bool effect);
  bool IsSwitchOn() const { return m_SwitchOn != 0; }
  // Flips the switch as a release on it does.
  void FlipSwitch();

  // The list of objects to find.
  void AddEntry(int32_t key, uint16_t level, uint16_t element, const float iconSize[2], bool appear);
  // One object of the name found; true when the list is done.
  bool RemoveEntry(int32_t key, uint16_t level, uint16_t element, bool animate);
  bool IsEntryVisible(int32_t key, uint16_t level, uint16_t element);
  void FlashEntry(int32_t key, uint16_t level, uint16_t element);
  int32_t GetTotalCount();
  bool IsListDone(bool allowLastVanishing);
  void Clear();
  void ResetScroll();
  void MeasureEntry(ToolbarEntry* entry, bool animate);
  void RemeasureAll();

  // Pointer events in the bar; RESULT_OK when taken.
  TResult OnPointerDown(float x, float y);
  TResult OnPointerMove(float x, float y, float deltaX);
  TResult OnPointerUp(float x, float y);
  TResult OnClickBar(float x, float y);
  // A press on the bar holds it until the release.
  bool IsDragging() const { return m_Dragging != 0; }

  // The list's profile block.
  TResult SaveState(CUtilsStream* stream);
  // Clears the list, then reads the block; a damaged block fails and leaves the list empty.
  TResult LoadState(CUtilsStream* stream);

  float SideColumnWidth() const { return m_SideColumnWidth; }
  // The bar height of the current mode; 0 before Load.
  float BarHeight() const;
  int32_t Mode() const { return m_Mode; }
  float Limit() const { return m_Limit; }
  float Scroll() const { return m_Scroll; }
  int32_t MarqueeState() const { return m_MarqueeState; }
  int32_t EntryCount() const { return m_EntryCount; }
  int32_t CountedShown() const { return m_CountedShown; }
  float SwitchSlide() const { return m_SwitchSlide; }
  // The entries head first; null past the last.
  ToolbarEntry* EntryAt(int32_t index);
  C3DObject* MenuBarQuad() const { return m_pMenuBarQuad; }
  C3DObject* BackgroundQuad() const { return m_pBackgroundQuad; }
  CDialogFrame* Frame() const { return m_pFrame; }
  C3DContainer* Buttons() const { return m_pButtons; }
  CInertiaPosition* DragObject() const { return m_pDragObject; }

  uint8_t m_ListShown = 1;
  int32_t m_MaximumShown = 0;
  uint8_t m_Centred = 0;
  float m_SpeedMultiplier = 1.0f;

 private:
  TResult LoadMenuBar(uint8_t kind);
  TResult LoadFrame(uint8_t kind);
  TResult LoadButtons(uint8_t kind);
  TResult LoadSwitch(uint8_t kind);
  TResult MakeButtonContainers();
  // The size a texture name states; a log line naming the key and RESULT_FAILED without one.
  TResult SizeFromName(const char16_t* section, const char16_t* key, const char16_t* defaultName, int32_t* width,
                       int32_t* height);
  bool IsParallax() const;
  bool InBar(float x, float y) const;
  bool OnSwitch(float x) const;
  const CManagedWorld* Managed() const;
  // The text an entry shows: its name alone, or "N x " (with the name when asked) while more
  // than one object of it is left, then written into out (kEntryTextUnits units).
  const char16_t* EntryText(const ToolbarEntry& entry, bool withName, char16_t* out) const;
  ToolbarEntry* FindEntry(int32_t key);
  // A saved entry names an element of a level, a known state, finite sizes and shifts and a
  // progress in 0..1.
  bool IsSavedEntry(const uint8_t* bytes) const;
  void DrawSilhouette(const CPelagoWorld* world, const ToolbarEntry& entry, float cx, float cy, float factor);
  float EntryWidth(const ToolbarEntry& entry) const;
  // The list's part of Update.
  void UpdateList();
  void UpdateScroll();
  void StepMarquee(float lowest);
  void DeleteMesh(C3DObject** mesh);

  CWorldData* m_pWorld;
  uint32_t m_FadeColor = 0xFFFF0000;
  float m_FadeInSpeed = 0.0f, m_RenderSpeed = 0.0f, m_HighlightSpeed = 0.0f, m_FadeOutSpeed = 0.0f;
  C3DObject* m_pBackgroundQuad = nullptr;
  CDialogFrame* m_pFrame = nullptr;
  C3DTexture* m_FrameTextures[9] = {};
  ToolbarModeRecord m_ModeRecords[kToolbarModes] = {};
  int32_t m_Mode = kToolbarModes;
  float m_BorderHeight = 0.0f;
  C3DObject* m_pMenuBarQuad = nullptr;
  float m_SideColumnWidth = 0.0f;
  C3DObject* m_pButtonAtlas = nullptr;
  float m_ButtonHalfSize = 0.0f;
  float m_ButtonPositions[3][2] = {};  // objective, zoom, pause
  C3DObject* m_pSwitch = nullptr;
  float m_SwitchCentre[3] = {};
  float m_SwitchHalfWidth = 0.0f;
  float m_SwitchClipHalfHeight = 0.0f;
  float m_SwitchBackTravel = 0.0f;
  float m_SwitchSlide = 1.0f;
  uint8_t m_SwitchOn = 1;
  C3DContainer* m_pButtons = nullptr;
  C3DContainer* m_pCells[kToolbarButtonCells] = {};

  CFIFOList m_Entries;
  int32_t m_EntryCount = 0;
  int32_t m_CountedShown = 0;
  float m_StartMargin = 0.0f, m_Gap = 0.0f;
  float m_BaseLimit = 0.0f;
  float m_Limit = 0.0f;
  float m_Scroll = 0.0f;
  int32_t m_MarqueeState = 0;
  float m_MarqueeTimer = 0.0f;
  uint8_t m_Dragging = 0;
  float m_ReleaseSpring = 0.0f;
  CInertiaPosition* m_pDragObject = nullptr;
};
