#pragma once
// An index object of the recording renderer.
#include "Tarnel3D/3DObjectIndex.h"
#include "support/RecordingScript.h"

namespace test {

class RecordingObjectIndex : public C3DObjectIndex {
 public:
  explicit RecordingObjectIndex(CWorldData* world) : C3DObjectIndex(world) {}
  ~RecordingObjectIndex() override { Record("Index.Delete"); }

  TResult Init() override {
    Record("Index.Init");
    return Script().indexInit;
  }
  TResult Release() override {
    Record("Index.Release");
    return RESULT_OK;
  }
  TResult RestoreDeviceObjects(uint32_t) override {
    Record("Index.RestoreDevice");
    return Script().restoreDevice;
  }
  TResult ReleaseDeviceObjects(uint32_t) override {
    Record("Index.ReleaseDevice");
    return Script().releaseDevice;
  }
};

}  // namespace test
