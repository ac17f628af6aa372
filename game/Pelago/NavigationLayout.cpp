/*
 * Reads the positions of the five navigation buttons and the size of a normal button, scaled to
 * the current layout. The settings are read again at each call and nothing is cached, so callers
 * get the values as they stand.
 */
#include "Pelago/NavigationLayout.h"

#include "Pelago/GameData.h"
#include "TarnelUtils/UtilsParametersBase.h"

namespace {

// The store keys of one button and the unscaled position used when a key is absent.
struct NavButtonKeys {
  const char16_t* x;
  const char16_t* y;
  float defaultX;
  float defaultY;
};

// In the record order of NavigationLayout::buttons.
constexpr NavButtonKeys kNavButtonKeys[kMenuNavButtonCount] = {
    {u"NAV_CLOSE_BUTTON_POS_X", u"NAV_CLOSE_BUTTON_POS_Y", 944.0f, 688.0f},
    {u"NAV_CLOSE_EX_BUTTON_POS_X", u"NAV_CLOSE_EX_BUTTON_POS_Y", 944.0f, 688.0f},
    {u"NAV_NEXT_BUTTON_POS_X", u"NAV_NEXT_BUTTON_POS_Y", 944.0f, 688.0f},
    {u"NAV_NEXT_EX_BUTTON_POS_X", u"NAV_NEXT_EX_BUTTON_POS_Y", 838.0f, 688.0f},
    {u"NAV_PREV_BUTTON_POS_X", u"NAV_PREV_BUTTON_POS_Y", 90.0f, 688.0f},
};

}  // namespace

NavigationLayout ReadNavigationLayout(const CWorldData* world) {
  CUtilsParametersBase* store = world->gameParameters;
  const float* factor = GetGameData(world)->LayoutFactor;
  NavigationLayout layout{};
  for (uint32_t i = 0; i < kMenuNavButtonCount; ++i) {
    const NavButtonKeys& keys = kNavButtonKeys[i];
    // Index i must follow the table's order, because Button finds an id at 999 - id: 997 is entry
    // 2.
    layout.buttons[i].x = store->GetFloat(u"MENU_DIALOG", keys.x, keys.defaultX) * factor[0];
    layout.buttons[i].y = store->GetFloat(u"MENU_DIALOG", keys.y, keys.defaultY) * factor[1];
  }
  layout.normalHalfSize = store->GetFloat(u"MENU_DIALOG", u"NORMAL_BUTTON_WIDTH", 64.0f) * factor[2] * 0.5f;
  // Taken after the loop, so it is already scaled.
  layout.bottomLine = layout.Button(kNavClose).y;
  return layout;
}

float HeightBelowBottomLine(const CWorldData* world) {
  return static_cast<float>(world->virtualHeight) - ReadNavigationLayout(world).bottomLine;
}
