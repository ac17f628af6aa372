/*
 * Plays the part of a streaming sound with plain fields in place of a device. MakeFromRaw sets the
 * channel count that UpdateAudioFromRaw insists on before it appends samples, and Advance adds the
 * time that GetElapsedMs hands out. The methods that log do so before they do anything else, so a
 * load or make that the script fails is in the log too.
 */
#include "support/FakeStreamingSound.h"

#include "support/RecordingScript.h"
#include "support/Text16.h"
#include "TarnelUtils/UtilsString.h"

namespace test {

TResult FakeStreamingSound::Play() {
  Record("Sound.Play");
  playing = true;
  ++plays;
  return RESULT_OK;
}

void FakeStreamingSound::Stop() {
  Record("Sound.Stop");
  playing = false;
}

// Reading empties the total: after Advance(30) and Advance(20) the first call gives 50 and the
// next one 0.
int32_t FakeStreamingSound::GetElapsedMs() {
  const int32_t elapsed = pendingMs;
  pendingMs = 0;
  return elapsed;
}

TResult FakeStreamingSound::MakeFromRaw(uint16_t madeChannels, uint32_t rate, uint32_t frameCount, const int16_t*,
                                        const char16_t*) {
  Record("Sound.MakeFromRaw");
  // A scripted failure returns before the fields are set, so the earlier format stays.
  if (Failed(Script().soundMake)) return Script().soundMake;
  channels = madeChannels;
  sampleRate = rate;
  bufferFrames = frameCount;
  return RESULT_OK;
}

TResult FakeStreamingSound::UpdateAudioFromRaw(uint16_t updateChannels, uint32_t, uint32_t frameCount,
                                               const int16_t* samples) {
  if (updateChannels != channels) return RESULT_FAILED;
  // The count is in frames, the storage in samples: 100 frames of 2 channels append 200 values,
  // while updates gets 100.
  streamed.insert(streamed.end(), samples, samples + static_cast<size_t>(frameCount) * channels);
  updates.push_back(frameCount);
  return RESULT_OK;
}

TResult FakeStreamingSound::LoadFromFile(const char16_t* path, uint8_t relative) {
  Record("Sound.LoadFromFile(" + (path != nullptr ? ToUtf8(path) : std::string("null")) + ")");
  // As in the module, the sound is emptied first and keeps the name even when the file fails.
  loaded = false;
  playing = false;
  if (Failed(CAudioObject::LoadFromFile(path, relative))) return RESULT_FAILED;
  if (ToUtf8(GetFileName(path)) == Script().soundMissingFile) return RESULT_FAILED;
  loaded = true;
  return RESULT_OK;
}

TResult FakeStreamingSound::Release() {
  Record("Sound.Release");
  loaded = false;
  playing = false;
  return CAudioObject::Release();
}

}  // namespace test
