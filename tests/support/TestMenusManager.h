#pragma once
// A menu dialog with the least of the game's operations, driven by tables the test fills: the
// items of every kind, their texts (a separate widest text for the measuring pass where given),
// which item is the text entry, the slider values, the navigation buttons a layout attaches, and
// the item widths and line counts. OnClose, OnValidate and OnPrevious are logged ("Menus.OnClose").
//
// Load does what the game's does: navigation button positions, the body frame, then the header
// frame over frameTextures (null textures draw untextured), the base Load, the text callback and
// the item button object of 44 quads.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Menus/DialogFrame.h"
#include "Menus/MenusManager.h"

namespace test {

class TestMenusManager : public CMenusManager {
 public:
  explicit TestMenusManager(CWorldData* world) : CMenusManager(world) {}
  ~TestMenusManager() override = default;

  TResult Load() override;
  void OnClose() override;
  void OnValidate() override;
  void OnPrevious() override;
  MenuItem* BuildItems(uint32_t* count) override;
  void AddNavButtons(C3DContainer* panel) override;
  TResult GetItemText(const MenuItem* item, char16_t* out, uint32_t maximum, uint8_t measure) override;
  uint16_t GetItemMaxWidth(const MenuItem* item) override;
  uint16_t GetItemLineCount(const MenuItem* item) override;
  float GetVerticalAnchor() override { return verticalAnchor; }
  // As the game's: kind 1 (0, 8), 2 (-8, 8), 3 (8, 8), any other none.
  C3DVector3* GetShadowOffset(C3DVector3* out, int32_t kind) override;
  float GetSliderValue(const MenuItem* item) override;
  // Side buttons draw group 0 to 3 of the item button object, in the order of their flags.
  void SetupItemButton(uint32_t flag, const MenuItem* item, C3DContainer* container) override;
  // As the game's: group 3 for 995, 2 for 996 and 997, 1 for 998 and 999.
  void SetupNavButton(int32_t id, C3DContainer* container) override;

  // The item panel of a container id in the current layout, or null.
  C3DContainer* ItemPanel(int32_t containerId) const;

  std::vector<MenuItem> items;
  std::map<int32_t, std::u16string> texts;
  std::map<int32_t, std::u16string> widestTexts;
  int32_t entryId = -1;  // the item whose GetItemText answers RESULT_OK
  std::map<int32_t, float> sliderValues;
  std::map<int32_t, uint16_t> maxWidths;
  std::map<int32_t, uint16_t> lineCounts;
  std::vector<int32_t> navButtons;
  float verticalAnchor = 0.5f;
  // Positions of 999, 998, 997, 996, 995.
  C3DVector3 navPositions[kMenuNavButtonCount] = {{900, 700, 0}, {800, 700, 0}, {700, 700, 0}, {600, 700, 0},
                                                  {100, 700, 0}};
  C3DTexture* frameTextures[kDialogFrameParts] = {};
  TextDrawCallback textCallback = nullptr;
};

}  // namespace test
