// Size, activation, focus, close and user resizing: SDL window events through the pump.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "WindowHarness.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"

namespace {

using namespace platform;

// The two styles differ in the bits 0x00050000. The tests below expect WM_SIZING for a window of
// the first style and none for the second.
constexpr uint32_t kResizableStyle = 0x06CF0000;
constexpr uint32_t kFixedStyle = 0x06CA0000;

// Packs a size as WM_SIZE carries it, height in the high word and width in the low one: 640 x 480
// gives 0x01E00280. Both must be non-negative and below 65536, or the width would run into the
// height.
LPARAM Size(int32_t width, int32_t height) { return (static_cast<LPARAM>(height) << 16) | width; }

class WindowEventsTest : public ::testing::Test {
 protected:
  // No window is made up front, because the tests need different styles, sizes and positions.
  test::WindowHarness harness_;
};

TEST_F(WindowEventsTest, SizeMinimiseActivationAndFocus) {
  HWND window = harness_.Create(kFixedStyle, 320, 240);
  ASSERT_NE(window, nullptr);
  // Pump still dispatches everything else that is waiting; this list just keeps unrelated messages
  // out of the counts below.
  const std::initializer_list<uint32_t> kinds = {WM_SIZE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};

  // Only the event is pushed. The real window stays 320 x 240, which matters for the restore at
  // the end.
  test::PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
  std::vector<WindowMessage> got = harness_.Pump(kinds);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, WM_SIZE);
  EXPECT_EQ(got[0].wParam, SIZE_RESTORED);
  EXPECT_EQ(got[0].lParam, Size(640, 480));

  // Losing the focus gives two messages in a fixed order, WM_ACTIVATE before WM_KILLFOCUS; gaining
  // it below has WM_ACTIVATE first as well.
  test::PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
  got = harness_.Pump(kinds);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_ACTIVATE);
  EXPECT_EQ(got[0].wParam, WA_INACTIVE);
  EXPECT_EQ(got[1].message, WM_KILLFOCUS);
  EXPECT_EQ(GetFocus(), nullptr);

  test::PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
  got = harness_.Pump(kinds);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_ACTIVATE);
  EXPECT_EQ(got[0].wParam, WA_ACTIVE) << "only 0 or 1, never the minimised or click flags";
  EXPECT_EQ(got[1].message, WM_SETFOCUS);
  EXPECT_EQ(GetFocus(), window);

  // Both events wait in one queue, so the window must count as minimised before the 10 x 10 size
  // is looked at.
  test::PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
  test::PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, 10, 10);
  got = harness_.Pump(kinds);
  ASSERT_EQ(got.size(), 1u) << "no size change is reported while minimised";
  EXPECT_EQ(got[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(got[0].lParam, 0);
  EXPECT_TRUE(IsIconic(window));

  // This event carries no size, so the layer has to ask the window itself. Neither 640 x 480 nor
  // 10 x 10 was ever its real size.
  test::PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
  got = harness_.Pump(kinds);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, SIZE_RESTORED);
  EXPECT_EQ(got[0].lParam, Size(320, 240)) << "the window's real size";
  EXPECT_FALSE(IsIconic(window));
}

TEST_F(WindowEventsTest, CloseComesThroughTheQueueAndTheDefaultHandlingDestroysTheWindow) {
  // Keeps the display open after the window under test is gone.
  ASSERT_NE(harness_.Create(kFixedStyle, 50, 50, 500, 80), nullptr);
  HWND window = harness_.Create(kFixedStyle, 200, 100);
  ASSERT_NE(window, nullptr);
  // Read now, because the id can no longer be looked up through the handle once the window is
  // destroyed.
  const uint32_t id = test::SdlIdOf(window);
  test::PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  // Pump dispatches the message to the harness procedure, which passes it to DefWindowProcW, and
  // that destroys the window. So the window is already gone when Pump returns.
  const std::vector<WindowMessage> got = harness_.Pump({WM_CLOSE});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].window, window);
  EXPECT_FALSE(IsWindow(window));
  ASSERT_GE(harness_.received.size(), 2u);
  // The procedure records a message before it calls DefWindowProcW, so the WM_DESTROY sent from
  // inside the close handling lands right after WM_CLOSE.
  EXPECT_EQ(harness_.received[harness_.received.size() - 2].message, WM_CLOSE);
  EXPECT_EQ(harness_.received.back().message, WM_DESTROY);

  // Filled in by hand, because PushWindowEvent gets the id from a live window.
  SDL_Event event{};
  event.window.type = SDL_WINDOWEVENT;
  event.window.windowID = id;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  EXPECT_TRUE(harness_.Pump({WM_CLOSE}).empty()) << "a destroyed window gets nothing";
}

TEST_F(WindowEventsTest, UserResizeComesAsSizingWithTheDraggedEdge) {
  HWND window = harness_.Create(kResizableStyle, 400, 300, 100, 80);
  ASSERT_NE(window, nullptr);
  // How far each edge moves from where the row before left it, and the edge WM_SIZING should name
  // for that.
  struct Row {
    int32_t dLeft, dTop, dRight, dBottom;
    WPARAM edge;
  } rows[] = {
      {0, 0, 50, 0, WMSZ_RIGHT},        {-30, 0, 0, 0, WMSZ_LEFT},       {0, -20, 0, 0, WMSZ_TOP},
      {0, 0, 0, 20, WMSZ_BOTTOM},       {-10, -10, 0, 0, WMSZ_TOPLEFT},  {0, -10, 10, 0, WMSZ_TOPRIGHT},
      {-10, 0, 0, 10, WMSZ_BOTTOMLEFT}, {0, 0, 10, 10, WMSZ_BOTTOMRIGHT},
      // Both sides at once (a window manager sizing around the centre): no single edge.
      {-5, 0, 5, 0, WMSZ_BOTTOMRIGHT},
  };
  // The client rectangle as Create placed it: 400 x 300 at (100, 80). The loop carries it on from
  // row to row.
  RECT client{100, 80, 500, 380};
  for (const Row& row : rows) {
    client = RECT{client.left + row.dLeft, client.top + row.dTop, client.right + row.dRight,
                  client.bottom + row.dBottom};
    // Dragging the left or top edge also changes the window's position, so the move goes in ahead
    // of the resize. The second row pushes MOVED (70, 80) and then RESIZED 480 x 300: the left
    // edge moved by 30 while the right one stayed at 550, hence WMSZ_LEFT.
    if (row.dLeft != 0 || row.dTop != 0) {
      test::PushWindowEvent(window, SDL_WINDOWEVENT_MOVED, client.left, client.top);
    }
    test::PushWindowEvent(window, SDL_WINDOWEVENT_RESIZED, client.right - client.left, client.bottom - client.top);
    const std::vector<WindowMessage> got = harness_.Pump({WM_SIZING});
    ASSERT_EQ(got.size(), 1u) << row.edge;
    EXPECT_EQ(got[0].wParam, row.edge);
    // WM_SIZING offers the outer rectangle, so the frame is added to the client rectangle before
    // comparing.
    RECT expected = client;
    AdjustWindowRect(&expected, kResizableStyle, false);
    // Read after Pump has returned, so the rectangle behind lParam must outlive the dispatch of
    // its message.
    const RECT* offered = reinterpret_cast<const RECT*>(got[0].lParam);
    EXPECT_EQ(offered->left, expected.left) << row.edge;
    EXPECT_EQ(offered->top, expected.top) << row.edge;
    EXPECT_EQ(offered->right, expected.right) << row.edge;
    EXPECT_EQ(offered->bottom, expected.bottom) << row.edge;
  }

  // A move on its own is no drag, and the next resize is measured from where the window went.
  client = RECT{client.left + 100, client.top + 40, client.right + 100, client.bottom + 40};
  // The position changes by (100, 40) but the size that follows is the one the window already had,
  // so no edge was dragged.
  test::PushWindowEvent(window, SDL_WINDOWEVENT_MOVED, client.left, client.top);
  test::PushWindowEvent(window, SDL_WINDOWEVENT_RESIZED, client.right - client.left, client.bottom - client.top);
  EXPECT_TRUE(harness_.Pump({WM_SIZING}).empty());
  test::PushWindowEvent(window, SDL_WINDOWEVENT_MOVED, client.left + 7, client.top);
  // An event between the two parts the move from the resize. Taken together they would shift the
  // left edge by 7 and the right one by 7 + 9 = 16, which is no single edge; taken apart, only the
  // right edge moves, by 9.
  test::PushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
  test::PushWindowEvent(window, SDL_WINDOWEVENT_RESIZED, client.right - client.left + 9, client.bottom - client.top);
  const std::vector<WindowMessage> got = harness_.Pump({WM_SIZING});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, WMSZ_RIGHT);
}

TEST_F(WindowEventsTest, TheRectangleTheProcedureLeavesIsApplied) {
  HWND window = harness_.Create(kResizableStyle, 400, 300, 100, 80);
  ASSERT_NE(window, nullptr);
  // Keep 4:3, as the managed world does when the right edge is dragged.
  harness_.onMessage = [](const WindowMessage& message) {
    if (message.message == WM_SIZING) {
      // lParam points at the layer's own rectangle, so writing through it is how a procedure
      // answers with a different size.
      RECT* rect = reinterpret_cast<RECT*>(message.lParam);
      // The ratio is applied to the outer rectangle, frame included: an outer width of 486 gives a
      // height of 364, the fraction dropped. Left, top and right stay as offered.
      rect->bottom = rect->top + (rect->right - rect->left) * 3 / 4;
    }
  };
  RECT before{};
  ASSERT_TRUE(GetWindowRect(window, &before));
  test::PushWindowEvent(window, SDL_WINDOWEVENT_RESIZED, 480, 300);
  ASSERT_EQ(harness_.Pump({WM_SIZING}).size(), 1u);
  // Cleared so that the pumps below run without the rewriting procedure.
  harness_.onMessage = nullptr;

  RECT after{};
  ASSERT_TRUE(GetWindowRect(window, &after));
  const int32_t outerWidth = after.right - after.left;
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  // The same integer arithmetic as in the procedure, so the rounding agrees exactly.
  EXPECT_EQ(after.bottom - after.top, outerWidth * 3 / 4);
  RECT client{};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 480);

  // The display then reports the size the layer set, as a size change and not as another drag.
  std::vector<WindowMessage> later;
  // The display answers in its own time, so the queue is polled every 10 ms for at most two
  // seconds. Earlier sizes may come first; the loop ends once the latest message is the expected
  // size.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const WindowMessage& message : harness_.Pump({WM_SIZE, WM_SIZING})) {
      later.push_back(message);
    }
    if (!later.empty() && later.back().message == WM_SIZE && later.back().lParam == Size(480, client.bottom)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(later.back().lParam, Size(480, client.bottom));
  for (const WindowMessage& message : later) {
    // If the layer's own resize came back as WM_SIZING, the procedure would be asked about a drag
    // the user never made.
    EXPECT_NE(message.message, WM_SIZING);
  }
}

TEST_F(WindowEventsTest, WindowsWithoutASizingFrameGetNoSizing) {
  HWND window = harness_.Create(kFixedStyle, 400, 300);
  ASSERT_NE(window, nullptr);
  // The width grows by 100, which would count as dragging the right edge on a window with a sizing
  // frame.
  test::PushWindowEvent(window, SDL_WINDOWEVENT_RESIZED, 500, 300);
  EXPECT_TRUE(harness_.Pump({WM_SIZING}).empty());
}

TEST_F(WindowEventsTest, AnEndRequestFromTheSystemBecomesTheQuitMessage) {
  HWND window = harness_.Create(kFixedStyle, 100, 100);
  ASSERT_NE(window, nullptr);
  SDL_Event event{};
  // SDL_QUIT names no window, so the message has a null window, and its wParam, the exit code, is
  // 0.
  event.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  const std::vector<WindowMessage> got = harness_.Pump({WM_QUIT});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].window, nullptr);
  EXPECT_EQ(got[0].wParam, 0u);
}

}  // namespace
