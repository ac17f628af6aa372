#pragma once
// The base of the game's menu dialog. The derived dialog says which items a dialog kind has,
// what their texts say and what the buttons do; this class measures the items, builds one
// container tree for them (a panel per item in a nine-part frame, its text, side buttons, drop
// shadows and a ten-step slider, in rows and columns centred on the design screen), keeps five
// navigation buttons (995 to 999) in a container of their own, and reads the frame's input: the
// chosen button, slider positions and typed text.
//
// Lifecycle: construction; the derived Load (button positions, both frames, this Load, the text
// callback, CreateButtons); Layout whenever the dialog changes; Update, Render, UpdateButtons and
// RenderButtons once a frame; Release before deletion.
#include <cstdint>

#include "Menus/MenuItem.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "platform/window/WindowTypes.h"

class C3DContainer;
class C3DEngine;
class C3DObject;
class CDialogFrame;
class CManagedWorld;
class CUtilsStream;
struct CWorldData;

// Units of an item text and of the text-entry buffer, terminator included.
constexpr uint32_t kMenuTextUnits = 260;
// Navigation buttons, in the order of their records: 999, 998, 997, 996, 995.
constexpr uint32_t kMenuNavButtonCount = 5;
// Slider notches 0 to 10; notch 0 is always lit.
constexpr int32_t kMenuSliderNotches = 11;

// The predicate the game's frame code asks before running the dialog: it always holds.
inline uint8_t ReturnTrue() { return 1; }

struct MenuNavButton {
  float x, y, z;
  C3DContainer* container;
};

class CMenusManager : public CRootObject {
 public:
  explicit CMenusManager(CWorldData* world);
  // Frees the item text table.
  ~CMenusManager() override;
  CMenusManager(const CMenusManager&) = delete;
  CMenusManager& operator=(const CMenusManager&) = delete;

  // The slider's notch object with its texture; RESULT_FAILED when either cannot be had.
  virtual TResult Load();
  // Both frames, the button and notch objects, the panel and navigation trees, the text table.
  virtual TResult Release();
  virtual TResult OnMessage(const platform::WindowMessage* message) {
    (void)message;
    return RESULT_OK;
  }
  virtual TResult Resize() { return RESULT_OK; }
  virtual void Update();
  virtual void Render();
  virtual void HideButtons();
  // back shows 995, ok 997; close or closeBeside shows 998 beside an ok button, else 999.
  virtual void ShowButtons(uint8_t back, uint8_t ok, uint8_t close, uint8_t closeBeside);
  virtual void UpdateButtons();
  virtual void RenderButtons();
  // Builds the panel of the dialog kind. Never fails: without both frames it only resets the
  // kind, the hovered item and the text-entry target; short of memory it leaves what it could
  // build.
  virtual void Layout(int32_t kind);
  virtual void PlayMenuSound();
  virtual void LoadMenuSound();
  // The frame border (float32) and the menu sound (int16).
  virtual TResult ReadFromRaw(CUtilsStream* stream);
  virtual void OnClose() = 0;
  virtual void OnValidate() = 0;
  virtual void OnPrevious() = 0;
  virtual MenuItem* BuildItems(uint32_t* count) = 0;
  virtual void AddNavButtons(C3DContainer* panel) = 0;
  // A result of 0 or more marks the text-entry item.
  virtual TResult GetItemText(const MenuItem* item, char16_t* out, uint32_t maximum, uint8_t measure) = 0;
  // The design width less the side margin.
  virtual uint16_t GetItemMaxWidth(const MenuItem* item);
  virtual uint16_t GetItemLineCount(const MenuItem* item);
  // The item button object of quads quads, then the navigation buttons; RESULT_FAILED when the
  // object cannot be made.
  virtual TResult CreateButtons(uint32_t quads);
  virtual void SetTextCallback(TextDrawCallback callback) { m_pTextCallback = callback; }
  virtual float GetVerticalAnchor() = 0;
  virtual C3DVector3* GetShadowOffset(C3DVector3* out, int32_t kind) = 0;
  // 0..1, or below 0 for an item without a value.
  virtual float GetSliderValue(const MenuItem* item) = 0;
  virtual void SetupItemButton(uint32_t flag, const MenuItem* item, C3DContainer* container) = 0;
  virtual void SetupNavButton(int32_t id, C3DContainer* container) = 0;
  virtual float GetFrameBorder(int32_t ignored) { (void)ignored; return m_frameBorder; }
  // count copies of the widest allowed character (fewer when they would pass a non-zero width).
  virtual void FillWidestText(char16_t* out, uint32_t count, const char16_t* allowed, float width);

  // The button chosen this frame, or kMenuNoButton. Backspace is 995 and Space 997 only while no
  // text is being typed; Enter is 997 either way.
  int32_t GetPressedButton(int32_t ignored);
  // The slider value under the pointer, its notches lit to match.
  float SetSliderFromPointer(C3DContainer* panel);
  // Lights the notches for value, limited to 0..1, and answers the limited value.
  static float SetSliderValue(C3DContainer* panel, float value);
  // This frame's character into the text-entry item: RESULT_OK only for Enter. maximum counts
  // typed units.
  TResult OnTextInput(uint8_t maximum, const char16_t* allowed);

  CWorldData* m_pWorld;
  float m_frameBorder = 0.0f;
  CDialogFrame* m_pHeaderFrame = nullptr;
  CDialogFrame* m_pBodyFrame = nullptr;
  float m_widthMargin = 0.0f;
  float m_heightMargin = 0.0f;
  float m_notchHalfWidth = 1.0f;
  float m_notchHalfHeight = 1.0f;
  float m_outerButtonHitSize = 1.0f;
  float m_innerButtonHitSize = 1.0f;
  float m_innerInset = 0.0f;
  float m_innerHeight = 0.0f;
  float m_rowSpacing = 0.0f;
  int32_t m_dialogKind = -1;
  int32_t* m_pItemTexts = nullptr;
  int32_t m_hoveredItem = -1;
  C3DObject* m_pButtonObject = nullptr;
  C3DObject* m_pNotchObject = nullptr;
  C3DContainer* m_pPanel = nullptr;
  C3DContainerText* m_pTextEntryTarget = nullptr;
  char16_t m_textEntry[kMenuTextUnits] = {};
  MenuNavButton m_navButtons[kMenuNavButtonCount] = {};
  C3DContainer* m_pNavContainer = nullptr;
  TextDrawCallback m_pTextCallback = nullptr;
  int16_t m_menuSound = -1;

 protected:
  CManagedWorld* ManagedWorld() const;
  C3DEngine* Renderer() const;
  // The font's code of a character (the character itself without a symbol table).
  char16_t Symbol(char16_t character) const;
  // Line feeds for the symbol of '|'.
  void BarsToLineFeeds(char16_t* text) const;
  // source wrapped at the menu font size to width into out (capacity units).
  void WrapMenuText(const char16_t* source, char16_t* out, uint32_t capacity, uint16_t width, bool keepTrailing) const;
  C3DVector3 MeasureMenuText(const char16_t* text) const;
  // The target shows the entry buffer, wrapped to its wrap width when it has one, and the cursor.
  void ShowTextEntry(bool keepTrailing);

 private:
  // Largest sizes of the measuring pass.
  struct MenuMeasure {
    float headerWidth, headerHeight, bodyWidth, bodyHeight, sliderTextWidth;
    bool slider, wide;
  };
  MenuMeasure MeasureItems(const MenuItem* items, uint32_t count);
  // The item's text as the layout shows it: bars made line feeds, a wrapped item wrapped.
  void PrepareItemText(const MenuItem* item, const char16_t* text, char16_t* out, uint32_t capacity);
  // Creates the panel, or empties it, and its inner container; null when out of memory.
  C3DContainer* ResetPanel();
  // child added to parent; a child that cannot be added is deleted. Answers the child or null.
  C3DContainer* Attach(C3DContainer* parent, C3DContainer* child);
  // A new container object drawing object, attached to parent, or null.
  C3DContainer* AttachObject(C3DContainer* parent, uint32_t id, C3DObject* object);
  // The item's panel in the inner container, or null.
  C3DContainer* AddItem(const MenuItem* item, C3DContainer* inner, const CDialogFrame* frame, float sliderTextWidth);
  void AddItemText(const MenuItem* item, C3DContainer* panel);
  void AddSlider(const MenuItem* item, C3DContainer* panel, uint32_t containerId, float sliderTextWidth);
  C3DContainer* NavButton(int32_t id) const;
  void DeleteContainerTree(C3DContainer** container);
  void DeleteMeshObject(C3DObject** object);
  void ReleaseFrame(CDialogFrame** frame);
};
