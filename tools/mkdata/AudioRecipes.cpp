/*
 * Parses the sound and music sources into recipes, checking names and ranges but producing no
 * samples. Both parsers walk the statements in order and collect the names already used in a set
 * of their own, so a sound and a music track may share a name. A voice belongs to the latest
 * sound, which makes statement order significant. Faulty statements are reported and parsing
 * continues, so the returned lists are fit for use only if the diagnostics hold no errors.
 */
#include "mkdata/AudioRecipes.h"

#include <cctype>
#include <set>

namespace mkdata {
namespace {

// The statement's one word, its name: an error when it is missing, malformed or taken.
bool ReadName(const Statement& statement, std::set<std::string>* taken, Diagnostics* diagnostics, std::string* name) {
  // On this failure the name is left untouched, so the caller's recipe keeps its empty name and
  // nothing is entered in the set.
  if (statement.words.size() != 1 || !IsPlainName(statement.words[0])) {
    diagnostics->Error(statement.origin, statement.keyword + " needs one name of letters, digits and _");
    return false;
  }
  *name = statement.words[0];
  // insert tells whether the name was new, so one call both checks and records it. A repeated name
  // is still stored in the recipe, although the result is false.
  if (!taken->insert(*name).second) {
    diagnostics->Error(statement.origin, statement.keyword + " " + *name + " is defined twice");
    return false;
  }
  return true;
}

bool ReadWaveform(const std::string& text, toolcommon::Waveform* waveform) {
  static const std::pair<const char*, toolcommon::Waveform> kNames[] = {{"sine", toolcommon::Waveform::Sine},
                                                                         {"square", toolcommon::Waveform::Square},
                                                                         {"triangle", toolcommon::Waveform::Triangle},
                                                                         {"noise", toolcommon::Waveform::Noise}};
  for (const auto& [name, value] : kNames) {
    if (text == name) {
      *waveform = value;
      return true;
    }
  }
  return false;
}

// Builds a voice from its fields, using a default for those left out. An unknown wave is reported
// and the voice keeps the waveform it was constructed with.
toolcommon::Voice ReadVoice(const Statement& statement, Diagnostics* diagnostics) {
  FieldReader fields(statement, diagnostics);
  toolcommon::Voice voice;
  const std::string wave = fields.Text("wave", "sine");
  if (!ReadWaveform(wave, &voice.waveform)) {
    diagnostics->Error(statement.origin, "voice wave must be sine, square, triangle or noise, not " + wave);
  }
  voice.startHz = static_cast<float>(fields.Number("from", 440.0, 20.0, 11000.0));
  // The default is the start frequency just read, so this must come after "from": with from=880
  // and no "to", the voice stays at 880.
  voice.endHz = static_cast<float>(fields.Number("to", voice.startHz, 20.0, 11000.0));
  voice.start = static_cast<float>(fields.Number("start", 0.0, 0.0, 10.0));
  voice.length = static_cast<float>(fields.Number("length", 0.1, 0.0, 10.0));
  voice.volume = static_cast<float>(fields.Number("volume", 0.5, 0.0, 1.0));
  // Attack and decay have a lower limit above zero, while release may be exactly 0.
  voice.envelope.attack = static_cast<float>(fields.Number("attack", 0.005, 0.0001, 10.0));
  voice.envelope.decay = static_cast<float>(fields.Number("decay", 0.05, 0.0001, 10.0));
  voice.envelope.sustain = static_cast<float>(fields.Number("sustain", 0.0, 0.0, 1.0));
  voice.envelope.release = static_cast<float>(fields.Number("release", 0.05, 0.0, 10.0));
  voice.lowpassHz = static_cast<float>(fields.Number("lowpass", 0.0, 0.0, 11000.0));
  // The range starts at 1 and ends at the largest 32-bit int, so the conversion to unsigned never
  // changes the value.
  voice.seed = static_cast<uint32_t>(fields.Integer("seed", 1, 1, 2147483647));
  fields.Finish();
  return voice;
}

}  // namespace

bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    // The cast is required: char may be signed, and isalnum is undefined for negative values other
    // than EOF, which bytes of UTF-8 text above 0x7F would become.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::vector<SoundRecipe> ParseSounds(const SourceFile& file, Diagnostics* diagnostics) {
  std::vector<SoundRecipe> sounds;
  std::set<std::string> taken;
  for (const Statement& statement : ParseStatements(file, diagnostics)) {
    if (statement.keyword == "sound") {
      SoundRecipe sound{"", statement.origin, {}};
      // The result is ignored on purpose of the flow: a badly named sound is still added, so the
      // voices after it join it and not the sound before.
      ReadName(statement, &taken, diagnostics, &sound.name);
      FieldReader(statement, diagnostics).Finish();
      sounds.push_back(std::move(sound));
    } else if (statement.keyword == "voice") {
      if (sounds.empty()) {
        diagnostics->Error(statement.origin, "a voice before the first sound");
        continue;
      }
      sounds.back().voices.push_back(ReadVoice(statement, diagnostics));
    } else {
      diagnostics->Error(statement.origin, "unknown statement " + statement.keyword + " (sound or voice)");
    }
  }
  // This has to wait for the end of the file, since a sound's voices come in later statements.
  for (const SoundRecipe& sound : sounds) {
    if (sound.voices.empty()) diagnostics->Error(sound.origin, "sound " + sound.name + " has no voice");
  }
  return sounds;
}

std::vector<MusicTrack> ParseMusic(const SourceFile& file, Diagnostics* diagnostics) {
  std::vector<MusicTrack> tracks;
  std::set<std::string> taken;
  for (const Statement& statement : ParseStatements(file, diagnostics)) {
    if (statement.keyword != "music") {
      diagnostics->Error(statement.origin, "unknown statement " + statement.keyword + " (music)");
      continue;
    }
    MusicTrack track{"", statement.origin, {}};
    ReadName(statement, &taken, diagnostics, &track.name);
    FieldReader fields(statement, diagnostics);
    track.recipe.seed = static_cast<uint32_t>(fields.Integer("seed", 1, 1, 2147483647));
    track.recipe.seconds = static_cast<float>(fields.Number("seconds", 16.0, 1.0, 120.0));
    track.recipe.beatsPerMinute = static_cast<float>(fields.Number("bpm", 96.0, 30.0, 240.0));
    track.recipe.rootNote = fields.Integer("root", 57, 24, 96);
    track.recipe.chords = fields.Integers("chords", {0, 5});
    track.recipe.volume = static_cast<float>(fields.Number("volume", 0.5, 0.0, 1.0));
    // The list is read without limits, so its values are checked here. Two octaves are 24
    // semitones either way: -24 and 24 pass, 25 is an error.
    for (int chord : track.recipe.chords) {
      if (chord < -24 || chord > 24) diagnostics->Error(statement.origin, "music chords lie within two octaves");
    }
    fields.Finish();
    tracks.push_back(std::move(track));
  }
  return tracks;
}

}  // namespace mkdata
