#pragma once
// Every source of the sample data set, parsed: the model the resolver, the validator and the
// emitters work on.
#include <string>
#include <vector>

#include "mkdata/ArtRecipes.h"
#include "mkdata/AudioRecipes.h"
#include "mkdata/CharsetDefinition.h"
#include "mkdata/GameDefinition.h"
#include "mkdata/ParameterFile.h"
#include "mkdata/PlainTextSource.h"
#include "mkdata/ScreenSource.h"
#include "mkdata/StringsSource.h"

namespace mkdata {

struct SampleSources {
  ParameterFile engineParams;    // params/engine.ini (compiled into the program)
  ParameterFile gameParams;      // params/game.ini (compiled into the program)
  ParameterFile externalParams;  // params/external.ini (an archive entry)
  ParameterFile moreGamesParams;  // params/moregames.ini (the archive entry of the more-games list)
  std::vector<PlainTextSource> texts;  // texts/*.txt, by file name
  std::vector<LanguageStrings> languages;  // English first, then the language table's order
  std::vector<SoundRecipe> sounds;         // in sound list order
  std::vector<MusicTrack> music;
  GameDefinition game;
  CharsetDefinition charset;
  std::vector<ScreenSource> screens;      // screens/*.scn, by file name
  std::vector<PictureRecipe> pictures;    // art/*.art, by file name, then in file order
};

// A language table code ("en", "jp", ...) in 8 bits.
std::string Code8(const char16_t* code);

// Reads and parses every source under root. Every problem is recorded; false when any was.
bool LoadSampleSources(const std::string& root, SampleSources* sources, Diagnostics* diagnostics);

}  // namespace mkdata
