// The bonus stars' rules without their picture (placing, picking, fading, collecting), the help
// pager's walk over skipped pages, and the star help page's title and body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Font/Font.h"
#include "LevelFixture.h"
#include "Pelago/Hint.h"
#include "Pelago/PopupText.h"
#include "Pelago/Stars.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/FakeStreamingSound.h"
#include "support/Text16.h"

namespace {

using test::FileLevel;
using test::TestLevel;

// Half the default star width, and the radius a click may lie from a star.
constexpr float kHalf = 16.0f;
// About 22.63, the half diagonal of a star 32 wide, so a click on a corner still counts. Stars are
// placed at least twice this apart, about 45.25.
const float kRadius = kHalf * std::sqrt(2.0f);

class LevelStarsTest : public test::LevelFixture {
 protected:
  TestLevel* StarLevel(int stars, float width = 1024.0f, float height = 768.0f) {
    // The count has to be in the game's parameters before the level is made. The size is
    // overwritten afterwards, so a test places the stars only once this has returned.
    SetGameParameters("[STARS]\nSTARS_COUNT_PER_LEVEL=" + std::to_string(stars) + "\n");
    FileLevel file;
    file.elements.resize(2);
    // Only element 1 moves with the parallax; element 0 stays still.
    file.elements[1].parallax[0] = 40.0f;
    TestLevel* level = Level(file);
    level->m_ReferenceWidth = width;
    level->m_ReferenceHeight = height;
    return level;
  }
};

TEST_F(LevelStarsTest, WithoutStarsNothingIsPlacedPickedOrClicked) {
  TestLevel* level = StarLevel(0);
  level->PlaceStars();
  level->PickNextStar();
  level->UpdateStars();
  // A count of 0 leaves no star array at all, so the calls above must return before they touch it.
  EXPECT_EQ(level->m_pStars, nullptr);
  EXPECT_EQ(level->m_CurrentStar, kNoStar);
  EXPECT_EQ(level->ClickStar(0, 0, 0), RESULT_FAILED);
}

TEST_F(LevelStarsTest, ASingleStarIsPickedOnlyWhileNoneIsOnShow) {
  TestLevel* level = StarLevel(1);
  level->PlaceStars();
  level->PickNextStar();
  ASSERT_EQ(level->m_CurrentStar, 0);
  // Picking takes the visible flag away until the fade in is done.
  EXPECT_EQ(level->m_pStars[0].flags, kElementActive | kElementFadingIn);
  // A marker: picking again would set the fade back to 0, so finding 0.5 shows that the second
  // call did nothing.
  level->m_pStars[0].fade = 0.5f;
  level->PickNextStar();
  EXPECT_EQ(level->m_pStars[0].fade, 0.5f);
  // Leaving clears the current star, so the next pick may take the only star again and restarts
  // its fade from 0.
  level->LeaveStage();
  level->PickNextStar();
  EXPECT_EQ(level->m_CurrentStar, 0);
  EXPECT_EQ(level->m_pStars[0].fade, 0.0f);
}

TEST_F(LevelStarsTest, StarsArePlacedApartAndThoseWithoutRoomStayOnNoElement) {
  TestLevel* level = StarLevel(12);
  // Any position tried is answered with element 1, so only the borders and the distance to other
  // stars can refuse a place.
  level->pickedElement = 1;
  level->PlaceStars();
  for (int i = 0; i < 12; ++i) {
    const StarRecord& a = level->m_pStars[i];
    ASSERT_EQ(a.element, 1) << i;
    EXPECT_GE(a.x, kHalf);
    EXPECT_LE(a.x, 1024.0f - kHalf);
    EXPECT_GE(a.y, kHalf);
    EXPECT_LE(a.y, 768.0f - kHalf);
    EXPECT_EQ(a.flags, kElementVisible | kElementActive);
    // Compares with the earlier stars only, which covers each pair once.
    for (int j = 0; j < i; ++j) {
      const StarRecord& b = level->m_pStars[j];
      EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), 2 * kRadius) << i << " " << j;
    }
  }

  // A scene with room for one star: the others give up and can be neither shown nor clicked.
  TestLevel* small = StarLevel(3, 2 * kHalf + 8, 2 * kHalf + 8);
  small->pickedElement = 1;
  small->PlaceStars();
  EXPECT_EQ(small->m_pStars[0].element, 1);
  EXPECT_EQ(small->m_pStars[1].element, -1);
  EXPECT_EQ(small->m_pStars[2].element, -1);
  small->m_CurrentStar = 1;
  // The star is made current by hand and the element passed equals its own -1, and still the click
  // must fail.
  EXPECT_EQ(small->ClickStar(small->m_pStars[1].x, small->m_pStars[1].y, -1), RESULT_FAILED);
}

TEST_F(LevelStarsTest, AShownStarFadesInAndACollectedOneOut) {
  TestLevel* level = StarLevel(2);
  // Quarters and halves are exact in binary, so the fades can be compared for equality: 0.75 after
  // three updates and 1 after the fourth, when the star turns visible.
  Game().StarsFadeInSpeed = 0.25f;
  Game().ObjectsFadeOutSpeed = 0.5f;
  Data().timeFactor = 1.0;
  level->PlaceStars();
  level->PickNextStar();
  StarRecord& star = level->m_pStars[level->m_CurrentStar];
  for (int i = 0; i < 3; ++i) level->UpdateStars();
  EXPECT_EQ(star.fade, 0.75f);
  level->UpdateStars();
  EXPECT_EQ(star.flags, kElementVisible | kElementActive);
  EXPECT_EQ(star.fade, 1.0f);
  star.flags |= kElementFadingOut | kElementPendingToggle;
  level->UpdateStars();
  level->UpdateStars();
  // Two steps of 0.5 take the fade from 1 to 0 and the star is hidden. The pending toggle stays
  // and marks it as collected.
  EXPECT_EQ(star.flags, kElementActive | kElementPendingToggle);
  // Stars of a level that has none do not move.
  level->starsDisabled = true;
  star.flags |= kElementFadingIn;
  level->UpdateStars();
  EXPECT_EQ(star.fade, 0.0f);
}

TEST_F(LevelStarsTest, AClickWithinTheRadiusOfTheShiftedStarCollectsIt) {
  TestLevel* level = StarLevel(2);
  level->pickedElement = 1;
  level->PlaceStars();
  level->PickNextStar();
  const uint16_t shown = level->m_CurrentStar;
  StarRecord& star = level->m_pStars[shown];
  // The element moves 40 units per unit of parallax offset.
  Game().ParallaxOffset[0] = 0.5f;
  const float x = star.x + 20.0f, y = star.y;
  // The right place but the wrong element: the click must land on the element that carries the
  // star.
  EXPECT_EQ(level->ClickStar(x, y, 0), RESULT_FAILED);
  EXPECT_EQ(level->ClickStar(x + kRadius + 0.5f, y, 1), RESULT_FAILED);
  // This point is about 21.6 left of the star's stored place, inside the radius, but about 41.6
  // from where it is drawn. The click is measured from the shifted place.
  EXPECT_EQ(level->ClickStar(x - 20.0f - kRadius + 1.0f, y, 1), RESULT_FAILED);
  ASSERT_EQ(level->ClickStar(x, y + kRadius - 0.5f, 1), RESULT_OK);
  EXPECT_EQ(star.flags & (kElementFadingOut | kElementPendingToggle), kElementFadingOut | kElementPendingToggle);
  // The click only sets the flags; the fade itself runs in UpdateStars.
  EXPECT_EQ(star.fade, 1.0f);
  // Without a running timer no next star comes, and a collected star takes no second click.
  EXPECT_EQ(level->m_CurrentStar, shown);
  EXPECT_EQ(level->ClickStar(x, y, 1), RESULT_FAILED);

  // With the timer on, the star gives seconds and another one shows.
  world.m_pTimer = new CScreenLayeredTimer(&Data(), 0);
  world.m_pTimer->m_State = kTimerShown;
  Game().StarSeconds = 5;
  level->m_CurrentStar = shown;
  // Undoes the first collection, so the same star can be clicked again with the timer on.
  star.flags = kElementVisible | kElementActive;
  const float before = world.m_pTimer->m_Remaining;
  ASSERT_EQ(level->ClickStar(x, y, 1), RESULT_OK);
  // The timer counts 30 units a second, so 5 seconds add 150.
  EXPECT_EQ(world.m_pTimer->m_Remaining, before + 5 * 30);
  EXPECT_NE(level->m_CurrentStar, shown);
}

// The world's hint gauge and star picture, unloaded: no hint is short of the minimum of 0 but
// the last, and the star sound is sound 1.
class LevelStarComponentsTest : public LevelStarsTest {
 protected:
  void SetUp() override {
    LevelStarsTest::SetUp();
    world.m_pHint = new CHint(&Data());
    world.m_pStars = new CStars(&Data());
    // The length is given because the bytes hold zeros, at which a plain C string would end after
    // the first byte.
    const std::string sound("\x01\0\0\0", 4);
    CUtilsStream_Memory stream(kStreamRead, sound.data(), sound.size());
    ASSERT_EQ(stream.Open(), RESULT_OK);
    ASSERT_EQ(world.m_pStars->ReadRaw(&stream), RESULT_OK);
  }
  // The gauge's saved block: disabled, no charge, count hints.
  void Hints(uint16_t count) {
    // The count is stored low byte first: 2 gives the bytes 2 and 0.
    const std::string block{'\0', '\0', '\0', '\0', '\0', static_cast<char>(count), static_cast<char>(count >> 8)};
    CUtilsStream_Memory stream(kStreamRead, block.data(), block.size());
    ASSERT_EQ(stream.Open(), RESULT_OK);
    ASSERT_EQ(world.m_pHint->LoadState(&stream, 101), RESULT_OK);
  }
};

TEST_F(LevelStarComponentsTest, EnteringPlacesTheStarsAndShowsOneWhileHintsAreShort) {
  TestLevel* level = StarLevel(3);
  level->pickedElement = 1;
  // Two hints are above the minimum, so entering places the stars but shows none.
  Hints(2);
  level->EnterStage(kLevelStatePlaying);
  EXPECT_EQ(level->m_pStars[0].element, 1);
  EXPECT_EQ(level->m_CurrentStar, kNoStar);
  // The saved block had the gauge disabled; entering the stage turned it on.
  EXPECT_EQ(world.m_pHint->IsEnabled(), 1);
  Hints(0);
  level->EnterStage(kLevelStatePlaying);
  ASSERT_NE(level->m_CurrentStar, kNoStar);
  // A star on show is not placed again.
  level->m_pStars[0].x = -5.0f;
  level->OnHintUsed();
  EXPECT_EQ(level->m_pStars[0].x, -5.0f);

  // A replay shows none, and neither does a level without the star picture.
  TestLevel* replayed = StarLevel(3);
  Game().PlayMode = kPlayReplay;
  replayed->EnterStage(kLevelStatePlaying);
  EXPECT_EQ(replayed->m_CurrentStar, kNoStar);
  Game().PlayMode = kPlayStory;
  delete world.m_pStars;
  // Cleared after the delete, so that the level finds no picture and nothing later uses the old
  // pointer.
  world.m_pStars = nullptr;
  TestLevel* pictureless = StarLevel(3);
  pictureless->pickedElement = 1;
  pictureless->EnterStage(kLevelStatePlaying);
  // Still 0, neither the 1 of a placed star nor the -1 of one without room: placing never ran.
  EXPECT_EQ(pictureless->m_pStars[0].element, 0);
  EXPECT_EQ(pictureless->m_CurrentStar, kNoStar);
}

TEST_F(LevelStarComponentsTest, ACollectedStarSoundsAndGivesAHint) {
  TestLevel* level = StarLevel(2);
  level->pickedElement = 1;
  Hints(0);
  level->EnterStage(kLevelStatePlaying);
  const uint16_t shown = level->m_CurrentStar;
  ASSERT_NE(shown, kNoStar);
  auto* sound = static_cast<test::FakeStreamingSound*>(world.m_pSoundsManager->GetSound(1));
  // Taken before the click, so plays from entering the stage do not count.
  const int plays = sound->plays;
  const StarRecord& star = level->m_pStars[shown];
  ASSERT_EQ(level->ClickStar(star.x, star.y, 1), RESULT_OK);
  EXPECT_EQ(sound->plays, plays + 1);
  // The gauge of this test holds no hint: the next star shows at once.
  EXPECT_NE(level->m_CurrentStar, shown);
}

TEST_F(LevelStarsTest, ThePagerPassesOverSkippedPagesBothWaysAndStopsAtTheEnds) {
  TestLevel* level = StarLevel(0);
  level->firstPage = 10;
  level->lastPage = 15;
  // Page 11 lies between shown pages, while 14 and 15 close the range. From 13 there is thus no
  // next page, although the last page is 15.
  level->skippedPages = (1u << 11) | (1u << 14) | (1u << 15);
  ASSERT_EQ(level->OpenHelpPager(5), RESULT_OK);
  EXPECT_EQ(level->m_HelpPagerId, 5);
  EXPECT_FALSE(level->HasPreviousHelpPage());
  EXPECT_EQ(level->PreviousHelpPage(), RESULT_FAILED);
  std::vector<int32_t> pages;
  while (level->HasNextHelpPage()) {
    ASSERT_EQ(level->NextHelpPage(), RESULT_OK);
    pages.push_back(Game().HelpPage);
  }
  EXPECT_EQ(pages, (std::vector<int32_t>{12, 13}));
  EXPECT_EQ(level->NextHelpPage(), RESULT_FAILED);
  // A failed step leaves the page where it was.
  EXPECT_EQ(Game().HelpPage, 13);
  pages.clear();
  while (level->HasPreviousHelpPage()) {
    ASSERT_EQ(level->PreviousHelpPage(), RESULT_OK);
    pages.push_back(Game().HelpPage);
  }
  EXPECT_EQ(pages, (std::vector<int32_t>{12, 10}));
  EXPECT_EQ(level->PreviousHelpPage(), RESULT_FAILED);
  EXPECT_EQ(Game().HelpPage, 10);
  // Opening shows page 10 itself, and the failed steps add nothing.
  EXPECT_EQ(level->shownPages, (std::vector<int32_t>{10, 12, 13, 12, 10}));
}

// A main font that notes what it prints.
class NotingFont : public CTarnelFont {
 public:
  using CTarnelFont::CTarnelFont;
  C3DVector3 PrintText(const char16_t* text, float x, float y, float, uint32_t flags, uint32_t, float, float,
                       const C3DVector2*, const void*, uint32_t) override {
    // Noted as text@x,y/flags with the position cut to whole numbers, so 115.9 would read 115.
    prints.push_back(test::ToUtf8(text) + "@" + std::to_string(static_cast<int>(x)) + "," +
                     std::to_string(static_cast<int>(y)) + "/" + std::to_string(flags));
    return {0, 0, 0};
  }
  std::vector<std::string> prints;
};

TEST_F(LevelStarsTest, TheStarHelpPageDrawsTheTitleAndTheBodyAfterTheLastSeparator) {
  TestLevel* level = StarLevel(0);
  NotingFont* font = new NotingFont(&Data());
  CTarnelFont* before = world.m_pMainFont;
  // The world's own font is kept aside and put back at the end, before the noting font is deleted,
  // so the world never points to a deleted font.
  world.m_pMainFont = font;
  world.m_pPopupTuto = new CPopupText(&Data());
  struct Case {
    const char16_t* text;
    std::vector<std::string> prints;
  } cases[] = {
      {u"Stars", {"Stars@0,115/4"}},
      {u"Stars$Click them", {"Stars@0,115/4", "Click them@0,384/4"}},
      {u"Stars$Click$them", {"Stars@0,115/4", "them@0,384/4"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(world.m_pPopupTuto->Create(10.0f, 20.0f), RESULT_OK);
    world.m_pPopupTuto->SetText(-1, c.text);
    world.m_pPopupTuto->LayoutPage(false);
    // Drops anything printed while the text was set and laid out, leaving the help page's own
    // prints.
    font->prints.clear();
    level->DrawStarHelp();
    EXPECT_EQ(font->prints, c.prints) << test::ToUtf8(c.text);
  }
  // The popup goes first, while the font it was laid out with is still there.
  world.m_pPopupTuto->Release();
  delete world.m_pPopupTuto;
  world.m_pPopupTuto = nullptr;
  world.m_pMainFont = before;
  delete font;
}

}  // namespace
