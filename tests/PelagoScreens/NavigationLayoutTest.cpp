/*
 * Checks how the positions of the navigation buttons are read from settings text and scaled by the
 * game's layout factors. Read places a temporary parameter store in the world, takes the layout
 * and removes the store again; the last test does the same by hand because it calls
 * HeightBelowBottomLine instead.
 */
#include <string>

#include "Pelago/NavigationLayout.h"
#include "ScreensFixture.h"
#include "TarnelUtils/UtilsParameters.h"

namespace {

class NavigationLayoutTest : public test::ScreensFixture {
 protected:
  NavigationLayout Read(const std::string& settings) {
    CUtilsParameters store(reinterpret_cast<const uint8_t*>(settings.data()), static_cast<int32_t>(settings.size()));
    Data().gameParameters = &store;
    const NavigationLayout layout = ReadNavigationLayout(&Data());
    // The store is a local of this method, so the world's pointer to it must be cleared before the
    // return.
    Data().gameParameters = nullptr;
    return layout;
  }
};

TEST_F(NavigationLayoutTest, DefaultsScaleByTheXYAndMixedFactors) {
  game.LayoutFactor[0] = 0.5f;
  game.LayoutFactor[1] = 2.0f;
  game.LayoutFactor[2] = 0.75f;
  const NavigationLayout layout = Read("");
  // X uses factor 0 and y factor 1: a default of 944 gives 944 * 0.5 = 472, and 688 gives 688 * 2
  // = 1376. The button size uses factor 2, so its half is 64 * 0.75 / 2 = 24.
  const struct {
    int32_t id;
    float x, y;
  } kCases[] = {{kNavClose, 472, 1376}, {kNavCloseEx, 472, 1376}, {kNavNext, 472, 1376},
                {kNavNextEx, 419, 1376}, {kNavPrevious, 45, 1376}};
  for (const auto& c : kCases) {
    EXPECT_FLOAT_EQ(layout.Button(c.id).x, c.x) << c.id;
    EXPECT_FLOAT_EQ(layout.Button(c.id).y, c.y) << c.id;
  }
  EXPECT_FLOAT_EQ(layout.normalHalfSize, 64.0f * 0.75f * 0.5f);
  EXPECT_FLOAT_EQ(layout.bottomLine, 1376.0f);
}

TEST_F(NavigationLayoutTest, EachButtonHasItsOwnKeysAndTheBottomLineIsTheCloseButtons) {
  game.LayoutFactor[0] = 1.0f;
  game.LayoutFactor[1] = 1.0f;
  game.LayoutFactor[2] = 1.0f;
  const NavigationLayout layout = Read(
      "[MENU_DIALOG]\nNAV_CLOSE_BUTTON_POS_X=1\nNAV_CLOSE_BUTTON_POS_Y=700\nNAV_CLOSE_EX_BUTTON_POS_X=2\n"
      "NAV_CLOSE_EX_BUTTON_POS_Y=3\nNAV_NEXT_BUTTON_POS_X=4\nNAV_NEXT_BUTTON_POS_Y=5\nNAV_NEXT_EX_BUTTON_POS_X=6\n"
      "NAV_NEXT_EX_BUTTON_POS_Y=7\nNAV_PREV_BUTTON_POS_X=8\nNAV_PREV_BUTTON_POS_Y=9\nNORMAL_BUTTON_WIDTH=10\n");
  const float expected[][2] = {{1, 700}, {2, 3}, {4, 5}, {6, 7}, {8, 9}};
  // The ids count down from close to previous, so kNavClose - id walks the rows from 0 to 4. The
  // row order therefore depends on the id values.
  for (int32_t id = kNavClose; id >= kNavPrevious; --id) {
    EXPECT_FLOAT_EQ(layout.Button(id).x, expected[kNavClose - id][0]) << id;
    EXPECT_FLOAT_EQ(layout.Button(id).y, expected[kNavClose - id][1]) << id;
  }
  EXPECT_FLOAT_EQ(layout.normalHalfSize, 5.0f);
  EXPECT_FLOAT_EQ(layout.bottomLine, 700.0f);
}

// What lies below the bottom line is measured on the screen, whatever the game's default size.
TEST_F(NavigationLayoutTest, TheHeightBelowTheBottomLineIsTheScreens) {
  // The scaled line is subtracted from the screen's height: 768 - 700 * 1 = 68, and 384 - 700 *
  // 0.5 = 34.
  const struct {
    uint16_t screenHeight;
    float factor;
    float below;
  } kCases[] = {{768, 1.0f, 68.0f}, {384, 0.5f, 34.0f}};
  const std::string settings = "[MENU_DIALOG]\nNAV_CLOSE_BUTTON_POS_Y=700\n";
  CUtilsParameters store(reinterpret_cast<const uint8_t*>(settings.data()), static_cast<int32_t>(settings.size()));
  for (const auto& c : kCases) {
    Data().virtualHeight = c.screenHeight;
    game.LayoutFactor[1] = c.factor;
    Data().gameParameters = &store;
    EXPECT_FLOAT_EQ(HeightBelowBottomLine(&Data()), c.below) << c.screenHeight;
    Data().gameParameters = nullptr;
  }
}

}  // namespace
