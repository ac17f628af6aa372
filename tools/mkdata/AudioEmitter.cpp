/*
 * Renders the sound recipes to mono wave files and the music recipes to stereo ones and hands them
 * to the output. On the way it gathers the sound file names in recipe order, from which the sound
 * list entry is built. If the list cannot be built the error is reported and the entry left out,
 * but the music is still written.
 */
#include "Pelago/DataFileNames.h"
#include "common/NamePattern.h"
#include "common/WaveWriter.h"
#include "mkdata/Emitters.h"
#include "textwrite/TextWriter.h"

namespace mkdata {
namespace {

// Sounds mono, music stereo, both at the rate the sample set is made for.
constexpr uint32_t kSampleRate = 22050;

// Widens byte by byte, which gives the right text only for ASCII.
std::u16string Units(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

void EmitAudio(const SampleSources& sources, DataOutput* output, Diagnostics* diagnostics) {
  std::vector<std::u16string> list;
  for (const SoundRecipe& sound : sources.sounds) {
    std::vector<float> samples;
    for (const toolcommon::Voice& voice : sound.voices) toolcommon::AddVoice(voice, kSampleRate, false, &samples);
    const std::string name = toolcommon::NameOf(pelago::names::kSoundFile, {sound.name});
    output->AddFile(name, toolcommon::PcmWave16(1, kSampleRate, samples), sound.origin, diagnostics);
    list.push_back(Units(name));
  }
  std::string bytes, error;
  // The list has no statement of its own, so its errors point at the first sound, or at the sounds
  // file itself when there is none.
  const Origin origin = sources.sounds.empty() ? Origin{"audio/sounds.def", 0} : sources.sounds.front().origin;
  if (!textwrite::SoundList(list, &bytes, &error)) {
    diagnostics->Error(origin, error);
  } else {
    output->AddEntry(toolcommon::NameOf(pelago::names::kStringsFolder) + toolcommon::NameOf(pelago::names::kSoundListFile), bytes, origin,
                     diagnostics);
  }
  for (const MusicTrack& track : sources.music) {
    output->AddFile(toolcommon::NameOf(pelago::names::kMusicFile, {track.name}),
                    toolcommon::PcmWave16(2, kSampleRate, toolcommon::GenerateMusic(track.recipe, kSampleRate)),
                    track.origin, diagnostics);
  }
}

}  // namespace mkdata
