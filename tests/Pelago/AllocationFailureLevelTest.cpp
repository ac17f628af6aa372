// The story's levels short of memory, one kind at a time (one case per kind and operation, so
// each stays short): the level's description read and model load, its entry into play, and a
// game saved in it continued. Every failure is answered as the game answers it, nothing is left
// behind (every renderer list is empty at the end, and the sanitizer build finds no leak), and
// the same operation succeeds with memory back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FaultRun.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenFactory.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredLevelJigsaw.h"
#include "Pelago/ScreenLayeredLevelMatch3.h"
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "Pelago/ScreenLayeredLevelSliding.h"
#include "SampleWorld.h"
#include "TarnelUtils/UtilsStream.h"
#include "TarnelUtils/UtilsStream_Memory.h"

namespace pelago_test {
namespace {

struct LevelKind {
  const char* name;
  int32_t index;
  uint32_t typeCode;
};

// One level of each kind the sample's story holds.
const LevelKind kKinds[] = {{"HiddenObject", 0, kScreenTypeHiddenObject},
                            {"Match3", 1, kScreenTypeMatch3},
                            {"Sliding", 3, kScreenTypeSliding},
                            {"Shoot", 4, kScreenTypeShoot},
                            {"Jigsaw", 5, kScreenTypeJigsaw}};

constexpr uint8_t kSlot = 1;

// Where two saves first differ (npos when they are the same), so that a failure names a place
// instead of printing both.
size_t FirstDifference(const std::string& a, const std::string& b) {
  const auto [at, other] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return at == a.end() && other == b.end() ? std::string::npos : static_cast<size_t>(at - a.begin());
}

class LevelShortOfMemory : public SampleWorldFixture, public ::testing::WithParamInterface<LevelKind> {
 protected:
  void SetUp() override {
    SampleWorldFixture::SetUp();
    ASSERT_EQ(StartWorld(), RESULT_OK);
    level = world->Level(GetParam().index);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->m_TypeCode, GetParam().typeCode);
    // A new story on its slot: the entries save into it, as the story's do.
    Game().CurrentProfile = kSlot;
    ASSERT_EQ(world->NewGame(), RESULT_OK);
    world->m_PendingLevel = -1;
  }
  // The level put into play as the level loading state puts it; false when the entry stopped.
  bool Enter() {
    EXPECT_EQ(world->RequestLevel(GetParam().index), RESULT_OK);
    world->StartLevel(GetParam().index);
    return world->m_CurrentLevel == GetParam().index;
  }
  // The game as a save holds it, written into memory.
  std::string SavedGame() {
    std::vector<char> buffer(1 << 20);
    CUtilsStream_Memory stream(kStreamWrite, buffer.data(), buffer.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(world->SaveProfile(&stream, Game().ProfileRecords[kSlot]), RESULT_OK);
    const size_t size = static_cast<size_t>(stream.Tell());
    stream.Close();
    return std::string(buffer.data(), size);
  }

  CScreenLayeredLevelBase* level = nullptr;
};

TEST_P(LevelShortOfMemory, TheDescriptionAndTheModelsLoadOrFailLeavingNothing) {
  const LevelKind& kind = GetParam();
  test::RunCases({
      // A level made and read as the construction makes it, then given back.
      {"Description",
       [&](test::FaultRun& fault) {
         CUtilsStream* stream = world->OpenDataFile(pelago::names::kLevelFile, kind.index, nullptr);
         ASSERT_NE(stream, nullptr);
         fault.Arm();
         CScreenLayeredLevelBase* made = CreateLevel(&Data(), kind.typeCode, static_cast<uint16_t>(kind.index));
         TResult result = made != nullptr ? made->Create() : RESULT_OUT_OF_MEMORY;
         if (Succeeded(result)) result = made->ReadReleaseData(stream);
         fault.Disarm();
         fault.ExpectLoad(result);
         stream->Close();
         delete stream;
         if (made != nullptr) made->Release();
         delete made;
       }},
      // The world's own level: a failed load leaves it unloaded, and it loads with memory back.
      {"Models",
       [&](test::FaultRun& fault) {
         fault.Arm();
         const TResult result = level->LoadReleaseModel();
         fault.Disarm();
         fault.ExpectLoad(result);
         if (Failed(result)) {
           EXPECT_EQ(level->m_Loaded, 0);
           EXPECT_EQ(level->LoadReleaseModel(), RESULT_OK) << "with memory back";
         }
         EXPECT_EQ(level->m_Loaded, 1);
         level->UnloadReleaseModel();
       }},
  });
  EXPECT_TRUE(EndWorld());
}

TEST_P(LevelShortOfMemory, AnEntryStopsForTheMenuOrPlaysAndTheNextOnePlays) {
  test::ForEveryFailingAllocation([this](test::FaultRun& fault) {
    ASSERT_EQ(world->RequestLevel(GetParam().index), RESULT_OK);
    fault.Arm();
    world->StartLevel(GetParam().index);
    fault.Disarm();
    const bool entered = world->m_CurrentLevel == GetParam().index;
    if (!fault.Reached()) {
      EXPECT_TRUE(entered) << "without a failing allocation";
    }
    if (!entered) {
      // The stop: nothing of the level stays, and the menu follows with the level's dialog.
      EXPECT_EQ(world->m_CurrentLevel, -1);
      EXPECT_EQ(world->m_PendingLevel, -1);
      EXPECT_EQ(level->m_Loaded, 0);
      EXPECT_EQ(world->m_PendingScreenState, kStateMenuLoading);
      EXPECT_EQ(world->m_pMenuDialog->m_dialogKind, kDialogLevelFailed);
      world->m_PendingScreenState = kStateNone;
      EXPECT_TRUE(Enter()) << "with memory back";
    }
    EXPECT_EQ(level->m_Loaded, 1);
    world->ForgetCurrentLevel();
    world->m_PendingScreenState = kStateNone;
  });
  EXPECT_TRUE(EndWorld());
}

TEST_P(LevelShortOfMemory, AGameSavedInTheLevelContinuesOrFailsAndContinuesWithMemoryBack) {
  ASSERT_TRUE(Enter());
  ASSERT_EQ(world->SaveProfileSlot(kSlot), RESULT_OK);
  const std::string saved = SavedGame();
  test::ForEveryFailingAllocation([&](test::FaultRun& fault) {
    // Back in the menu, with the level's models given back.
    world->ForgetCurrentLevel();
    Game().PlayMode = kPlayNone;
    world->m_PendingLevel = -1;
    fault.Arm();
    const TResult result = world->ContinueGame();
    fault.Disarm();
    fault.ExpectLoad(result);
    if (Failed(result)) {
      EXPECT_EQ(result, RESULT_FAILED);
      EXPECT_EQ(Game().PlayMode, kPlayNone);
      ASSERT_EQ(world->ContinueGame(), RESULT_OK) << "with memory back";
    }
    EXPECT_EQ(Game().PlayMode, kPlayStory);
    ASSERT_EQ(world->m_PendingLevel, GetParam().index);
    // Back in the level, the game is the one saved, whatever a failed read had begun to change.
    world->StartLevel(GetParam().index);
    ASSERT_EQ(world->m_CurrentLevel, GetParam().index);
    EXPECT_EQ(FirstDifference(SavedGame(), saved), std::string::npos);
  });
  EXPECT_TRUE(EndWorld());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LevelShortOfMemory, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<LevelKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelago_test
