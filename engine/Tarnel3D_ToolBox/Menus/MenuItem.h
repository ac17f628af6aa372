#pragma once
// One entry of a menu dialog as the derived dialog describes it, and the codes that go with it.
#include <cstdint>

struct MenuItem {
  int32_t id;           // the dialog's own code for the item
  int32_t containerId;  // -1: the id
  int32_t type;         // kMenuItem* below; any other value is a plain body item
  int32_t state;        // kMenuItemNormal, kMenuItemGreyed, kMenuItemDisabled
  int32_t shadowKind;   // 0: none
  int32_t columns;      // 2 or 3 items side by side; anything else a row of its own
  uint32_t flags;       // side buttons, their hit boxes (<< 4) and greying (<< 8)
  float verticalOffset;
};

constexpr int32_t kMenuItemHeader = 1;
constexpr int32_t kMenuItemWide = 2;  // header and body frames as wide as the wider of the two
constexpr int32_t kMenuItemWrapped = 3;
constexpr int32_t kMenuItemSlider = 4;

constexpr int32_t kMenuItemNormal = 0;
constexpr int32_t kMenuItemGreyed = 1;
constexpr int32_t kMenuItemDisabled = 2;  // no hit boxes

constexpr uint32_t kMenuButtonOuterLeft = 0x10000;
constexpr uint32_t kMenuButtonOuterRight = 0x20000;
constexpr uint32_t kMenuButtonInnerLeft = 0x40000;
constexpr uint32_t kMenuButtonInnerRight = 0x80000;
constexpr uint32_t kMenuButtonHitShift = 4;
constexpr uint32_t kMenuButtonGreyShift = 8;

// Navigation buttons.
constexpr int32_t kMenuButtonBack = 995;
constexpr int32_t kMenuButtonOkSecond = 996;
constexpr int32_t kMenuButtonOk = 997;
constexpr int32_t kMenuButtonCloseBeside = 998;  // the close button placed beside an ok button
constexpr int32_t kMenuButtonClose = 999;
// GetPressedButton's answer when nothing was chosen.
constexpr int32_t kMenuNoButton = 5;

// Colours of the layout.
constexpr uint32_t kMenuWhite = 0xFFFFFFFF;
constexpr uint32_t kMenuGrey = 0xFF7F7F7F;
constexpr uint32_t kMenuDisabled = 0xAF7F7F7F;
constexpr uint32_t kMenuShadow = 0x40000000;
