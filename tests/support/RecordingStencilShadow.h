#pragma once
// A stencil shadow of the recording renderer: the base builds the volumes, and Create answers the
// script when it scripts a failure.
#include "Tarnel3D/3DStencilShadow.h"
#include "support/RecordingScript.h"

namespace test {

class RecordingStencilShadow : public C3DStencilShadow {
 public:
  explicit RecordingStencilShadow(CWorldData* world) : C3DStencilShadow(world) {}
  ~RecordingStencilShadow() override { Record("Shadow.Delete"); }

  TResult Create(uint32_t count, uint32_t color) override {
    Record("Shadow.Create");
    if (Failed(Script().shadowCreate)) return Script().shadowCreate;
    return C3DStencilShadow::Create(count, color);
  }
  TResult Release() override {
    Record("Shadow.Release");
    return C3DStencilShadow::Release();
  }
};

}  // namespace test
