/*
 * Turns each overridden call into a line of the log and then, for most of them, runs the base
 * class, so a test can check the order of calls as well as the resulting state. The line is
 * written before the base runs, so calls that the base makes back into this class are logged after
 * the one that caused them.
 */
#include "support/FakeViewport.h"

#include <string>

#include "support/RecordingScript.h"

namespace test {
namespace {

// Rectangle("SetScissor", 0, 0, 800, 600) gives "Viewport.SetScissor(0,0,800,600)", without
// spaces; expected logs must match this form exactly.
std::string Rectangle(const char* call, int32_t x, int32_t y, int32_t width, int32_t height) {
  return std::string("Viewport.") + call + "(" + std::to_string(x) + "," + std::to_string(y) + "," +
         std::to_string(width) + "," + std::to_string(height) + ")";
}

}  // namespace

// This is the object's last line: once the base destructor runs, virtual calls no longer reach the
// overrides here.
FakeViewport::~FakeViewport() { Record("Viewport.Delete"); }

TResult FakeViewport::Load() {
  Record("Viewport.Load");
  return C3DViewport::Load();
}

TResult FakeViewport::Release() {
  Record("Viewport.Release");
  return C3DViewport::Release();
}

TResult FakeViewport::UpdateView() {
  Record("Viewport.UpdateView");
  return C3DViewport::UpdateView();
}

// Both projection calls end at the log and do not go on to the base.
void FakeViewport::ApplyProjection() { Record("Viewport.ApplyProjection"); }

void FakeViewport::ApplyScreenProjection() { Record("Viewport.ApplyScreenProjection"); }

TResult FakeViewport::ApplyGamma() {
  Record("Viewport.ApplyGamma");
  return C3DViewport::ApplyGamma();
}

TResult FakeViewport::ResetView() {
  Record("Viewport.ResetView");
  // The base's ResetView goes through UpdateView; log it once.
  return C3DViewport::UpdateView();
}

TResult FakeViewport::SetMode(int32_t mode) {
  Record("Viewport.SetMode(" + std::to_string(mode) + ")");
  return C3DViewport::SetMode(mode);
}

float FakeViewport::SetOrientation(int32_t orientation) {
  Record("Viewport.SetOrientation(" + std::to_string(orientation) + ")");
  return C3DViewport::SetOrientation(orientation);
}

TResult FakeViewport::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  Record(Rectangle("SetViewport", x, y, width, height));
  return C3DViewport::SetViewport(x, y, width, height);
}

TResult FakeViewport::ClearScissor() {
  Record("Viewport.ClearScissor");
  return C3DViewport::ClearScissor();
}

TResult FakeViewport::SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
  Record(Rectangle("SetScissor", x, y, width, height));
  return C3DViewport::SetScissor(x, y, width, height);
}

}  // namespace test
