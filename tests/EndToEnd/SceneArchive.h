#pragma once
// The end-to-end run's data: one archive built with the archive builder holding the charset font
// (baked from Noto CJK for the texts of every language shown) with its pages, the particle
// textures and the sound list; the sound and the music as loose WAVE files beside it; and the
// game settings that point at them.
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// The sound's length at its 22,050 Hz: a quarter of a second.
constexpr uint32_t kSoundFrames = 5512;

struct SceneText {
  int32_t language;  // row of the language table
  std::u16string text;
};

struct SceneData {
  std::string archivePath;
  std::string settings;           // the game store's text
  std::vector<char16_t> symbols;  // the symbol table the texts are coded with
};

// False, with a reason, when the font is missing or a file cannot be made.
bool BuildSceneData(const std::string& folder, const std::vector<SceneText>& texts, SceneData* data,
                    std::string* error);

}  // namespace test
