// The builder's shared pieces where a fault would not show in the built files' structure: the
// music loop and the choice of a face inside a font collection.
#include <gtest/gtest.h>

#include <string>

#include "common/FontFace.h"
#include "common/MusicGenerator.h"
#include "common/Synth.h"

namespace {

constexpr uint32_t kRate = 22050;

// In a looping buffer a voice that runs past the end goes on at the start: the buffer equals
// the voice rendered whole and folded onto the loop's length.
TEST(SampleToolsTest, AVoicePastTheLoopsEndContinuesAtItsStart) {
  toolcommon::Voice voice;
  voice.waveform = toolcommon::Waveform::Triangle;
  voice.start = 0.9f;
  voice.length = 0.2f;
  voice.envelope = {0.01f, 0.05f, 0.5f, 0.05f};
  std::vector<float> looped(kRate, 0.0f), whole;
  toolcommon::AddVoice(voice, kRate, true, &looped);
  toolcommon::AddVoice(voice, kRate, false, &whole);
  ASSERT_GT(whole.size(), size_t{kRate});
  std::vector<float> folded(kRate, 0.0f);
  for (size_t i = 0; i < whole.size(); ++i) folded[i % kRate] += whole[i];
  EXPECT_EQ(looped, folded);
  EXPECT_NE(looped[100], 0.0f);
}

// The generator's loop: exactly its length, the same for the same seed, another for another,
// and its first frame already carries the tails of the last bar's notes (every note starts
// from silence, so only a tail can sound there).
TEST(SampleToolsTest, MusicIsASeededLoopOfItsLength) {
  toolcommon::MusicRecipe recipe;
  recipe.seconds = 8.0f;
  recipe.seed = 5;
  const std::vector<float> music = toolcommon::GenerateMusic(recipe, kRate);
  ASSERT_EQ(music.size(), 2u * 8u * kRate);
  EXPECT_EQ(toolcommon::GenerateMusic(recipe, kRate), music);
  EXPECT_NE(music[0], 0.0f);
  EXPECT_NE(music[1], 0.0f);
  recipe.seed = 6;
  EXPECT_NE(toolcommon::GenerateMusic(recipe, kRate), music);
}

TEST(SampleToolsTest, FontFaceIsChosenByFamilyInsideACollection) {
  std::string error;
  toolcommon::FontFace japanese, korean, missing;
  ASSERT_TRUE(japanese.Open(SAMPLE_CHARSET_FONT, "Noto Sans CJK JP", &error)) << error;
  ASSERT_TRUE(korean.Open(SAMPLE_CHARSET_FONT, "Noto Sans CJK KR", &error)) << error;
  EXPECT_NE(japanese.Index(), korean.Index());
  EXPECT_TRUE(japanese.HasGlyph(U'\u898B'));
  EXPECT_TRUE(japanese.HasGlyph(U'\u0416'));
  EXPECT_FALSE(japanese.HasGlyph(U'\u0915'));  // Devanagari is not in the face
  EXPECT_FALSE(missing.Open(SAMPLE_CHARSET_FONT, "Noto Sans Nowhere", &error));
  EXPECT_NE(error.find("Noto Sans Nowhere"), std::string::npos);
}

}  // namespace
