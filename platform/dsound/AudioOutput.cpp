/*
 * Opens an SDL audio device whose thread calls Pull, which has the mixer fill SDL's buffer
 * directly. The mixer is passed as a raw pointer and must outlive the device, until Close has
 * returned.
 */
#include "platform/dsound/AudioOutput.h"

#include <SDL.h>

#include <cstring>

#include "platform/dsound/DSoundTypes.h"
#include "platform/dsound/Mixer.h"

namespace platform::dsound {
namespace {

// 512 frames (11.6 ms) per pull: the play cursor, which video playback follows, moves in steps
// of that size.
constexpr Uint16 kPullFrames = 512;
constexpr int kBytesPerFrame = kOutputChannels * sizeof(int16_t);

void Pull(void* mixer, Uint8* stream, int length) {
  const int frames = length / kBytesPerFrame;
  static_cast<Mixer*>(mixer)->Mix(static_cast<uint32_t>(frames),
                                  reinterpret_cast<int16_t*>(stream));
  // Bytes left over after the last whole frame are silenced.
  std::memset(stream + frames * kBytesPerFrame, 0, static_cast<size_t>(length % kBytesPerFrame));
}

}  // namespace

bool AudioOutput::Open(Mixer* mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kOutputRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kOutputChannels;
  wanted.samples = kPullFrames;
  wanted.callback = Pull;
  wanted.userdata = mixer;
  SDL_AudioSpec obtained;
  // Allowing no changes makes SDL convert for the hardware, so Pull gets the wanted format.
  m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (m_device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens devices paused; the callback starts here.
  SDL_PauseAudioDevice(m_device, 0);
  return true;
}

void AudioOutput::Close() {
  // Makes a repeated Close, or one without Open, do nothing.
  if (m_device == 0) return;
  SDL_CloseAudioDevice(m_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_device = 0;
}

}  // namespace platform::dsound
