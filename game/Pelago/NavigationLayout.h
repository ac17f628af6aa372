#pragma once
// Where the menu dialog's navigation buttons stand on the design screen and how large its normal
// buttons are, read from the game's store with the layout factors. The popup texts lay out pages
// around these buttons, the labels screen draws its band up to the bottom line, and the menu
// dialog places its buttons from the same values, so all three agree.
#include <cstdint>

#include "Menus/MenusManager.h"

struct CWorldData;

// Navigation button ids.
constexpr int32_t kNavPrevious = 995;
constexpr int32_t kNavNextEx = 996;
constexpr int32_t kNavNext = 997;
constexpr int32_t kNavCloseEx = 998;
constexpr int32_t kNavClose = 999;
// No navigation button pressed this frame.
constexpr int32_t kNavNone = 5;

struct NavigationLayout {
  // Button positions (x, y) in the menu manager's record order: 999, 998, 997, 996, 995.
  C3DVector2 buttons[kMenuNavButtonCount];
  // Half the side of a normal button.
  float normalHalfSize;
  // The y of the close button: the interface keeps the screen below it for the buttons.
  float bottomLine;

  // The position of navigation button id (995 to 999).
  const C3DVector2& Button(int32_t id) const { return buttons[kNavClose - id]; }
};

// The layout from section MENU_DIALOG of the world's game store, scaled by the game data's x, y
// and mixed layout factors. Both must exist.
NavigationLayout ReadNavigationLayout(const CWorldData* world);
// The height of the screen (the world record's design height, not the game's default size) below
// the layout's bottom line.
float HeightBelowBottomLine(const CWorldData* world);
