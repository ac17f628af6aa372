// The built harbour and library read back by the hidden-object scene: the stages' modes, links,
// lists and quiz, the tail's list records and masks as their sources give them, and every cut of
// the library's file refused.
#include <gtest/gtest.h>

#include <string>

#include "Pelago/ParamActionList.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "SampleArchiveFixture.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "mkdata/Resolver.h"

namespace {

using sample_test::FileOf;
using sample_test::NamesOf;

// SetUp runs the base's set-up first and then resolves the same sources_, so the tests can look up
// the string and element indices they expect with Text and Element instead of fixing them as
// numbers.
class SampleScenesTest : public sample_test::SampleArchiveTest {
 protected:
  void SetUp() override {
    SampleArchiveTest::SetUp();
    mkdata::Diagnostics diagnostics;
    ASSERT_TRUE(resolver_.Resolve(sources_, &diagnostics)) << diagnostics.Report();
  }
  // The result is a reference, so an unknown name still has to return something: the failure is
  // recorded, which does not stop the test, and the first screen stands in. That needs at least
  // one screen in sources_.
  const mkdata::ScreenSource& Named(const std::string& name) {
    for (const mkdata::ScreenSource& screen : sources_.screens) {
      if (screen.name == name) return screen;
    }
    ADD_FAILURE() << "no screen " << name;
    return sources_.screens.front();
  }
  // The description's bytes after the raw header, as the world hands them to the scene.
  std::string Description(const std::string& name) {
    const mkdata::ScreenSource& source = Named(name);
    CUtilsStream* stream =
        world.OpenRawFile(FileOf(NamesOf(source.kind).description, source).c_str(), 324, "Sample", kRawOpenAny);
    EXPECT_NE(stream, nullptr);
    std::string bytes;
    // Reads one byte at a time until a read gives nothing, so the length need not be known
    // beforehand. The null test comes first, so a stream that failed to open yields an empty
    // string.
    for (char byte; stream != nullptr && stream->Read(&byte, 1, 1);) bytes += byte;
    if (stream != nullptr) {
      stream->Close();
      delete stream;
    }
    return bytes;
  }
  // The caller owns the scene, so one scene can be read into again and again, as the test of the
  // cuts does.
  TResult Read(CScreenLayeredLevelVossik* scene, const std::string& bytes) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    const TResult result = scene->ReadReleaseData(&stream);
    stream.Close();
    return result;
  }
  // The diagnostics are dropped, so an id that does not resolve shows only in the calling test's
  // comparison.
  int32_t Text(const std::string& id) {
    mkdata::Diagnostics ignored;
    return resolver_.StringIndex(id, {}, &ignored);
  }
  // The index is made unsigned because the tests compare it with the scene's element numbers and
  // subscript its per-element arrays with it. The name has to exist in that level.
  uint32_t Element(const std::string& level, const std::string& name) {
    return static_cast<uint32_t>(Named(level).ElementIndex(name));
  }

  mkdata::Resolver resolver_;
};

TEST_F(SampleScenesTest, TheHarbourReadsBackAsItsSource) {
  CScreenLayeredLevelVossik scene(&Data(), 0);
  // Asserted, not expected: after a failed read SceneAt(0) is null, and the next line dereferences
  // it.
  ASSERT_EQ(Read(&scene, Description("harbour")), RESULT_OK);
  const VossikStage& stage = *scene.SceneAt(0);
  EXPECT_EQ(stage.firstMode, 1);
  EXPECT_EQ(stage.shownMaximum, 5u);
  // Modes name their successor by number: the stage starts in mode 1, which leads to 2, and 2
  // leads to 6.
  EXPECT_EQ(stage.modes[1].links.nextMode, 2);
  EXPECT_EQ(stage.modes[1].objective.text, 0);  // from the profile block
  ASSERT_EQ(stage.modes[2].elementCount, 3);
  EXPECT_EQ(stage.modes[2].elements[0], Element("harbour", "pearl"));
  EXPECT_EQ(stage.modes[2].links.nextMode, 6);
  EXPECT_EQ(stage.negativeList->Count(), 1);
  EXPECT_EQ(stage.negativeList->Target(0), Element("harbour", "bottle"));
  EXPECT_EQ(stage.negativeOutcome.nextMode, 14);
  EXPECT_EQ(stage.marker[Element("harbour", "gull")], 1);
  const DependentsRecord& rope = stage.dependents[Element("harbour", "rope")];
  ASSERT_EQ(rope.count, 1);
  EXPECT_EQ(rope.elements[0], Element("harbour", "net"));
  // The harbour has no quiz, so -1 stands where the library's second stage holds a string index.
  EXPECT_EQ(stage.question, -1);
  EXPECT_NE(stage.foundSounds[1], 0xFFFF);
  EXPECT_EQ(scene.m_Parallax, 0);
  EXPECT_EQ(scene.m_SilhouetteCount, 0);
  EXPECT_EQ(scene.m_pListRecords[Element("harbour", "anchor")].width, 64.0f);
}

TEST_F(SampleScenesTest, TheLibraryReadsBackWithItsQuizAndMasks) {
  CScreenLayeredLevelVossik scene(&Data(), 1);
  ASSERT_EQ(Read(&scene, Description("library")), RESULT_OK);
  const VossikStage& search = *scene.SceneAt(0);
  EXPECT_EQ(search.firstMode, 0);
  EXPECT_EQ(search.pickCount, 4u);
  EXPECT_EQ(search.modes[0].randomSubset, 1);
  EXPECT_EQ(search.modes[0].extraSeconds, 45);
  // Mode 0 of the first stage links to stage 1, the dark one checked below, which starts in mode
  // 3.
  EXPECT_EQ(search.modes[0].links.stageLink, 1);
  EXPECT_EQ(search.interfaceList->Count(), 1);
  const VossikStage& dark = *scene.SceneAt(1);
  EXPECT_EQ(dark.firstMode, 3);
  EXPECT_EQ(dark.modes[3].flashlight, 1);
  EXPECT_EQ(dark.modes[3].links.nextMode, 7);
  EXPECT_EQ(dark.question, Text("library.quiz"));
  EXPECT_EQ(dark.answers[0].text, Text("name.compass"));
  EXPECT_EQ(dark.answers[0].correct, 1);
  // The expected link is the number of levels, one past the last level's index, so it names none
  // of the resolved levels.
  EXPECT_EQ(dark.answers[0].branches[kBranchRight].levelLink, static_cast<int32_t>(resolver_.Levels().size()));
  EXPECT_EQ(dark.answers[1].correct, 0);
  EXPECT_EQ(dark.answers[1].branches[kBranchWrong].text, Text("library.wrong"));
  EXPECT_EQ(dark.answers[1].branches[kBranchWrong].levelLink, -1);
  EXPECT_EQ(dark.answers[3].text, -1);
  EXPECT_EQ(scene.m_Parallax, 1);
  ASSERT_EQ(scene.m_SilhouetteCount, 3);
  EXPECT_EQ(scene.m_pSilhouettes[0].wordCount, 0u);
  // A mask holds one bit for each pixel in 32-bit words: 512 x 256 pixels make 4096 words, or
  // 16384 bytes.
  EXPECT_EQ(scene.m_pSilhouettes[1].wordCount, 512u * 256u / 32u);
  EXPECT_EQ(scene.m_pSilhouettes[2].wordCount, 256u * 512u / 32u);
  // The plant's pot is opaque somewhere, and not everywhere.
  uint32_t any = 0, all = 0xFFFFFFFF;
  // OR-ing the words leaves any at zero only if no bit is set; AND-ing them leaves all at full
  // ones only if every bit is.
  for (uint32_t w = 0; w < scene.m_pSilhouettes[2].wordCount; ++w) {
    any |= scene.m_pSilhouettes[2].words[w];
    all &= scene.m_pSilhouettes[2].words[w];
  }
  EXPECT_NE(any, 0u);
  EXPECT_NE(all, 0xFFFFFFFFu);
}

TEST_F(SampleScenesTest, EveryCutOfTheLibrarysFileFailsCleanly) {
  const std::string bytes = Description("library");
  CScreenLayeredLevelVossik scene(&Data(), 1);
  // Every cut through the descriptions and the start of the masks, then one in every few hundred.
  const size_t masksAt = bytes.size() - (512 * 256 / 8) - (256 * 512 / 8) - 8;
  // The two masks take 16384 bytes each, so the step is one byte up to 64 bytes past masksAt and
  // 331 from there. The full length is left out, so each cut lacks at least one byte.
  for (size_t length = 0; length < bytes.size(); length += length < masksAt + 64 ? 1 : 331) {
    ASSERT_EQ(Read(&scene, bytes.substr(0, length)), RESULT_FAILED) << length;
    ASSERT_EQ(scene.SceneAt(0), nullptr) << length;
    // A failed read must leave neither stages nor masks behind, or the next pass would read over
    // half-filled data.
    ASSERT_EQ(scene.m_pSilhouettes, nullptr) << length;
  }
  // The same scene that refused each cut now takes the whole file, so a failure must leave it fit
  // for another read.
  EXPECT_EQ(Read(&scene, bytes), RESULT_OK);
}

}  // namespace
