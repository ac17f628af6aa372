#pragma once
// The test managed world over the recording renderer and, unless told otherwise, the recording
// audio module, with the data folder "data/" cut from resource names.
#include <string>

#include "ManagedWorldFixture.h"
#include "support/RecordingAudioEngine.h"
#include "support/FakeStreamingSound.h"

namespace test {

class AudioWorldFixture : public ManagedWorldFixture {
 protected:
  TResult LoadAudioWorld(bool withAudio = true, const char16_t* dataFolder = u"data/") {
    CWorldData& data = Data();
    if (RegisterRecordingRenderer(&data.modules) == nullptr) return RESULT_OUT_OF_MEMORY;
    if (withAudio && RegisterRecordingAudio(&data.modules) == nullptr) return RESULT_OUT_OF_MEMORY;
    if (Failed(ValidPlatform(kRecordingRendererId, withAudio ? kRecordingAudioId : 0, 0, 0, &data.modules))) {
      return RESULT_FAILED;
    }
    const int32_t length = static_cast<int32_t>(std::u16string(dataFolder).size());
    if (Failed(world.SetPaths(kSourceSelectorNone, u"Title", u"App", dataFolder, length))) return RESULT_FAILED;
    const TResult result = world.Load(FakeWindow(), 1024, 768, 32, 0, 1, 1, kOrientationUpright, dataFolder, 1024, 768);
    TakeCalls();
    return result;
  }
};

// The recording module makes only fake sounds.
inline FakeStreamingSound* Fake(CAudioObject* sound) { return static_cast<FakeStreamingSound*>(sound); }

}  // namespace test
