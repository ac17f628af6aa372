// The hint, the stars, the borders, the particles and the flashlight as the world loads them
// from the sample data, each missing piece stopping the load at its step, and the hint's block of
// the starting profile.
#include <functional>
#include <ostream>
#include <string>

#include "Pelago/Borders.h"
#include "Pelago/BubbleText.h"
#include "Pelago/Flashlight.h"
#include "Pelago/Hint.h"
#include "Pelago/Particules.h"
#include "Pelago/Stars.h"
#include "SampleWorld.h"
#include "Tarnel3D/3DObject.h"
#include "support/Text16.h"

namespace pelago_test {
namespace {

// The first half checks what loading alone gives; the second starts a new profile on the same
// world and checks what that changes.
TEST_F(SampleWorldFixture, TheFiveComponentsLoadFromTheSampleAndANewGameGetsTheStartCount) {
  ASSERT_EQ(StartWorld(true), RESULT_OK);
  CHint* hint = world->m_pHint;
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->GetMaxCount(), 5);
  EXPECT_EQ(hint->GetMinStar(), 4);
  EXPECT_EQ(hint->GetStartCount(), 3);
  EXPECT_EQ(hint->GetChargeDuration(), 600.0f);
  EXPECT_EQ(hint->GetSound(), 3);
  ASSERT_NE(world->m_pStars, nullptr);
  EXPECT_EQ(world->m_pStars->GetSound(), 4);
  EXPECT_EQ(world->m_pStars->GetHalfWidth(), 20.0f);
  ASSERT_NE(world->m_pBorders, nullptr);
  C3DObject* frame = world->m_pBorders->GetMesh();
  // The vertex colour is read between Lock and Unlock, and the frame is unlocked again before the
  // world ends.
  frame->Lock();
  EXPECT_EQ(frame->GetVertexColor(0), 0xFF141820u);
  frame->Unlock(0);
  ASSERT_NE(world->m_pParticules, nullptr);
  // 14 is binary 1110, so bits 1 to 3 are set and bit 0 is clear, in line with textures 1 and 2
  // being present and 0 absent below.
  EXPECT_EQ(world->m_pParticules->m_kindMask, 14u);
  EXPECT_NE(world->m_pParticules->GetTexture(1), nullptr);
  EXPECT_NE(world->m_pParticules->GetTexture(2), nullptr);
  EXPECT_EQ(world->m_pParticules->GetTexture(0), nullptr);
  EXPECT_EQ(world->m_pParticules->m_pTextData, static_cast<void*>(Data().world));
  ASSERT_NE(world->m_pFlashlight, nullptr);
  EXPECT_EQ(world->m_pFlashlight->GetState(), kLightOff);

  ASSERT_EQ(world->OnLoadVirginProfile(0), RESULT_OK);
  // The new game takes the start count of 3, not the maximum of 5, and its charge begins at 0 of
  // 600.
  EXPECT_EQ(hint->GetCount(), 3);
  EXPECT_EQ(hint->IsEnabled(), 1);
  EXPECT_EQ(hint->GetChargeTime(), 0.0f);
  EXPECT_TRUE(EndWorld()) << "a renderer list was not empty";
}

struct ComponentDefect {
  const char* name;
  const char* removedEntry;
  const char* lastError;
  // Looks at a component made later than the failing one; it must still be null once the start has
  // failed.
  std::function<bool(const CPelagoWorld&)> nextPartMade;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the
// struct's raw bytes.
void PrintTo(const ComponentDefect& row, std::ostream* out) { *out << row.name; }

// A missing raw file gives this general text, line break included, while a missing picture is
// reported by its file name.
const char kNoRawFile[] = "Invalid construction,\na new construction must be made";

// Rows follow the load order: hint, stars, particles, flashlight. Without timer.png, for example,
// the hint fails, so the stars must not exist. A new row needs a predicate for a part made after
// the one it breaks.
const ComponentDefect kComponentDefects[] = {
    {"NoHintFile", "_raw.full.Win32/_menu_hint.raw", kNoRawFile,
     [](const CPelagoWorld& w) { return w.m_pStars != nullptr; }},
    {"NoGaugePicture", "timer.png", "Missing file: timer.png",
     [](const CPelagoWorld& w) { return w.m_pStars != nullptr; }},
    {"NoGlowPicture", "hint.png", "Missing file: hint.png",
     [](const CPelagoWorld& w) { return w.m_pStars != nullptr; }},
    {"NoStarsFile", "_raw.full.Win32/_menu_stars.raw", kNoRawFile,
     [](const CPelagoWorld& w) { return w.m_pParticules != nullptr; }},
    {"NoStarPicture", "stars.png", "Missing file: stars.png",
     [](const CPelagoWorld& w) { return w.m_pParticules != nullptr; }},
    {"NoSparklePicture", "star.png", "Missing file: star.png",
     [](const CPelagoWorld& w) { return w.m_pFlashlight != nullptr; }},
    {"NoPulsePicture", "pulse.png", "Missing file: pulse.png",
     [](const CPelagoWorld& w) { return w.m_pFlashlight != nullptr; }},
    {"NoFlashlightPicture", "flashlight.png", "Missing file: flashlight.png",
     [](const CPelagoWorld& w) { return w.m_pBubbleText != nullptr; }},
};

// The sample fixture is already a GoogleTest fixture, so only the parameter interface is added.
// Each row runs on a fixture object of its own.
class DefectiveComponents : public SampleWorldFixture, public ::testing::WithParamInterface<ComponentDefect> {};

TEST_P(DefectiveComponents, StopTheLoadAtTheirStepAndGoWithTheWorld) {
  const ComponentDefect& row = GetParam();
  // The entry has to go before the start, since the load is what must run into the gap.
  ASSERT_TRUE(data.RemoveEntries(row.removedEntry));
  EXPECT_EQ(StartWorld(true), RESULT_FAILED);
  EXPECT_EQ(test::ToUtf8(Data().lastError), row.lastError);
  // The world object is still there after a failed start, so its parts are examined before
  // EndWorld releases them.
  EXPECT_FALSE(row.nextPartMade(*world)) << "the load went on past the failing step";
  EXPECT_TRUE(EndWorld()) << "a renderer list was not empty";
}

// The row name becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, DefectiveComponents, ::testing::ValuesIn(kComponentDefects),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelago_test
