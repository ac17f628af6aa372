#pragma once
// The audio sources. audio/sounds.def: "sound NAME" statements, each followed by the "voice"
// statements mixed into it; the order of the sounds is the sound list's. audio/music.def:
// "music NAME" statements with the generator's settings. Names are file names without the
// extension (letters, digits, "_").
#include <string>
#include <vector>

#include "common/MusicGenerator.h"
#include "common/Synth.h"
#include "mkdata/Statements.h"

namespace mkdata {

struct SoundRecipe {
  std::string name;
  Origin origin;
  std::vector<toolcommon::Voice> voices;
};

struct MusicTrack {
  std::string name;
  Origin origin;
  toolcommon::MusicRecipe recipe;
};

std::vector<SoundRecipe> ParseSounds(const SourceFile& file, Diagnostics* diagnostics);
std::vector<MusicTrack> ParseMusic(const SourceFile& file, Diagnostics* diagnostics);

// Letters, digits and "_", 1 to 64 of them.
bool IsPlainName(const std::string& name);

}  // namespace mkdata
