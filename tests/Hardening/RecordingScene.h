#pragma once
// A world on the recording renderer, loaded as the program loads it, whose textures decode what
// they load, with the recording audio module for the videos' sound; released with the scene.
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DWorldData.h"
#include "support/FakeClock.h"
#include "support/RecordingAudioEngine.h"
#include "support/RecordingCapture.h"
#include "support/TestWorld.h"

namespace test {

class RecordingScene {
 public:
  RecordingScene();
  ~RecordingScene();
  RecordingScene(const RecordingScene&) = delete;
  RecordingScene& operator=(const RecordingScene&) = delete;

  CWorldData& Data() { return *world.GetWorldData(); }
  C3DEngine* Engine() { return world.m_p3DEngine; }

  FakeClock clock;
  RecordingCapture capture;
  TestWorld world;
  RecordingAudioEngine* audio = nullptr;
  bool ok = false;
};

}  // namespace test
