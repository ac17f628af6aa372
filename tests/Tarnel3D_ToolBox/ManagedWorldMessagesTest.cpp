/*
 * Sends window messages to a loaded world and checks what comes out: the calls recorded for the
 * game, the input state in the world data and the returned result. Positions enter in window
 * pixels and leave in design units, scaled and turned by the viewport's orientation, and
 * m_inputBlocked holds back part of the input until the next Update. The last test needs no world:
 * it checks KeepDesignAspect, which corrects the rectangle while a window is dragged by an edge or
 * corner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManagedWorld/ManagedWorld.h"
#include "ManagedWorld/WindowGeometry.h"
#include "ManagedWorldFixture.h"
#include "Tarnel3D/3DEngine.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowMessages.h"

namespace {

using Calls = std::vector<std::string>;

// Packs a position as mouse messages carry it, x in the low word and y in the high word. The masks
// keep a negative x out of the high word: -10 becomes 0xFFF6, to be read back as signed 16 bits.
platform::LPARAM At(int x, int y) {
  return static_cast<platform::LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

class ManagedWorldMessagesTest : public test::ManagedWorldFixture {
 protected:
  TResult Send(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam = 0) {
    const platform::WindowMessage record{FakeWindow(), message, wParam, lParam};
    return world.OnMessage(&record);
  }
};

TEST_F(ManagedWorldMessagesTest, ClicksReachTheGameInDesignUnitsForEachOrientation) {
  ASSERT_EQ(LoadWorld(512, 384), RESULT_OK);
  struct Case {
    int32_t orientation;
    int windowX, windowY;
    // The window is half the design size, so 100,50 first becomes 200,100. Upside down gives 1024
    // - 200 = 824 and 768 - 100 = 668. The turned cases swap the axes, so x runs to 768 and y to
    // 1024: right gives 100 and 1024 - 200, left gives 768 - 100 and 200.
    float x, y;
  } cases[] = {
      {kOrientationUpright, 100, 50, 200, 100},
      {kOrientationUpright, 0, 0, 0, 0},
      {kOrientationUpsideDown, 0, 0, 1024, 768},
      {kOrientationUpsideDown, 100, 50, 824, 668},
      {kOrientationTurnedRight, 100, 50, 100, 824},
      {kOrientationTurnedLeft, 100, 50, 668, 200},
      // A captured release left of and above the window: signed, not near 65535.
      {kOrientationUpright, -10, -4, -20, -8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " at " << c.windowX << "," << c.windowY);
    world.m_p3DEngine->GetViewport()->SetOrientation(c.orientation);
    test::TakeCalls();
    EXPECT_EQ(Send(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, At(c.windowX, c.windowY)), RESULT_OK);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Game.PointerDown(%g,%g)", c.x, c.y);
    EXPECT_EQ(test::TakeCalls(), (Calls{"SetCapture", expected}));
    EXPECT_EQ(Data().mouseX, c.x);
    EXPECT_EQ(Data().mouseY, c.y);
    EXPECT_EQ(Send(platform::WM_LBUTTONUP, 0, At(c.windowX, c.windowY)), RESULT_OK);
    test::TakeCalls();
  }
}

TEST_F(ManagedWorldMessagesTest, MovesOutsideTheDesignAreaReachNeitherTheWorldNorTheGame) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  Send(platform::WM_MOUSEMOVE, 0, At(10, 20));
  EXPECT_EQ(test::TakeCalls(), Calls{"Game.PointerMove(10,20)"});
  // The limits are exclusive on both sides: 0 is outside, and so are 1024 and 768. Clicks differ,
  // as the test above gets a press at 0,0 through.
  for (const platform::LPARAM outside : {At(0, 20), At(10, 0), At(1024, 20), At(10, 768), At(-3, 20)}) {
    Send(platform::WM_MOUSEMOVE, 0, outside);
  }
  EXPECT_TRUE(test::TakeCalls().empty());
  EXPECT_EQ(Data().mouseX, 10.0f);
  EXPECT_EQ(Data().mouseY, 20.0f);
}

TEST_F(ManagedWorldMessagesTest, WheelZoomsByItsSignedDelta) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  Send(platform::WM_MOUSEWHEEL, static_cast<platform::WPARAM>(static_cast<uint32_t>(120) << 16));
  // The delta is the high word read as signed 16 bits; taken as unsigned, 0xFF88 would be 65416
  // and zoom in.
  Send(platform::WM_MOUSEWHEEL, static_cast<platform::WPARAM>(static_cast<uint32_t>(0xFF88) << 16));  // -120
  EXPECT_EQ(test::TakeCalls(), (Calls{"Game.Zoom(0.05)", "Game.Zoom(-0.05)"}));
}

TEST_F(ManagedWorldMessagesTest, BlockedInputDropsKeysButtonsMovesAndTheWheelOnly) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  world.m_inputBlocked = 1;
  Send(platform::WM_KEYDOWN, 'A');
  Send(platform::WM_RBUTTONDOWN, platform::MK_RBUTTON, At(5, 5));
  Send(platform::WM_MOUSEMOVE, 0, At(5, 5));
  Send(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, At(5, 5));
  Send(platform::WM_LBUTTONUP, 0, At(5, 5));
  Send(platform::WM_MOUSEWHEEL, static_cast<platform::WPARAM>(120u << 16));
  // An empty record also means that the blocked left press did not capture the mouse.
  EXPECT_TRUE(test::TakeCalls().empty());
  // keyDown has its own numbering, with A at 75 and not at the virtual key code 65.
  EXPECT_EQ(Data().keyDown['A' - 'A' + 75], 0);
  EXPECT_EQ(Data().mouseDown[kMouseRight], 0);
  EXPECT_EQ(Data().mouseDown[kMouseLeft], 0);
  // Key releases, characters and the middle button still pass.
  Send(platform::WM_CHAR, 'x');
  Send(platform::WM_MBUTTONDOWN, platform::MK_MBUTTON);
  EXPECT_EQ(Data().charCode, u'x');
  EXPECT_EQ(Data().mouseDown[kMouseMiddle], 1);
  Send(platform::WM_MBUTTONUP, 0);
  // The next frame lets everything through again.
  ASSERT_EQ(world.Update(), RESULT_OK);
  Send(platform::WM_KEYDOWN, 'A');
  EXPECT_EQ(Data().keyDown[75], 1);
}

TEST_F(ManagedWorldMessagesTest, MessagesPassedOnAnswerZeroForTheDefaultHandling) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  for (const uint32_t message : {platform::WM_CLOSE, platform::WM_KEYDOWN, platform::WM_KEYUP, platform::WM_CHAR,
                                 platform::WM_RBUTTONDOWN, platform::WM_RBUTTONUP, platform::WM_TIMER}) {
    EXPECT_EQ(Send(message, 0), RESULT_OK) << message;
  }
}

TEST_F(ManagedWorldMessagesTest, SizeUpdatesTheFactorsUnlessMinimised) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  Send(platform::WM_SIZE, platform::SIZE_RESTORED, At(512, 384));
  EXPECT_EQ(Data().realWidth, 512);
  // The factor is real size over design size, 512 / 1024.
  EXPECT_EQ(Data().factorX, 0.5f);
  EXPECT_EQ(Data().factorY, 0.5f);
  Send(platform::WM_SIZE, platform::SIZE_MINIMIZED, At(0, 0));
  // A restored size with a zero height is dropped whole: the width stays 512 and does not become
  // 300.
  Send(platform::WM_SIZE, platform::SIZE_RESTORED, At(300, 0));
  EXPECT_EQ(Data().realWidth, 512);
  EXPECT_EQ(Data().realHeight, 384);
  EXPECT_EQ(Data().factorX, 0.5f);
}

TEST_F(ManagedWorldMessagesTest, AltEnterTogglesOncePerPress) {
  ASSERT_EQ(LoadWorld(), RESULT_OK);
  // The low bits hold the repeat count, here 1. Holding the key sends further messages with
  // KEYDATA_REPEAT, which must not switch the mode back and forth.
  const platform::LPARAM firstPress = 1 | platform::KEYDATA_ALTDOWN;
  const platform::LPARAM repeat = 1 | platform::KEYDATA_ALTDOWN | platform::KEYDATA_REPEAT;
  Send(platform::WM_SYSKEYDOWN, platform::VK_RETURN, firstPress);
  Send(platform::WM_SYSKEYDOWN, platform::VK_RETURN, repeat);
  Send(platform::WM_SYSKEYDOWN, platform::VK_RETURN, repeat);
  EXPECT_EQ(test::TakeCalls(), Calls{"Game.ChangeDisplayMode(1)"});
  Send(platform::WM_SYSKEYUP, platform::VK_RETURN, firstPress);
  Send(platform::WM_SYSKEYDOWN, platform::VK_RETURN, firstPress);
  EXPECT_EQ(test::TakeCalls(), Calls{"Game.ChangeDisplayMode(0)"});
  // Another key, or a second parameter without its count bit, toggles nothing.
  Send(platform::WM_SYSKEYUP, platform::VK_RETURN, firstPress);
  Send(platform::WM_SYSKEYDOWN, platform::VK_F10, firstPress);
  Send(platform::WM_SYSKEYDOWN, platform::VK_RETURN, 0);
  EXPECT_TRUE(test::TakeCalls().empty());
}

TEST(WindowGeometryTest, SizingKeepsTheDesignAspect) {
  struct Case {
    platform::WPARAM edge;
    platform::RECT dragged;
    // Side edges keep the width and move the bottom; top and bottom keep the height and move the
    // right side, as 300 high gives 300 * 1024 / 768 = 400 wide. Corners go by the width and move
    // the top or bottom being dragged: for the top left, 800 wide needs 600 high, so top is 100 -
    // 600 = -500. An edge of 0 changes nothing.
    platform::RECT expected;
  } cases[] = {
      {platform::WMSZ_RIGHT, {100, 50, 900, 400}, {100, 50, 900, 650}},  // 800 wide: 600 high
      {platform::WMSZ_LEFT, {0, 0, 400, 10}, {0, 0, 400, 300}},
      {platform::WMSZ_BOTTOM, {10, 10, 20, 310}, {10, 10, 410, 310}},
      {platform::WMSZ_TOP, {0, 0, 5, 150}, {0, 0, 200, 150}},
      {platform::WMSZ_TOPLEFT, {0, 0, 800, 100}, {0, -500, 800, 100}},
      {platform::WMSZ_TOPRIGHT, {0, 700, 400, 1000}, {0, 700, 400, 1000}},
      {platform::WMSZ_BOTTOMRIGHT, {0, 0, 1024, 10}, {0, 0, 1024, 768}},
      {platform::WMSZ_BOTTOMLEFT, {0, 0, 102, 10}, {0, 0, 102, 76}},  // 76.5 truncated
      {0, {1, 2, 3, 4}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << c.edge);
    platform::RECT rect = c.dragged;
    KeepDesignAspect(c.edge, &rect, 1024, 768);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
  }
  platform::RECT rect{0, 0, 10, 10};
  // With no design width there is no aspect to keep, so the rectangle stays as it is.
  KeepDesignAspect(platform::WMSZ_RIGHT, &rect, 0, 768);
  EXPECT_EQ(rect.bottom, 10);
}

}  // namespace
