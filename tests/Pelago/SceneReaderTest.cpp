// The hidden-object scene's description and profile block: what is read back, the refused
// numbers and indices, truncations, and the block saved, loaded and saved again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LevelFixture.h"
#include "Pelago/ParamActionList.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "SceneDescription.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace {

using test::FileScene;

// Three elements, two stages; stage 0 carries lists, links, dependents, a quiz and a mask.
FileScene RichScene() {
  // The tests below count on these sizes: with three elements and two stages, the highest valid
  // element index is 2 and the highest stage link is 1. Stage 1 keeps the defaults, so it shows
  // what a plain stage reads back as.
  FileScene scene;
  scene.level.elements = {test::SceneElement(1, 100), {1}, {2}};
  scene.level.stages = {test::FileStage{}, test::FileStage{}};
  scene.stages = {test::FileSceneStage{}, test::FileSceneStage{}};
  test::FileSceneStage& s = scene.stages[0];
  s.shownMaximum = 3;
  s.pickCount = 2;
  s.firstMode = 0;
  s.negativeList = {2};
  s.negativeOutcome = {1, -1, 14};
  s.negativeText = {77, 1, 5, 0};
  s.modes[0].burstEffect = 4;
  s.modes[0].foundEffect = 3;
  s.modes[0].extraSeconds = 45;
  s.modes[0].randomSubset = 1;
  s.modes[0].links = {-1, -1, 1};
  s.modes[0].unlockPanels = {0};
  s.modes[1].elements = {2, 0};
  s.noBurst = {0, 1, 0};
  s.marker = {1, 0, 0};
  s.dependents = {{}, {}, {0, 1}};
  s.ghostSound = 1;
  s.question = 12;
  s.quizLayout = 1;
  // The two answers are built to differ: this one is right and has a list in its right branch,
  // while the next is wrong, leaves its right branch at the defaults and puts its list and stage
  // link in the wrong branch.
  s.answers[0] = {20, 1, {21, {{{0x10002}, {1}, {}, {}, {}, {}}}, -1, 3, 0}, {22, {}, -1, -1, 1}};
  s.answers[1] = {23, 0, {}, {24, {{{}, {}, {2}, {}, {}, {}}}, 1, -1, 0xFFFF}};
  s.foundSounds = {0, 1, 0xFFFF, 0};
  scene.parallax = 1;
  scene.masks = {{}, {0xF0F0F0F0, 0x1}};
  return scene;
}

class SceneReaderTest : public test::LevelFixture {
 protected:
  CScreenLayeredLevelVossik* Scene() {
    // The scene is made on first use and installed as the world's only level. Later calls return
    // the same object, so a test that reads several descriptions reads them all into one scene,
    // and each read has to cope with what the one before it left.
    if (m_pScene == nullptr) {
      m_pScene = new CScreenLayeredLevelVossik(&Data(), 0);
      EXPECT_EQ(m_pScene->Create(), RESULT_OK);
      world.m_ppLevels = static_cast<CScreenLayeredLevelBase**>(MemoryCalloc(1, sizeof(void*), __FILE__, __LINE__));
      world.m_ppLevels[0] = m_pScene;
      world.m_LevelCount = 1;
    }
    return m_pScene;
  }
  TResult ReadScene(const std::string& bytes) { return Read(Scene(), bytes); }
  std::string Saved() {
    // The stream writes into a fixed buffer of 65536 bytes, which is then cut to the position the
    // stream reached. Without the cut the unused zeros would count as part of the block, and
    // offsets taken from its end would be wrong.
    std::string bytes(1 << 16, '\0');
    CUtilsStream_Memory stream(kStreamWrite, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(Scene()->SaveState(&stream), RESULT_OK);
    bytes.resize(static_cast<size_t>(stream.Tell()));
    stream.Close();
    return bytes;
  }
  TResult Load(const std::string& bytes) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    const TResult result = Scene()->LoadState(&stream, 101);
    stream.Close();
    return result;
  }

  CScreenLayeredLevelVossik* m_pScene = nullptr;
};

TEST_F(SceneReaderTest, AStageAndTheTailReadBackAsWritten) {
  // The expected values follow RichScene field by field: the negative outcome {1, -1, 14}, for
  // example, comes back as stage link 1 and next mode 14. Lists left empty in the file are
  // expected as null pointers, not as empty arrays.
  ASSERT_EQ(ReadScene(test::SceneDescription(RichScene())), RESULT_OK);
  CScreenLayeredLevelVossik& scene = *Scene();
  const VossikStage& s = *scene.SceneAt(0);
  EXPECT_EQ(s.shownMaximum, 3u);
  EXPECT_EQ(s.pickCount, 2u);
  EXPECT_EQ(s.firstMode, 0);
  ASSERT_NE(s.negativeList, nullptr);
  EXPECT_EQ(s.negativeList->Count(), 1);
  EXPECT_EQ(s.negativeOutcome.stageLink, 1);
  EXPECT_EQ(s.negativeOutcome.nextMode, 14);
  EXPECT_EQ(s.negativeText.text, 77);
  EXPECT_EQ(s.modes[0].burstEffect, 4);
  EXPECT_EQ(s.modes[0].foundEffect, 3);
  EXPECT_EQ(s.modes[0].extraSeconds, 45);
  EXPECT_EQ(s.modes[0].links.nextMode, 1);
  EXPECT_EQ(s.modes[0].unlockPanels->Count(), 1);
  ASSERT_EQ(s.modes[1].elementCount, 2);
  EXPECT_EQ(s.modes[1].elements[0], 2u);
  EXPECT_EQ(s.modes[0].elements, nullptr);
  EXPECT_EQ(s.noBurst[1], 1);
  EXPECT_EQ(s.marker[0], 1);
  ASSERT_EQ(s.dependents[2].count, 2);
  EXPECT_EQ(s.dependents[2].elements[1], 1u);
  EXPECT_EQ(s.dependents[0].elements, nullptr);
  EXPECT_EQ(s.ghostSound, 1);
  EXPECT_EQ(s.question, 12);
  EXPECT_EQ(s.quizLayout, 1);
  // The right branch of a wrong answer has no lists in the file; the wrong branch always has.
  EXPECT_EQ(s.answers[0].branches[kBranchRight].lists[0]->Count(), 1);
  EXPECT_EQ(s.answers[0].branches[kBranchRight].levelLink, 3);
  EXPECT_EQ(s.answers[1].branches[kBranchRight].lists[0], nullptr);
  EXPECT_EQ(s.answers[1].branches[kBranchWrong].lists[2]->Count(), 1);
  EXPECT_EQ(s.answers[1].branches[kBranchWrong].stageLink, 1);
  EXPECT_EQ(s.foundSounds[1], 1);
  EXPECT_EQ(s.doneSounds[3], 0xFFFF);
  // What the profile gives is zero after the read.
  EXPECT_EQ(s.negativeBurst, 0);
  EXPECT_EQ(s.markerDone[0], 0);
  EXPECT_EQ(s.dependentsCounters[2], 0);
  // Stage 1 was written from the defaults, so this also shows that the reader stood at the right
  // byte after the much longer stage 0.
  EXPECT_EQ(scene.SceneAt(1)->firstMode, 1);
  EXPECT_EQ(scene.m_Parallax, 1);
  ASSERT_EQ(scene.m_SilhouetteCount, 2);
  EXPECT_EQ(scene.m_pSilhouettes[0].words, nullptr);
  ASSERT_EQ(scene.m_pSilhouettes[1].wordCount, 2u);
  EXPECT_EQ(scene.m_pSilhouettes[1].words[0], 0xF0F0F0F0u);
  EXPECT_FLOAT_EQ(scene.m_pListRecords[2].width, 42.0f);
}

TEST_F(SceneReaderTest, EveryTruncationOfTheSceneFailsAndLeavesNoDescription) {
  size_t sceneAt = 0;
  const std::string bytes = test::SceneDescription(RichScene(), &sceneAt);
  // The cuts begin at sceneAt, where the scene's own part starts, and grow by one byte up to one
  // short of the whole. As the same scene takes every read, a failed one must also leave it fit
  // for the next, which the full read at the end confirms.
  for (size_t length = sceneAt; length < bytes.size(); ++length) {
    ASSERT_EQ(ReadScene(bytes.substr(0, length)), RESULT_FAILED) << length;
    EXPECT_EQ(Scene()->SceneAt(0), nullptr) << length;
    EXPECT_EQ(Scene()->m_pListRecords, nullptr) << length;
    EXPECT_EQ(Scene()->m_pSilhouettes, nullptr) << length;
  }
  // The same scene reads once the bytes are whole.
  EXPECT_EQ(ReadScene(bytes), RESULT_OK);
}

TEST_F(SceneReaderTest, HostileModesLinksAndIndicesAreRefused) {
  // Each case spoils one field of a fresh RichScene, mostly with the first value out of range: 2
  // for a stage link, as there are two stages, and 3 for an element, as there are three.
  const struct {
    const char* name;
    std::function<void(FileScene&)> spoil;
  } cases[] = {
      {"first mode 5", [](FileScene& f) { f.stages[0].firstMode = 5; }},
      {"first mode 14", [](FileScene& f) { f.stages[0].firstMode = 14; }},
      {"next mode 4", [](FileScene& f) { f.stages[0].modes[2].links.nextMode = 4; }},
      {"negative next mode -1", [](FileScene& f) { f.stages[0].negativeOutcome.nextMode = -1; }},
      {"mode stage link at the stage count", [](FileScene& f) { f.stages[0].modes[0].links.stageLink = 2; }},
      {"negative stage link -2", [](FileScene& f) { f.stages[0].negativeOutcome.stageLink = -2; }},
      {"answer stage link at the stage count", [](FileScene& f) { f.stages[0].answers[1].wrong.stageLink = 2; }},
      {"element list index at the element count", [](FileScene& f) { f.stages[0].modes[1].elements = {3}; }},
      {"dependent at the element count", [](FileScene& f) { f.stages[0].dependents = {{3}}; }},
      {"link record at the element count",
       [](FileScene& f) { f.level.stageEntries = {{{0, {}}, {1, {3}}, {0, {}}}}; }},
      {"a mask larger than the file", [](FileScene& f) { f.masks = {{}}; }},
  };
  for (const auto& c : cases) {
    FileScene scene = RichScene();
    c.spoil(scene);
    std::string bytes = test::SceneDescription(scene);
    // Only the mask case has a single mask, so the size picks it out. Its empty mask is the last
    // thing written, and its final four bytes become 0x3FFFFFFF, a length far beyond the bytes
    // that follow.
    if (scene.masks.size() == 1) bytes.replace(bytes.size() - 4, 4, std::string("\xFF\xFF\xFF\x3F", 4));
    EXPECT_EQ(ReadScene(bytes), RESULT_FAILED) << c.name;
    EXPECT_EQ(Scene()->SceneAt(0), nullptr) << c.name;
  }
  // In range, the same fields read.
  FileScene scene = RichScene();
  // These are the highest values in range: element 2 of three and stage 1 of two. Mode 14 is
  // accepted here as a next mode, although the cases above refuse it as a first mode.
  scene.level.stageEntries = {{{0, {}}, {1, {2}}, {0, {}}}};
  scene.stages[0].modes[0].links = {1, -1, 14};
  EXPECT_EQ(ReadScene(test::SceneDescription(scene)), RESULT_OK);
}

TEST_F(SceneReaderTest, TheProfileBlockSavesLoadsAndSavesTheSameBytes) {
  ASSERT_EQ(ReadScene(test::SceneDescription(RichScene())), RESULT_OK);
  CScreenLayeredLevelVossik& scene = *Scene();
  // This reference is used again after the load, so LoadState has to fill the existing stage in
  // place; replacing the stage array would leave it dangling.
  VossikStage& s = *scene.SceneAt(1);
  s.negativeBurst = 6;
  s.modes[3].objective = {9, 1, 0, 0};
  s.modes[2].spare = {8, 0, 0, 0};
  s.modes[1].entryText.shown = 1;
  s.markerDone[1] = 1;
  s.dependentsCounters[2] = 3;
  scene.m_NegativePending = 2;
  scene.m_State = kLevelStateQuiz;
  const std::string first = Saved();

  // These fields are cleared so that the values expected below can only come from the load. The
  // second save then compares the whole block, including fields that are not checked by name.
  s.negativeBurst = 0;
  s.modes[3].objective = {};
  s.dependentsCounters[2] = 0;
  scene.m_NegativePending = -1;
  scene.m_State = 1;
  ASSERT_EQ(Load(first), RESULT_OK);
  EXPECT_EQ(s.negativeBurst, 6);
  EXPECT_EQ(s.modes[3].objective.text, 9);
  EXPECT_EQ(s.modes[3].objective.repeat, 1);
  EXPECT_EQ(s.dependentsCounters[2], 3);
  EXPECT_EQ(scene.m_NegativePending, 2);
  EXPECT_EQ(scene.m_State, kLevelStateQuiz);
  EXPECT_EQ(Saved(), first);
}

TEST_F(SceneReaderTest, AProfileBlockOfAnotherSceneIsRefused) {
  ASSERT_EQ(ReadScene(test::SceneDescription(RichScene())), RESULT_OK);
  CScreenLayeredLevelVossik& scene = *Scene();
  const std::string good = Saved();
  // The scene's block follows the level base's: its fields are found from the end.
  const size_t n = 3;
  // With n = 3 a stage takes 11 + 120 + 9 = 140 bytes, so the scene's own block starts 290 bytes
  // before the end: two stages and 10 bytes ahead of them. Those 10 hold the pending element at 0
  // and the stage count at 6. The state lies at 4 + 24 = 28 from the front. A change to the saved
  // layout must be followed here, or the cases spoil other fields.
  const size_t stageBytes = 11 + 4 * 30 + 3 * n;
  const size_t sceneAt = good.size() - 2 * stageBytes - 10;
  const size_t stateAt = 4 + 3 * 8;  // the layered block's count and three elements' flags and fades
  // The lengths are given because the values contain zero bytes, at which a string built from the
  // literal alone would stop.
  const struct {
    const char* name;
    size_t at;
    std::string bytes;
  } cases[] = {
      {"negative pending at the element count", sceneAt, std::string("\x03\x00\x00\x00", 4)},
      {"negative pending -2", sceneAt, std::string("\xFE\xFF\xFF\xFF", 4)},
      {"one stage", sceneAt + 6, std::string("\x01\x00\x00\x00", 4)},
      {"state 5", stateAt, std::string("\x05\x00\x00\x00", 4)},
      {"state 4", stateAt, std::string("\x04\x00\x00\x00", 4)},
  };
  for (const auto& c : cases) {
    std::string spoiled = good;
    spoiled.replace(c.at, c.bytes.size(), c.bytes);
    // The value is set before each load and checked after it, so a refused block must not have
    // stored its pending element in the scene.
    scene.m_NegativePending = -1;
    EXPECT_EQ(Load(spoiled), RESULT_FAILED) << c.name;
    EXPECT_EQ(scene.m_NegativePending, -1) << c.name;
  }
  // Each saved state of the scene loads.
  for (int32_t state : {0, 3, 6, 7, 14}) {
    // Only the four state bytes differ from the good block, so the result depends on the state
    // alone. States 4 and 5, which lie between accepted ones, are among the refused cases above,
    // so the check cannot be a plain range.
    std::string saved = good;
    saved.replace(stateAt, 4, std::string(reinterpret_cast<const char*>(&state), 4));
    EXPECT_EQ(Load(saved), RESULT_OK) << state;
  }
}

}  // namespace
