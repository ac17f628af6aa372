// The Ogg video reader: a video is loaded from the input and played to its end (or 200 frames),
// with sound when it has some, against a renderer and an audio module that keep nothing.
#include <cstddef>
#include <cstdint>

#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DVideo.h"
#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/AudioEngine.h"

namespace {

// A texture that accepts whatever pictures it is given.
class PictureSink : public C3DTexture {
 public:
  explicit PictureSink(CWorldData* world) : C3DTexture(world) {}
  // Answering RESULT_OK without looking at the pixels lets the video go on as if its picture had
  // been uploaded.
  TResult UpdateFromRaw(uint16_t, uint16_t, uint8_t, const uint8_t*) override { return RESULT_OK; }
};

// Textures are the one resource this renderer really makes; objects, index objects, shaders and
// stencil shadows come back as nullptr, and the state setters just report success.
class SinkRenderer : public C3DEngine {
 public:
  explicit SinkRenderer(CWorldData* world) : C3DEngine(world) {}
  TResult LightingSet(int32_t) override { return RESULT_OK; }
  TResult PointSpriteInit() override { return RESULT_OK; }
  TResult FogingInit() override { return RESULT_OK; }
  TResult SetDepthFunc(uint32_t) override { return RESULT_OK; }
  TResult SetAlphaFunc(uint32_t, uint32_t) override { return RESULT_OK; }
  TResult SetColorWriteMask(uint8_t, uint8_t, uint8_t, uint8_t) override { return RESULT_OK; }
  C3DObject* CreateObject(uint32_t, uint32_t) override { return nullptr; }
  C3DObjectIndex* CreateObjectIndex(uint32_t, uint32_t) override { return nullptr; }
  // The new texture is handed to the base engine through AddTexture, which is what lets
  // DeleteTexture below pass it back to the base by pointer.
  C3DTexture* CreateTexture(uint32_t flags, uint32_t key) override {
    C3DTexture* texture = new PictureSink(m_pWorld);
    return Succeeded(AddTexture(texture, flags, key)) ? texture : nullptr;
  }
  // The base engine decides first. The texture is released and freed here after the base reports
  // success; on a failure it stays alive and the caller gets the base's result.
  TResult DeleteTexture(C3DTexture* texture, uint32_t force) override {
    const TResult result = C3DEngine::DeleteTexture(texture, force);
    if (Succeeded(result)) {
      texture->Release();
      delete texture;
    }
    return result;
  }
  C3DShader* CreateShader(uint32_t, uint32_t) override { return nullptr; }
  C3DStencilShadow* CreateStencilShadow(uint32_t, uint32_t) override { return nullptr; }
  TResult CheckStencilSupport() override { return RESULT_OK; }
};

// A sound whose device plays 100 ms between two frames.
class SoundSink : public CAudioObject {
 public:
  explicit SoundSink(CWorldData* world) : CAudioObject(world) {}
  TResult Play() override {
    m_playing = true;
    return RESULT_OK;
  }
  void Stop() override { m_playing = false; }
  void Pause() override { m_playing = false; }
  bool IsPlaying() override { return m_playing; }
  // A fixed answer, whether or not the sound is playing, so the clock the video sees does not
  // depend on the machine's speed and an input replays the same way.
  int32_t GetElapsedMs() override { return 100; }
  // The video only plays, stops and streams: the rest of a sound is inert here.
  float GetFrequencyRatio() override { return 1.0f; }
  void SetFrequencyRatio(float) override {}
  float GetPan() override { return 0.0f; }
  void SetPan(float) override {}
  float GetVolume() override { return 1.0f; }
  void SetVolume(float) override {}
  bool IsLooping() override { return true; }
  void SetLooping(bool) override {}
  void SetPlayPosition(uint32_t) override {}
  int32_t GetPlayPositionMs() override { return 0; }
  void SetPosition3D(float, float, float) override {}
  void SetVelocity3D(float, float, float) override {}
  TResult MakeFromRaw(uint16_t, uint32_t, uint32_t, const int16_t*, const char16_t*) override { return RESULT_OK; }
  TResult UpdateAudioFromRaw(uint16_t, uint32_t, uint32_t, const int16_t*) override { return RESULT_OK; }

 private:
  bool m_playing = false;
};

// Keeps no list of its sounds: CreateAudioObject hands out a new SoundSink and DeleteAudioObject
// frees it at once.
class SinkAudio : public CAudioEngine {
 public:
  explicit SinkAudio(CWorldData* world) : CAudioEngine(world) {}
  CAudioObject* CreateAudioObject(uint32_t, uint32_t) override { return new SoundSink(m_pWorld); }
  TResult DeleteAudioObject(CAudioObject* sound) override {
    delete sound;
    return RESULT_OK;
  }
};

}  // namespace

// The world and its two modules are shared by all inputs, while the video is made and deleted
// within one call, so no video should outlive its input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call and kept for the life of the process. Both modules must be in place
  // before a video is created from them.
  static CWorld* world = [] {
    auto* made = new CWorld();
    made->m_p3DEngine = new SinkRenderer(made->GetWorldData());
    made->m_pAudioEngine = new SinkAudio(made->GetWorldData());
    return made;
  }();
  CWorldData* record = world->GetWorldData();
  record->timeFactor = 5.0;
  // The first byte chooses looping.
  C3DVideo* video = world->m_p3DEngine->CreateVideo(0, size > 0 ? data[0] & kVideoLoop : 0);
  if (video == nullptr) return 0;
  // The whole input is the video file, its first byte included, so that byte serves both as the
  // loop choice and as the start of the data.
  if (Succeeded(video->LoadFromAddress(data, static_cast<uint32_t>(size), nullptr))) {
    // The cap of 200 frames ends the run for a looping video, which may not report that it is
    // finished.
    for (int frame = 0; frame < 200 && !video->IsFinished(); ++frame) video->Update();
  }
  // Reached after a refused load too, so the video is given back to the renderer on both paths.
  world->m_p3DEngine->DeleteVideo(video);
  return 0;
}
