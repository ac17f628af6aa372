/*
 * Turns the calls that reach the game into text lines in the shared recording, so that a test can
 * compare their order and arguments. Coordinates and zoom steps go through %g, which keeps the
 * expected strings short. Options calls succeed without a trace.
 */
#include "support/TestManagedWorld.h"

#include <cstdio>

#include "support/RecordingScript.h"

namespace test {
namespace {

void RecordPoint(const char* name, float x, float y) {
  char line[96];
  // %g drops trailing zeros: 200.0f and 100.0f give "(200,100)".
  std::snprintf(line, sizeof line, "Game.%s(%g,%g)", name, x, y);
  Record(line);
}

}  // namespace

void TestManagedWorld::OnPreLoad(int32_t value) { Record("Game.OnPreLoad(" + std::to_string(value) + ")"); }

TResult TestManagedWorld::LoadOptions(const char16_t*, const char16_t*, uint8_t, uint8_t) { return RESULT_OK; }

TResult TestManagedWorld::SaveOptions() { return RESULT_OK; }

void TestManagedWorld::OnPointerDown(float x, float y, int32_t) { RecordPoint("PointerDown", x, y); }

void TestManagedWorld::OnPointerMove(float x, float y, int32_t) { RecordPoint("PointerMove", x, y); }

void TestManagedWorld::OnPointerCancel(float x, float y, int32_t) { RecordPoint("PointerCancel", x, y); }

void TestManagedWorld::OnPointerUp(float x, float y, int32_t) { RecordPoint("PointerUp", x, y); }

void TestManagedWorld::OnPinch() { Record("Game.Pinch"); }

void TestManagedWorld::OnZoom(float step) {
  char line[48];
  std::snprintf(line, sizeof line, "Game.Zoom(%g)", step);
  Record(line);
}

TResult TestManagedWorld::ChangeDisplayMode(const char16_t* className, const char16_t* appName, uint8_t fullScreen,
                                            platform::HMENU menu) {
  if (!fakeDisplayMode) return CManagedWorld::ChangeDisplayMode(className, appName, fullScreen, menu);
  Record("Game.ChangeDisplayMode(" + std::to_string(fullScreen) + ")");
  // The world's full-screen flag follows only a change that succeeds; with a scripted failure it
  // keeps its old value, though the call is logged either way.
  if (Succeeded(changeDisplayMode)) GetWorldData()->fullScreen = fullScreen;
  return changeDisplayMode;
}

}  // namespace test
