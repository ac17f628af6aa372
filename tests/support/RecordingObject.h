#pragma once
// A mesh object of the recording renderer.
#include "Tarnel3D/3DObject.h"
#include "support/RecordingScript.h"

namespace test {

class RecordingObject : public C3DObject {
 public:
  explicit RecordingObject(CWorldData* world) : C3DObject(world) {}
  ~RecordingObject() override { Record("Object.Delete"); }

  TResult Init() override {
    Record("Object.Init");
    return Script().objectInit;
  }
  TResult Release() override {
    Record("Object.Release");
    return RESULT_OK;
  }
  TResult RestoreDeviceObjects(uint32_t) override {
    Record("Object.RestoreDevice");
    return Script().restoreDevice;
  }
  TResult ReleaseDeviceObjects(uint32_t) override {
    Record("Object.ReleaseDevice");
    return Script().releaseDevice;
  }

  // The groups stay the test's.
  void SetGroups(DrawGroup* groups, uint32_t count) {
    m_pGroups = groups;
    m_groupCount = count;
  }
};

}  // namespace test
