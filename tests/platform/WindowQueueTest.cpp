// The queue's own messages (posted, quit, timers), window classes, dispatching and properties.
#include <gtest/gtest.h>

#include <vector>

#include "WindowHarness.h"
#include "platform/window/Messages.h"
#include "platform/window/MessageRing.h"
#include "platform/window/Timers.h"
#include "platform/window/Window.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowProperties.h"
#include "support/FakeClock.h"

namespace {

using namespace platform;

constexpr uint32_t kFixedStyle = 0x06CA0000;
// Values from WM_USER upwards are free for a program's own use, so this cannot be mistaken for a
// system message.
constexpr uint32_t kOwnMessage = WM_USER + 7;

class WindowQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = harness_.Create(kFixedStyle, 160, 120);
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
    // window_ without checking it.
    ASSERT_NE(window_, nullptr);
  }

  // Keeps the four kinds of message that the tests count, in their order of arrival. Whatever else
  // a pump returns would upset the exact sizes and indices they check.
  std::vector<WindowMessage> Own(const std::vector<WindowMessage>& messages) {
    std::vector<WindowMessage> own;
    for (const WindowMessage& message : messages) {
      if (message.message == kOwnMessage || message.message == WM_QUIT || message.message == WM_TIMER ||
          message.message == WM_KEYDOWN) {
        own.push_back(message);
      }
    }
    return own;
  }

  test::WindowHarness harness_;
  HWND window_ = nullptr;
};

TEST_F(WindowQueueTest, PostedMessagesComeFirstInOrderThenTheQuitMessageOnce) {
  // The calls run against the expected order: quit first, then the key, then the posted messages.
  // The result therefore shows priority between the sources and not just the order of the calls.
  PostQuitMessage(3);
  test::PushKey(window_, SDL_SCANCODE_A, SDLK_a, true);
  ASSERT_TRUE(PostMessageW(window_, kOwnMessage, 1, -1));
  // A null window is allowed when posting; the message is queued without a target.
  ASSERT_TRUE(PostMessageW(nullptr, kOwnMessage, 2, 0));
  const std::vector<WindowMessage> got = Own(harness_.Pump());
  // The release undoes the key press, and the extra pump takes it off the queue so that no held
  // key is left behind.
  test::PushKey(window_, SDL_SCANCODE_A, SDLK_a, false);
  harness_.Pump();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].window, window_);
  EXPECT_EQ(got[0].wParam, 1u);
  EXPECT_EQ(got[0].lParam, -1);
  EXPECT_EQ(got[1].window, nullptr);
  EXPECT_EQ(got[1].wParam, 2u);
  EXPECT_EQ(got[2].message, WM_KEYDOWN);
  EXPECT_EQ(got[3].message, WM_QUIT);
  EXPECT_EQ(got[3].wParam, 3u);
  // The posted message reached the procedure through DispatchMessageW.
  ASSERT_FALSE(harness_.received.empty());
  bool dispatched = false;
  for (const WindowMessage& message : harness_.received) {
    // Only the message with wParam 1 is looked for, because the other one has no window whose
    // procedure could receive it.
    dispatched = dispatched || (message.message == kOwnMessage && message.wParam == 1);
  }
  EXPECT_TRUE(dispatched);
}

TEST_F(WindowQueueTest, PostingFailsForDeadWindowsAndAFullQueueAndDestroyingDropsQueuedMessages) {
  HWND other = harness_.Create(kFixedStyle, 50, 50, 400, 300);
  ASSERT_NE(other, nullptr);
  // The doomed window's message is queued ahead of the survivor's, so dropping it must leave the
  // later message 10 in place.
  ASSERT_TRUE(PostMessageW(other, kOwnMessage, 9, 0));
  ASSERT_TRUE(PostMessageW(window_, kOwnMessage, 10, 0));
  ASSERT_TRUE(DestroyWindow(other));
  EXPECT_FALSE(PostMessageW(other, kOwnMessage, 11, 0));
  std::vector<WindowMessage> got = Own(harness_.Pump());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 10u);

  int posted = 0;
  // The bound lies one past the capacity: a queue that never refused would end the loop with one
  // too many and fail the next check, rather than loop forever.
  while (posted <= detail::MessageRing::kCapacity && PostMessageW(window_, kOwnMessage, posted, 0)) {
    ++posted;
  }
  EXPECT_EQ(posted, detail::MessageRing::kCapacity);
  got = Own(harness_.Pump());
  ASSERT_EQ(got.size(), static_cast<size_t>(posted));
  // The values count up from 0, so the newest accepted message carries posted - 1; the refused
  // post must not have overwritten it.
  EXPECT_EQ(got.back().wParam, static_cast<WPARAM>(posted - 1));
}

TEST_F(WindowQueueTest, TimersFireOncePerPeriodWithoutCatchingUpAndTakeTurns) {
  // Time stands still unless the test sets the ticks, which makes each due time below exact.
  test::FakeClock clock;
  clock.ticks = 1000;
  // Success for id 0 is reported as 1, since a result of 0 means failure; the timer's messages
  // still carry 0 in wParam.
  EXPECT_EQ(SetTimer(window_, 0, 33), 1u) << "timer 0 is a timer like any other";
  EXPECT_EQ(SetTimer(window_, 5, 3), 5u);  // raised to 10 ms
  EXPECT_EQ(SetTimer(nullptr, 6, 50), 0u);

  // Timer 5 is due at 1010 and timer 0 at 1033, so one tick before the first of them nothing may
  // come.
  clock.ticks = 1009;
  EXPECT_TRUE(Own(harness_.Pump()).empty());
  clock.ticks = 1010;
  std::vector<WindowMessage> got = Own(harness_.Pump());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_TIMER);
  EXPECT_EQ(got[0].wParam, 5u);

  // Far behind: each timer comes once, in turn, and then waits a whole period again.
  clock.ticks = 5000;
  got = Own(harness_.Pump());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].wParam, 0u);
  EXPECT_EQ(got[1].wParam, 5u);
  // Both fired at 5000, so timer 5 was due again at 5010 while timer 0 still has one tick to go
  // until 5033.
  clock.ticks = 5032;
  got = Own(harness_.Pump());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 5u);

  // Setting an id again restarts it with the new period.
  EXPECT_EQ(SetTimer(window_, 5, 100), 5u);
  // The restart at 5032 puts timer 5 at 5132. One tick earlier only timer 0, due since 5033, may
  // come.
  clock.ticks = 5131;
  got = Own(harness_.Pump());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 0u);
  clock.ticks = 5132;
  got = Own(harness_.Pump());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 5u);

  EXPECT_TRUE(KillTimer(window_, 5));
  EXPECT_FALSE(KillTimer(window_, 5));
  // Timer 5 would long be due by now, so its absence shows that killing it worked.
  clock.ticks = 9000;
  got = Own(harness_.Pump());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 0u);
}

TEST_F(WindowQueueTest, ADestroyedWindowsTimersStop) {
  test::FakeClock clock;
  HWND other = harness_.Create(kFixedStyle, 50, 50, 400, 300);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(SetTimer(other, 1, 10), 0u);
  ASSERT_TRUE(DestroyWindow(other));
  // A hundred periods pass, so an empty pump means the timer went with its window and is not
  // merely waiting.
  clock.ticks += 1000;
  EXPECT_TRUE(Own(harness_.Pump()).empty());
  EXPECT_FALSE(KillTimer(other, 1));
}

TEST_F(WindowQueueTest, PropertiesAreKeptPerWindowAndNameUntilRemoved) {
  // The two variables only supply distinct addresses to store; their values do not matter.
  int world = 0;
  int other = 0;
  EXPECT_EQ(GetPropW(window_, u"pWorld"), nullptr);
  ASSERT_TRUE(SetPropW(window_, u"pWorld", &world));
  // This name begins with the other one, which would expose a comparison that stops at the shorter
  // length.
  ASSERT_TRUE(SetPropW(window_, u"pWorldX", &other));
  EXPECT_EQ(GetPropW(window_, u"pWorld"), &world);
  EXPECT_EQ(GetPropW(window_, u"pworld"), nullptr) << "names are compared exactly";
  EXPECT_EQ(GetPropW(window_, u"pWorldX"), &other);
  // Setting a name again replaces its value, so the single removal below is enough to clear it.
  ASSERT_TRUE(SetPropW(window_, u"pWorld", &other));
  EXPECT_EQ(GetPropW(window_, u"pWorld"), &other);

  EXPECT_EQ(RemovePropW(window_, u"pWorld"), &other);
  EXPECT_EQ(RemovePropW(window_, u"pWorld"), nullptr);
  EXPECT_EQ(GetPropW(window_, u"pWorld"), nullptr);
  EXPECT_EQ(GetPropW(window_, u"pWorldX"), &other);

  // The limit itself is still accepted and one character more is refused. Looking up the longer
  // name must also find nothing, not the stored name that it begins with.
  std::u16string longest(kMaxPropertyName, u'p');
  EXPECT_TRUE(SetPropW(window_, longest.c_str(), &world));
  EXPECT_EQ(GetPropW(window_, longest.c_str()), &world);
  const std::u16string tooLong = longest + u"p";
  EXPECT_FALSE(SetPropW(window_, tooLong.c_str(), &world));
  EXPECT_EQ(GetPropW(window_, tooLong.c_str()), nullptr);
  EXPECT_FALSE(SetPropW(window_, u"", &world));
  EXPECT_FALSE(SetPropW(nullptr, u"pWorld", &world));
  // What is left is freed with the window (the sanitizer build would see a leak).
}

// The result 42 shows that a dispatch reached this procedure, as a dispatch to a dead window gives
// 0.
LRESULT QuietProcedure(HWND, uint32_t, WPARAM, LPARAM) { return 42; }

TEST_F(WindowQueueTest, ClassesAreFoundByNameAndStayWhileTheirWindowsLive) {
  WNDCLASSW windowClass{0, &QuietProcedure, nullptr, u"TarnelQuiet"};
  // Registration returns a nonzero atom, and 0 for a name already taken, an empty name or a
  // missing procedure.
  const uint16_t atom = RegisterClassW(&windowClass);
  EXPECT_NE(atom, 0);
  EXPECT_EQ(RegisterClassW(&windowClass), 0) << "one class per name";
  WNDCLASSW unnamed{0, &QuietProcedure, nullptr, u""};
  EXPECT_EQ(RegisterClassW(&unnamed), 0);
  WNDCLASSW noProcedure{0, nullptr, nullptr, u"TarnelNone"};
  EXPECT_EQ(RegisterClassW(&noProcedure), 0);

  EXPECT_EQ(CreateWindowExW(0, u"TarnelMissing", u"", kFixedStyle, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  HWND quiet = CreateWindowExW(0, u"TarnelQuiet", u"", kFixedStyle, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(FindWindowW(u"TarnelQuiet"), quiet);
  // Windows of both classes exist at this point, so each name has to pick out its own.
  EXPECT_EQ(FindWindowW(test::WindowHarness::kClassName), window_);
  EXPECT_EQ(FindWindowW(u"TarnelMissing"), nullptr);

  // The message keeps the handle after the window is destroyed, so the same one serves for both
  // dispatches.
  const WindowMessage message{quiet, kOwnMessage, 0, 0};
  EXPECT_EQ(DispatchMessageW(&message), 42);
  EXPECT_FALSE(UnregisterClassW(u"TarnelQuiet", nullptr)) << "a window of the class exists";
  ASSERT_TRUE(DestroyWindow(quiet));
  EXPECT_FALSE(DestroyWindow(quiet));
  EXPECT_EQ(DispatchMessageW(&message), 0) << "no window, no procedure";
  // Unregistering succeeds only once the last window of the class is gone, so the destruction has
  // to come first.
  EXPECT_TRUE(UnregisterClassW(u"TarnelQuiet", nullptr));
  EXPECT_FALSE(UnregisterClassW(u"TarnelQuiet", nullptr));
  EXPECT_EQ(FindWindowW(u"TarnelQuiet"), nullptr);
}

TEST_F(WindowQueueTest, DestroyingSendsDestroyFirstAndTheWindowIsGoneAfter) {
  HWND other = harness_.Create(kFixedStyle, 50, 50, 400, 300);
  ASSERT_NE(other, nullptr);
  bool aliveDuringDestroy = false;
  // This runs inside the DestroyWindow call below: the handle must still be valid while WM_DESTROY
  // is handled, and a nested call for it must be refused rather than start over.
  harness_.onMessage = [&](const WindowMessage& message) {
    if (message.message == WM_DESTROY) {
      aliveDuringDestroy = IsWindow(message.window);
      EXPECT_FALSE(DestroyWindow(message.window)) << "no second destruction from inside";
    }
  };
  ASSERT_TRUE(DestroyWindow(other));
  // The callback refers to a local variable of this test, while the harness lives on until the
  // fixture is torn down, so it must be cleared before the test returns.
  harness_.onMessage = nullptr;
  EXPECT_TRUE(aliveDuringDestroy);
  EXPECT_FALSE(IsWindow(other));
  ASSERT_FALSE(harness_.received.empty());
  EXPECT_EQ(harness_.received.back().message, WM_DESTROY);
}

}  // namespace
