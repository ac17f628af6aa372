#pragma once
// A stencil shadow of the recording renderer.
#include "Tarnel3D/3DStencilShadow.h"
#include "support/RecordingScript.h"

namespace test {

class RecordingStencilShadow : public C3DStencilShadow {
 public:
  explicit RecordingStencilShadow(CWorldData* world) : C3DStencilShadow(world) {}
  ~RecordingStencilShadow() override { Record("Shadow.Delete"); }

  TResult Create(uint32_t, uint32_t) override {
    Record("Shadow.Create");
    return Script().shadowCreate;
  }
  TResult Release() override {
    Record("Shadow.Release");
    return RESULT_OK;
  }
};

}  // namespace test
