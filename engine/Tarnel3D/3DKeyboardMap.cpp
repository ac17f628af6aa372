/*
 * Turns a virtual key code into a key index through a 256-entry table built at compile time from
 * runs of consecutive codes. A code outside the table or in no run gives 0, so 0 means that the
 * key has no index.
 */
#include "Tarnel3D/3DKeyboardMap.h"

#include "platform/window/VirtualKeys.h"

namespace {

using namespace platform;

// Consecutive codes get consecutive indices: {VK_F1, 2, 12} puts F1 at 2 and F12 at 13.
struct KeyRun {
  uint32_t firstCode;
  uint8_t firstIndex;
  uint8_t count;
};

// Indices 19, 21, 24, 25, 43 and 65 are never produced.
constexpr KeyRun kKeyRuns[] = {
    {VK_ESCAPE, 1, 1},     {VK_F1, 2, 12},         {VK_TAB, 14, 1},       {VK_CAPITAL, 15, 1},
    {VK_SHIFT, 16, 1},     {VK_CONTROL, 17, 1},    {VK_LWIN, 18, 1},      {VK_SPACE, 20, 1},
    {VK_RWIN, 22, 1},      {VK_APPS, 23, 1},       {VK_RETURN, 26, 1},    {VK_BACK, 27, 1},
    {VK_INSERT, 28, 1},    {VK_DELETE, 29, 1},     {VK_HOME, 30, 1},      {VK_END, 31, 1},
    {VK_PRIOR, 32, 1},     {VK_NEXT, 33, 1},       {VK_UP, 34, 1},        {VK_RIGHT, 35, 1},
    {VK_DOWN, 36, 1},      {VK_LEFT, 37, 1},       {VK_NUMLOCK, 38, 1},   {VK_DIVIDE, 39, 1},
    {VK_MULTIPLY, 40, 1},  {VK_SUBTRACT, 41, 1},   {VK_ADD, 42, 1},       {VK_DECIMAL, 44, 1},
    {'0', 45, 10},         {VK_NUMPAD0, 55, 10},   {VK_OEM_102, 66, 1},   {VK_OEM_6, 67, 1},
    {VK_OEM_1, 68, 1},     {VK_OEM_3, 69, 1},      {VK_OEM_5, 70, 1},     {VK_OEM_COMMA, 71, 1},
    {VK_OEM_PERIOD, 72, 1}, {VK_OEM_2, 73, 1},     {VK_OEM_8, 74, 1},     {'A', 75, 26},
};

constexpr uint32_t kCodeCount = 256;

struct KeyboardMap {
  uint8_t index[kCodeCount];
};

constexpr KeyboardMap BuildMap() {
  KeyboardMap map{};
  for (const KeyRun& run : kKeyRuns) {
    // In {'A', 75, 26} the letter C is i = 2 and gets 77. A run past code 255 would not compile,
    // because constant evaluation rejects a write outside the array.
    for (uint8_t i = 0; i < run.count; ++i) map.index[run.firstCode + i] = static_cast<uint8_t>(run.firstIndex + i);
  }
  return map;
}

constexpr KeyboardMap kKeyboardMap = BuildMap();

}  // namespace

uint8_t KeyIndexFromVirtualKey(uintptr_t code) { return code < kCodeCount ? kKeyboardMap.index[code] : 0; }
