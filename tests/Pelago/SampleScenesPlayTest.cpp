// The built harbour and library entered in the started world: the list the harbour shows, the
// library's random four against its timer.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "Pelago/DataFileNames.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/ScreenLayeredTimer.h"
#include "Pelago/Toolbar.h"
#include "ScenePoint.h"
#include "SceneWorldFixture.h"
#include "platform/window/WindowMessages.h"
#include "support/RecordingScript.h"

namespace {

// Element indices of the sources.
enum : uint32_t { kShellA = 5, kAnchor = 7, kLantern, kRope, kKey, kBottle, kBox, kLid };
// The library test walks from kBook to kCompass, indices 3 to 7, as the five names that can be
// listed, so these must stay consecutive.
enum : uint32_t { kBook = 3, kCandle, kGlobe, kHourglass, kCompass, kLamp = 10, kDesk, kPlant };

class SampleScenesPlayTest : public pelago_test::SceneWorldFixture {
 protected:
  // The built level of that index.
  CScreenLayeredLevelVossik* Enter(uint16_t index) {
    // A stream that could not be opened is still passed on as null. An open one belongs to this
    // method, which closes and deletes it only after the level has been entered from it.
    CUtilsStream* stream = world->OpenDataFile(pelago::names::kLevelFile, index, u"missing %s\n");
    CScreenLayeredLevelVossik* scene = SceneWorldFixture::Enter(stream, index);
    if (stream != nullptr) {
      stream->Close();
      delete stream;
    }
    return scene;
  }
  // The level entered with its meshes, as the world's level entry loads them.
  CScreenLayeredLevelVossik* EnterLoaded(uint16_t index) {
    CScreenLayeredLevelVossik* scene = Enter(index);
    // A failed load is recorded without stopping the test, so the caller still gets the scene
    // back.
    EXPECT_EQ(scene->LoadReleaseModel(), RESULT_OK);
    return scene;
  }
};

TEST_F(SampleScenesPlayTest, TheHarbourListsItsNamesWithoutTheLidAndTheBottle) {
  CScreenLayeredLevelVossik* scene = Enter(0);
  EXPECT_EQ(scene->m_State, 1);
  // The list is keyed by an element's itemId, not by its index, so the expectations go through
  // this lookup.
  auto name = [&](uint32_t e) { return static_cast<int32_t>(scene->m_pElements[e].itemId); };
  EXPECT_EQ(Listed(), (List{{name(kShellA), 2}, {name(kAnchor), 1}, {name(kLantern), 1}, {name(kRope), 1},
                            {name(kKey), 1}, {name(kBox), 1}}));
  // The two names are missing for different reasons: the bottle carries the negative flag, while
  // the lid does not, so its absence cannot be put down to that flag.
  EXPECT_NE(scene->m_pElements[kBottle].flags & kElementNegative, 0u);
  EXPECT_EQ(scene->m_pElements[kLid].flags & kElementNegative, 0u);
  // Six names are expected above although the toolbar's maximum is five, so Listed() is not cut to
  // that maximum.
  EXPECT_EQ(world->m_pToolbar->m_MaximumShown, 5);
}

TEST_F(SampleScenesPlayTest, TheLibraryListsFourOfItsFiveNamesAgainstItsTimer) {
  CScreenLayeredLevelVossik* scene = Enter(2);
  EXPECT_EQ(scene->m_State, 0);
  const List list = Listed();
  ASSERT_EQ(list.size(), 4u);
  // Which four names are drawn is not fixed, so the test only asks that each listed key is among
  // the ids of the five candidates.
  std::set<int32_t> names;
  for (uint32_t e = kBook; e <= kCompass; ++e) names.insert(static_cast<int32_t>(scene->m_pElements[e].itemId));
  for (const auto& [key, count] : list) EXPECT_EQ(names.count(key), 1u) << key;
  // With SecondsPerExtraObject at 2, for example, this expects (45 + 5 * 2) * 30 = 1650.
  EXPECT_FLOAT_EQ(world->m_pTimer->m_Remaining, static_cast<float>(45 + 5 * Game().SecondsPerExtraObject) * 30.0f);
  EXPECT_FLOAT_EQ(scene->m_SwayTime, 1.0f);
  EXPECT_NE(scene->m_pElements[kCompass].flags & kElementInterface, 0u);
}

TEST_F(SampleScenesPlayTest, EveryBuiltElementIsHitWhereItShowsUnderAZoomedPannedCamera) {
  for (uint16_t level : {0, 2}) {
    CScreenLayeredLevelVossik* scene = EnterLoaded(level);
    C3DMatrix& matrix = Game().SceneMatrix;
    // The camera is set after the level is entered, and again for each level: a scale of 0.8 on
    // both axes and a shift by (30, -20), with a parallax offset on top. ScenePoint and
    // HitTestElement have to agree on all three for the points below to come out right.
    matrix.m[0] = matrix.m[5] = 0.8f;
    matrix.m[12] = 30.0f;
    matrix.m[13] = -20.0f;
    Game().ParallaxOffset[0] = -1.0f;
    Game().ParallaxOffset[1] = 0.75f;
    for (uint32_t e = 0; e < scene->m_ElementCount; ++e) {
      const float* bounds = scene->m_pElements[e].bounds;
      // A half width of 50 gives test points at 40, inside, and at 62, outside. For a very narrow
      // element the factor 1.2 alone would end less than a whole window pixel past the edge, hence
      // the extra 2.
      const float halfWidth = (bounds[2] - bounds[0]) / 2, halfHeight = (bounds[3] - bounds[1]) / 2;
      // Near two opposite corners inside, and just past the right edge.
      const struct {
        float dx, dy;
        TResult hit;
      } kPoints[] = {{0.8f * halfWidth, 0.8f * halfHeight, RESULT_OK},
                     {-0.8f * halfWidth, -0.8f * halfHeight, RESULT_OK},
                     {1.2f * halfWidth + 2.0f, 0.0f, RESULT_FAILED}};
      for (const auto& p : kPoints) {
        const pelago_test::WindowPoint at = pelago_test::ScenePoint(Data(), *scene, e, p.dx, p.dy);
        EXPECT_EQ(scene->HitTestElement(e, static_cast<float>(at.x), static_cast<float>(at.y), nullptr, nullptr), p.hit)
            << "level " << level << " element " << e << " at " << at.x << "," << at.y;
      }
    }
  }
}

TEST_F(SampleScenesPlayTest, TheLibrarysLayersHideWhatLiesBehindTheirOpaqueParts) {
  // The pictures decoded, so that the masks meet the sizes they were made for.
  test::Script().texturesDecode = true;
  using Change = std::function<void(CScreenLayeredLevelVossik&)>;
  const Change asBuilt = [](CScreenLayeredLevelVossik&) {};
  const Change globeBehindTheLamp = [](CScreenLayeredLevelVossik& s) {
    ScreenElement& globe = s.m_pElements[kGlobe];
    globe.position = globe.hitOffset = {640.0f, 300.0f, 0.0f};  // under the lamp's empty top
  };
  // dx moves the click sideways from the element's own place, and found says whether the click
  // must reach the element. The hourglass is clear of the leaves at -16 and under them at 18.
  // Assigning flags outright drops the others: a plant left with only kElementVisible still
  // covers, one left with only kElementActive does not.
  const struct {
    const char* what;
    uint32_t element;
    float dx;
    Change change;
    bool found;
  } kCases[] = {
      {"the hourglass beside the plant's leaves", kHourglass, -16.0f, asBuilt, true},
      {"the hourglass behind the plant's leaves", kHourglass, 18.0f, asBuilt, false},
      {"behind the leaves of a plant visible but inactive", kHourglass, 18.0f,
       [](CScreenLayeredLevelVossik& s) { s.m_pElements[kPlant].flags = kElementVisible; }, false},
      {"behind the leaves of a hidden plant", kHourglass, 18.0f,
       [](CScreenLayeredLevelVossik& s) { s.m_pElements[kPlant].flags = kElementActive; }, true},
      {"behind the leaves of a plant on the empty mask", kHourglass, 18.0f,
       [](CScreenLayeredLevelVossik& s) { s.m_pElements[kPlant].silhouette = 0; }, true},
      {"the globe behind the lamp, which covers where its picture is empty", kGlobe, 0.0f, globeBehindTheLamp, false},
      {"the globe behind a lamp without its cover flag", kGlobe, 0.0f,
       [&](CScreenLayeredLevelVossik& s) {
         // The globe is moved exactly as in the case before, so the different result comes from
         // the cover flag alone.
         globeBehindTheLamp(s);
         s.m_pElements[kLamp].coverFlag1 = 0;
       },
       true},
  };
  for (const auto& c : kCases) {
    // Each case enters the level anew, so that its change to the elements does not carry over into
    // the next.
    CScreenLayeredLevelVossik* scene = EnterLoaded(2);
    // The flag has to be clear beforehand, or the check after the click could pass without the
    // click having done anything.
    ASSERT_EQ(scene->m_pElements[c.element].flags & kElementPendingToggle, 0u) << c.what;
    world->m_ScreenState = kStateLevel;
    world->m_pToolbar->Update();  // the names placed, so that they can be found
    scene->m_SwayTime = 0.0f;
    Game().AbuseOverClick = 255;
    c.change(*scene);
    const pelago_test::WindowPoint at = pelago_test::ScenePoint(Data(), *scene, c.element, c.dx, 0.0f);
    // Mouse messages carry x in the low 16 bits and y above them: (300, 200) becomes 200 * 65536 +
    // 300 = 13107500. A negative x would overwrite the y half.
    const platform::LPARAM where = static_cast<platform::LPARAM>(at.x | (at.y << 16));
    const platform::WindowMessage press{Data().window, platform::WM_LBUTTONDOWN, 1, where};
    const platform::WindowMessage release{Data().window, platform::WM_LBUTTONUP, 0, where};
    world->OnMessage(&press);
    world->OnMessage(&release);
    EXPECT_EQ((scene->m_pElements[c.element].flags & kElementPendingToggle) != 0, c.found) << c.what;
  }
  // The star's element: the plant where its leaves are, nothing but the background's layer once
  // no element has a mask.
  CScreenLayeredLevelVossik* scene = EnterLoaded(2);
  // This is the spot where the clicks above found the hourglass covered; PickElement has to name
  // the covering plant there.
  const pelago_test::WindowPoint leaves = pelago_test::ScenePoint(Data(), *scene, kHourglass, 18.0f, 0.0f);
  EXPECT_EQ(scene->PickElement(static_cast<float>(leaves.x), static_cast<float>(leaves.y)), static_cast<int32_t>(kPlant));
  for (uint32_t e = 0; e < scene->m_ElementCount; ++e) scene->m_pElements[e].silhouette = 0;
  EXPECT_EQ(scene->PickElement(static_cast<float>(leaves.x), static_cast<float>(leaves.y)), 0);
}

}  // namespace
