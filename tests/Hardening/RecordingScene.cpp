/*
 * Sets up and takes down a world for the tests. The constructor registers the renderer, loads the
 * world on it and then attaches the audio engine; a failed step returns with ok still false, so
 * users check ok first.
 */
#include "RecordingScene.h"

#include "Tarnel3D/3DViewport.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"

namespace test {

RecordingScene::RecordingScene() {
  ResetScript();
  Script().texturesDecode = true;  // the loads decode for real, with their allocations
  CWorldData& data = Data();
  if (RegisterRecordingRenderer(&data.modules) == nullptr ||
      Failed(ValidPlatform(kRecordingRendererId, 0, 0, 1, &data.modules))) {
    return;
  }
  static int window;
  if (Failed(world.Load(reinterpret_cast<platform::HWND>(&window), 1024, 768, 32, 0, 1, 1, kOrientationUpright, u"data",
                        kWorldSizeFromVirtual, kWorldSizeFromVirtual))) {
    return;
  }
  audio = new RecordingAudioEngine(&data);
  world.m_pAudioEngine = audio;
  data.timeFactor = 1.0;
  ok = audio != nullptr;
}

RecordingScene::~RecordingScene() {
  // Detached first, so the world's release does not meet the audio engine deleted here.
  world.m_pAudioEngine = nullptr;
  if (audio != nullptr) audio->Release();
  delete audio;
  world.Release();
  ResetScript();
}

}  // namespace test
