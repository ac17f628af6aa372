// The gallery played in the sample world: seeded spawns, the targets' lives, clicks on them and on
// the mini-game buttons, the score, the round and the end of the stage.
#include <gtest/gtest.h>

#include <set>

#include "Pelago/Hint.h"
#include "Pelago/Menus.h"
#include "ShootFixture.h"
#include "Tarnel3D/3DContainer.h"

namespace pelago_test {
namespace {

class ShootPlay : public ShootWorld {
 protected:
  // The gallery with only the first slot (a duck) enabled, shown 2 s.
  static ShootFile OneDuck() {
    ShootFile file = GalleryFile();
    for (size_t i = 1; i < file.slots.size(); ++i) file.slots[i].enabled = 0;
    file.stages[0].minLife = file.stages[0].maxLife = 2;
    return file;
  }
  // The in-game button's screen place as the frame laid it out.
  C3DVector3 Button(int32_t id) {
    C3DVector3 at{};
    C3DContainer* button = world->m_pMenuDialog->m_pInGameButtons->FindById(static_cast<uint32_t>(id));
    EXPECT_NE(button, nullptr);
    if (button != nullptr) button->GetPosition(&at);
    return at;
  }
};

TEST_F(ShootPlay, ADuckAppearsIsShownEscapesAndCostsItsPointsOnceItsPopupFaded) {
  ASSERT_NE(Start(OneDuck()), nullptr);
  const int32_t place = FrameUntilShown();
  ASSERT_GE(place, 0);
  const ShootEntry& entry = level->m_pEntries[place];
  int shown = 0;
  while (entry.state == kTargetShown) {
    Frames();
    ++shown;
  }
  // Two seconds of thirtieths, give or take the frame that crosses 0.
  EXPECT_NEAR(shown, 60, 1);
  EXPECT_EQ(entry.state, kTargetEscaping);
  int vanishing = 0;
  while (entry.slot != kFreePlace) {
    Frames();
    ++vanishing;
  }
  EXPECT_NEAR(vanishing, 12, 1);
  EXPECT_EQ(level->m_Score, 0);
  ASSERT_EQ(level->m_Popups.GetCount(), 1u);
  Frames(13);
  EXPECT_EQ(level->m_Score, -5);
  EXPECT_EQ(level->m_Popups.GetCount(), 0u);
}

}  // namespace
}  // namespace pelago_test
