// Keys, typed characters, mouse buttons, movement and the wheel: SDL events through the pump
// become the message records Windows would deliver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowHarness.h"
#include "platform/window/KeyState.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"

namespace {

using namespace platform;

constexpr uint32_t kFixedStyle = 0x06CA0000;
// At namespace scope the array behind the list lives as long as the program, so the tests can
// share it.
const std::initializer_list<uint32_t> kKeyMessages = {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP,
                                                      WM_CHAR, WM_SYSCHAR};
const std::initializer_list<uint32_t> kMouseMessages = {WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP,
                                                        WM_MBUTTONDOWN, WM_MBUTTONUP,   WM_RBUTTONDOWN,
                                                        WM_RBUTTONUP,   WM_MOUSEWHEEL};

struct Expected {
  uint32_t message;
  WPARAM wParam;
  // Kept at 32 bits and widened without a sign when compared: 0xC0440001 must arrive as that
  // positive value, not with its upper half filled with ones.
  uint32_t lParam;
};

std::string Describe(const std::vector<WindowMessage>& messages) {
  std::string text;
  // The longest entry is 47 characters, with 8, 20 and 8 digits for the three numbers, so 64 is
  // enough.
  char line[64];
  for (const WindowMessage& message : messages) {
    // lParam is cut to its lower 32 bits here, so a difference in the upper half fails the
    // comparison without showing in this text.
    snprintf(line, sizeof line, "{0x%x, %lu, 0x%08lx} ", message.message, static_cast<unsigned long>(message.wParam),
             static_cast<unsigned long>(static_cast<uint32_t>(message.lParam)));
    text += line;
  }
  return text;
}

void ExpectMessages(const std::vector<WindowMessage>& got, const std::vector<Expected>& expected, HWND window) {
  // Checked first because the loop indexes both lists. A mismatch leaves only this helper, and the
  // calling test goes on.
  ASSERT_EQ(got.size(), expected.size()) << Describe(got);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].window, window) << i;
    EXPECT_EQ(got[i].message, expected[i].message) << i << ": " << Describe(got);
    EXPECT_EQ(got[i].wParam, expected[i].wParam) << i << ": " << Describe(got);
    // Key data is a 32-bit value: bit 31 must not spread into the upper half.
    EXPECT_EQ(got[i].lParam, static_cast<LPARAM>(expected[i].lParam)) << i << ": " << Describe(got);
  }
}

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = harness_.Create(kFixedStyle, 320, 240);
    ASSERT_NE(window_, nullptr);
  }

  test::WindowHarness harness_;
  HWND window_ = nullptr;
};

// An SDL key with what its key message should hold: the virtual key in wParam, and in lParam the
// scan code in bits 16 to 23 and the extended flag in bit 24.
struct KeyRow {
  SDL_Scancode scancode;
  uint32_t virtualKey;
  uint8_t scanCode;
  bool extended;
};

// Every key of the engine's keyboard map (except VK_OEM_8, which no US key gives), with the
// codes a PC keyboard sends.
std::vector<KeyRow> KeyboardMapKeys() {
  // Some rows differ in one detail only. Return and keypad Enter share VK_RETURN and 0x1C and are
  // told apart by the extended flag, as are the two Ctrl keys; the two Shift keys share VK_SHIFT
  // and differ in scan code.
  std::vector<KeyRow> rows = {
      {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},     {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
      {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},  {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
      {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},      {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
      {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},      {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
      {SDL_SCANCODE_RGUI, VK_RWIN, 0x5C, true},          {SDL_SCANCODE_APPLICATION, VK_APPS, 0x5D, true},
      {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},       {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
      {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
      {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},      {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
      {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},          {SDL_SCANCODE_END, VK_END, 0x4F, true},
      {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},       {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
      {SDL_SCANCODE_UP, VK_UP, 0x48, true},              {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
      {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},          {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
      {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true}, {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
      {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false}, {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
      {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},       {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
      {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},      {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false},
      {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49, false},  {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
      {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false}, {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
      {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},       {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
      {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},   {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
      {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},       {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
      {SDL_SCANCODE_F9, VK_F1 + 8, 0x43, false},         {SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false},
      {SDL_SCANCODE_F12, VK_F1 + 11, 0x58, false},       {SDL_SCANCODE_1, '1', 0x02, false},
      {SDL_SCANCODE_9, '9', 0x0A, false},                {SDL_SCANCODE_0, '0', 0x0B, false},
      {SDL_SCANCODE_A, 'A', 0x1E, false},                {SDL_SCANCODE_M, 'M', 0x32, false},
      {SDL_SCANCODE_Q, 'Q', 0x10, false},                {SDL_SCANCODE_Z, 'Z', 0x2C, false},
  };
  // The rest of the ranges, virtual keys only (scan code 0 here means "not checked").
  for (int i = 1; i < 12; ++i) {
    // F9 and F11 are in the table above. F10 is left out because it comes as a system key even
    // without Alt and would fail the WM_KEYDOWN check; the Ctrl test covers it.
    if (i != 8 && i != 9 && i != 10) {
      rows.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), VK_F1 + i, 0, false});
    }
  }
  // Gives 2 to 8. The table has 1, 9 and 0, and 0 would not fit the arithmetic anyway, since SDL
  // numbers it after 9.
  for (int i = 1; i < 8; ++i) {
    rows.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), static_cast<uint32_t>('1' + i), 0, false});
  }
  // Gives keypad 1 to 8; SDL puts keypad 0 after 9, so it has its own row above.
  for (int i = 0; i < 8; ++i) {
    rows.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i), VK_NUMPAD0 + 1 + i, 0, false});
  }
  for (int i = 0; i < 26; ++i) {
    rows.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), static_cast<uint32_t>('A' + i), 0, false});
  }
  return rows;
}

TEST_F(WindowInputTest, EveryMappedKeyGivesItsVirtualKeyAndKeyData) {
  for (const KeyRow& row : KeyboardMapKeys()) {
    // The keycode comes from the layout SDL has in use. The expected letters and punctuation are
    // those of a US keyboard.
    const SDL_Keycode keycode = SDL_GetKeyFromScancode(row.scancode);
    // The default modifier is Num Lock on, without which the keypad rows would give navigation
    // keys instead of digits.
    test::PushKey(window_, row.scancode, keycode, true);
    test::PushKey(window_, row.scancode, keycode, false);
    // Character messages are left out, since keys such as Tab and Escape also type one. The system
    // kinds are kept so that a key wrongly sent as a system key is noticed.
    const std::vector<WindowMessage> got = harness_.Pump({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    SCOPED_TRACE(SDL_GetScancodeName(row.scancode));
    ASSERT_EQ(got.size(), 2u) << Describe(got);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[1].message, WM_KEYUP);
    EXPECT_EQ(got[0].wParam, row.virtualKey);
    EXPECT_EQ(got[1].wParam, row.virtualKey);
    const uint32_t down = static_cast<uint32_t>(got[0].lParam);
    const uint32_t up = static_cast<uint32_t>(got[1].lParam);
    // The low word is the repeat count, 1 for each message.
    EXPECT_EQ(down & 0xFFFF, 1u);
    // In the top byte of a fresh press only the extended flag may be set: no Alt, no earlier
    // press, no release.
    EXPECT_EQ(down & 0xFF000000u, row.extended ? KEYDATA_EXTENDED : 0u);
    // A release repeats the press data and adds the two top bits: Escape goes from 0x00010001 to
    // 0xC0010001.
    EXPECT_EQ(up, down | KEYDATA_REPEAT | KEYDATA_UP);
    if (row.scanCode != 0) {
      EXPECT_EQ((down >> 16) & 0xFF, row.scanCode);
    }
  }
}

TEST_F(WindowInputTest, AltKeysComeAsSystemKeysWithTheAltBitAndEnterTypesThirteen) {
  const uint16_t alt = KMOD_LALT | KMOD_NUM;
  test::PushKey(window_, SDL_SCANCODE_LALT, SDLK_LALT, true, alt);
  test::PushKey(window_, SDL_SCANCODE_RETURN, SDLK_RETURN, true, alt);
  // An auto-repeat, which should add 0x40000000 to the key data and type its character again.
  test::PushKey(window_, SDL_SCANCODE_RETURN, SDLK_RETURN, true, alt, true);
  test::PushKey(window_, SDL_SCANCODE_RETURN, SDLK_RETURN, false, alt);
  // Alt's own release comes with Alt no longer held, so it loses the bit 0x20000000 yet is still a
  // system key: 0xC0380001.
  test::PushKey(window_, SDL_SCANCODE_LALT, SDLK_LALT, false);
  // 0x601C0001 reads as 0x40000000 for already down, 0x20000000 for Alt held, scan code 0x1C and
  // repeat count 1. Each WM_SYSCHAR follows its key press and carries the same data.
  ExpectMessages(harness_.Pump(kKeyMessages),
                 {{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
                  {WM_SYSKEYDOWN, VK_RETURN, 0x201C0001},
                  {WM_SYSCHAR, 13, 0x201C0001},
                  {WM_SYSKEYDOWN, VK_RETURN, 0x601C0001},
                  {WM_SYSCHAR, 13, 0x601C0001},
                  {WM_SYSKEYUP, VK_RETURN, 0xE01C0001},
                  {WM_SYSKEYUP, VK_MENU, 0xC0380001}},
                 window_);
}

TEST_F(WindowInputTest, CtrlTurnsAltCombinationsAndF10BackIntoPlainKeys) {
  // F10 alone is a system key although Alt is up, so its data 0x00440001 lacks the Alt bit.
  test::PushKey(window_, SDL_SCANCODE_F10, SDLK_F10, true);
  test::PushKey(window_, SDL_SCANCODE_F10, SDLK_F10, false);
  // From here on no push names Ctrl or Alt in its modifiers, so the layer has to follow them from
  // the key events themselves.
  test::PushKey(window_, SDL_SCANCODE_RCTRL, SDLK_RCTRL, true);
  test::PushKey(window_, SDL_SCANCODE_RALT, SDLK_RALT, true);
  test::PushKey(window_, SDL_SCANCODE_A, SDLK_a, true);
  test::PushKey(window_, SDL_SCANCODE_A, SDLK_a, false);
  test::PushKey(window_, SDL_SCANCODE_RALT, SDLK_RALT, false);
  test::PushKey(window_, SDL_SCANCODE_RCTRL, SDLK_RCTRL, false);
  // With Ctrl down the kind changes to WM_KEYDOWN but the Alt bit stays: A gives 0x201E0001. The
  // right-hand Ctrl and Alt add the extended bit, so Alt's press is 0x21380001. No character may
  // appear in between.
  ExpectMessages(harness_.Pump(kKeyMessages),
                 {{WM_SYSKEYDOWN, VK_F10, 0x00440001},
                  {WM_SYSKEYUP, VK_F10, 0xC0440001},
                  {WM_KEYDOWN, VK_CONTROL, 0x011D0001},
                  {WM_KEYDOWN, VK_MENU, 0x21380001},
                  {WM_KEYDOWN, 'A', 0x201E0001},
                  {WM_KEYUP, 'A', 0xE01E0001},
                  {WM_KEYUP, VK_MENU, 0xC1380001},
                  {WM_KEYUP, VK_CONTROL, 0xC11D0001}},
                 window_);
}

TEST_F(WindowInputTest, KeypadWithoutNumLockAndLettersOfOtherLayouts) {
  // The expected lParam is that of the press; the loop adds the two top bits for the release.
  struct Row {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    uint16_t mod;
    uint32_t virtualKey;
    uint32_t lParam;
  } rows[] = {
      {SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, VK_END, 0x004F0001},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, VK_CLEAR, 0x004C0001},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, VK_DELETE, 0x00530001},
      {SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, VK_NUMPAD0 + 1, 0x004F0001},
      // A French keyboard: the key where a US keyboard has Q types "a".
      {SDL_SCANCODE_Q, SDLK_a, KMOD_NUM, 'A', 0x00100001},
      // A US keyboard's semicolon key typing a letter (Dvorak).
      {SDL_SCANCODE_SEMICOLON, SDLK_s, KMOD_NUM, 'S', 0x00270001},
  };
  for (const Row& row : rows) {
    test::PushKey(window_, row.scancode, row.keycode, true, row.mod);
    test::PushKey(window_, row.scancode, row.keycode, false, row.mod);
    // The virtual key follows what the key means and the scan code where it sits: the Q position
    // typing "a" gives 'A' with 0x10. Keypad 1 without Num Lock gives VK_END but not the extended
    // flag of the real End key. Letter keys alone type nothing, since characters come from text
    // events, so exactly two messages are expected.
    ExpectMessages(harness_.Pump(kKeyMessages),
                   {{WM_KEYDOWN, row.virtualKey, row.lParam}, {WM_KEYUP, row.virtualKey, row.lParam | 0xC0000000u}},
                   window_);
  }
}

TEST_F(WindowInputTest, TextArrivesAsUtf16UnitsAndControlKeysTypeTheirCharacters) {
  test::PushText(window_, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, e acute, euro, a face (two units)
  // Characters from text have no key behind them, so lParam is just the repeat count 1. The face,
  // U+1F600, lies 0xF600 above 0x10000 and splits into 0xD800 + 0x3D and 0xDC00 + 0x200.
  ExpectMessages(harness_.Pump({WM_CHAR}),
                 {{WM_CHAR, 0x61, 1}, {WM_CHAR, 0xE9, 1}, {WM_CHAR, 0x20AC, 1}, {WM_CHAR, 0xD83D, 1},
                  {WM_CHAR, 0xDE00, 1}},
                 window_);

  // No text event is pushed for these keys, so their WM_CHAR must be made from the key press
  // itself.
  struct Row {
    SDL_Scancode scancode;
    WPARAM character;
    uint32_t keyData;
  } rows[] = {{SDL_SCANCODE_BACKSPACE, 8, 0x000E0001},
              {SDL_SCANCODE_RETURN, 13, 0x001C0001},
              {SDL_SCANCODE_KP_ENTER, 13, 0x011C0001},
              {SDL_SCANCODE_TAB, 9, 0x000F0001},
              {SDL_SCANCODE_ESCAPE, 27, 0x00010001}};
  for (const Row& row : rows) {
    test::PushKey(window_, row.scancode, SDL_GetKeyFromScancode(row.scancode), true);
    test::PushKey(window_, row.scancode, SDL_GetKeyFromScancode(row.scancode), false);
    const std::vector<WindowMessage> got = harness_.Pump({WM_CHAR, WM_KEYDOWN});
    ASSERT_EQ(got.size(), 2u) << Describe(got);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[1].message, WM_CHAR);
    EXPECT_EQ(got[1].wParam, row.character);
    // The character carries the data of its key press, which keeps keypad Enter (0x011C0001) apart
    // from Return (0x001C0001).
    EXPECT_EQ(got[1].lParam, static_cast<LPARAM>(row.keyData));
  }
}

TEST_F(WindowInputTest, CtrlTypesNoControlCharacterAndAltTurnsTextIntoSystemCharacters) {
  // While Ctrl is held, Backspace must not type its 8; pressed alone in the test above it does.
  test::PushKey(window_, SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
  test::PushKey(window_, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true);
  test::PushKey(window_, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false);
  test::PushKey(window_, SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
  EXPECT_TRUE(harness_.Pump({WM_CHAR, WM_SYSCHAR}).empty());

  // Text that arrives between Alt's press and release becomes WM_SYSCHAR, and text after the
  // release is WM_CHAR again. Both events wait in one queue, so Alt must be followed in queue
  // order.
  test::PushKey(window_, SDL_SCANCODE_LALT, SDLK_LALT, true, KMOD_LALT);
  test::PushText(window_, "x");
  test::PushKey(window_, SDL_SCANCODE_LALT, SDLK_LALT, false);
  test::PushText(window_, "y");
  ExpectMessages(harness_.Pump({WM_CHAR, WM_SYSCHAR}), {{WM_SYSCHAR, 'x', 1}, {WM_CHAR, 'y', 1}}, window_);
}

TEST_F(WindowInputTest, KeyStateFollowsTheKeysTakenFromTheQueue) {
  test::PushKey(window_, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
  test::PushKey(window_, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true);
  test::PushKey(window_, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
  // The key state changes as messages are taken, so it is read only after pumping.
  harness_.Pump();
  // VK_SHIFT stands for both Shift keys, and a negative value means down. Left went down and up
  // while right is still held, so releasing one must not clear the shared state.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "the right Shift is still down";
  test::PushKey(window_, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false);
  harness_.Pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);

  // The toggle bit may be left over from an earlier test, so the check compares with the value
  // found here instead of assuming 0.
  const int16_t capsBefore = GetKeyState(VK_CAPITAL);
  test::PushKey(window_, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, true);
  // If this repeat toggled as well, the two changes would cancel out and the low bit would end
  // where it began.
  test::PushKey(window_, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, true, KMOD_NUM, true);
  harness_.Pump();
  EXPECT_LT(GetKeyState(VK_CAPITAL), 0);
  test::PushKey(window_, SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, false);
  harness_.Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, (capsBefore & 1) ^ 1) << "one press toggles once, repeats do not";
  // 0x1FF lies beyond the 256 virtual keys and must answer 0 instead of reading past them.
  EXPECT_EQ(GetKeyState(0x1FF), 0);
}

TEST_F(WindowInputTest, MouseMessagesCarryButtonsKeysAndSignedPositions) {
  // Positions pack y over x: (10, 20) becomes 0x0014000A.
  test::PushMotion(window_, 10, 20);
  // The wParam shows the buttons as they are after the event: a press includes its own button and
  // a release no longer does.
  test::PushButton(window_, SDL_BUTTON_LEFT, true, 11, 21);
  test::PushButton(window_, SDL_BUTTON_RIGHT, true, 12, 22);
  // As 16-bit values -5 is 0xFFFB and -7 is 0xFFF9, which gives 0xFFF9FFFB.
  test::PushMotion(window_, -5, -7);  // captured, beyond the left and top edges
  test::PushButton(window_, SDL_BUTTON_LEFT, false, 13, 23);
  test::PushButton(window_, SDL_BUTTON_MIDDLE, true, 14, 24);
  // Must yield none of the listed messages and add no flag: the WM_MBUTTONUP after it shows the
  // right button alone.
  test::PushButton(window_, SDL_BUTTON_X1, true, 14, 24);
  test::PushButton(window_, SDL_BUTTON_MIDDLE, false, 15, 25);
  test::PushButton(window_, SDL_BUTTON_RIGHT, false, 16, 26);
  // The modifier keys are followed from key events too. Either Shift sets MK_SHIFT, here the right
  // one.
  test::PushKey(window_, SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
  test::PushMotion(window_, 1, 2);
  test::PushKey(window_, SDL_SCANCODE_LCTRL, SDLK_LCTRL, false);
  test::PushKey(window_, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, true);
  test::PushMotion(window_, 3, 4);
  test::PushKey(window_, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false);
  const std::vector<WindowMessage> got = harness_.Pump(kMouseMessages);
  ExpectMessages(got,
                 {{WM_MOUSEMOVE, 0, 0x0014000A},
                  {WM_LBUTTONDOWN, MK_LBUTTON, 0x0015000B},
                  {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0x0016000C},
                  {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, 0xFFF9FFFB},
                  {WM_LBUTTONUP, MK_RBUTTON, 0x0017000D},
                  {WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON, 0x0018000E},
                  {WM_MBUTTONUP, MK_RBUTTON, 0x0019000F},
                  {WM_RBUTTONUP, 0, 0x001A0010},
                  {WM_MOUSEMOVE, MK_CONTROL, 0x00020001},
                  {WM_MOUSEMOVE, MK_SHIFT, 0x00040003}},
                 window_);
  // Checked again because a failed assertion inside ExpectMessages does not end this test, and
  // got[3] needs the entry to exist.
  ASSERT_EQ(got.size(), 10u);
  // The halves must be read as signed 16-bit numbers; unsigned, -5 would come out as 65531.
  EXPECT_EQ(GetXParam(got[3].lParam), -5);
  EXPECT_EQ(GetYParam(got[3].lParam), -7);
}

TEST_F(WindowInputTest, WheelDeltaIsSignedNotchesInTheHighWordAtTheScreenPosition) {
  RECT client{};
  // Fills in the outer rectangle, frame included, in screen coordinates.
  ASSERT_TRUE(GetWindowRect(window_, &client));
  RECT adjusted{0, 0, 0, 0};
  AdjustWindowRect(&adjusted, kFixedStyle, false);
  // The client area's top-left corner on the screen.
  const int32_t originX = client.left - adjusted.left;
  const int32_t originY = client.top - adjusted.top;

  // One notch is 120, and a flipped wheel reverses the sign. 400 notches would be 48000, more than
  // a signed 16-bit number holds, so the value stops at 32767 instead of wrapping to a negative
  // one.
  struct Row {
    int32_t notches;
    bool flipped;
    int16_t delta;
  } rows[] = {{1, false, 120}, {-2, false, -240}, {1, true, -120}, {-1, true, 120}, {400, false, 32767}};
  for (const Row& row : rows) {
    test::PushWheel(window_, row.notches, row.flipped, 30, 40);
    const std::vector<WindowMessage> got = harness_.Pump(kMouseMessages);
    ASSERT_EQ(got.size(), 1u) << Describe(got);
    EXPECT_EQ(got[0].message, WM_MOUSEWHEEL);
    // Narrowed to 16 bits before it is read as signed, so that -240 comes out negative and not as
    // 65296.
    EXPECT_EQ(static_cast<int16_t>(static_cast<uint16_t>(got[0].wParam >> 16)), row.delta) << row.notches;
    // The low word holds the buttons and modifier keys, and none is down here.
    EXPECT_EQ(got[0].wParam & 0xFFFF, 0u);
    // The event gives the position inside the window, while WM_MOUSEWHEEL reports it on the
    // screen, unlike the other mouse messages above.
    EXPECT_EQ(GetXParam(got[0].lParam), originX + 30);
    EXPECT_EQ(GetYParam(got[0].lParam), originY + 40);
  }
  // The vertical amount is 0, as when the wheel is only pushed sideways.
  test::PushWheel(window_, 0, false, 30, 40);
  EXPECT_TRUE(harness_.Pump(kMouseMessages).empty()) << "a sideways-only turn is not a WM_MOUSEWHEEL";
}

TEST_F(WindowInputTest, EventsOfNoLiveWindowAreDropped) {
  SDL_Event event{};
  event.key.type = SDL_KEYDOWN;
  // An id that belongs to no window, which is why the event is filled in by hand. Without a window
  // to address, no key message may come out.
  event.key.windowID = test::SdlIdOf(window_) + 1000;
  event.key.keysym.scancode = SDL_SCANCODE_A;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  EXPECT_TRUE(harness_.Pump(kKeyMessages).empty());
}

}  // namespace
