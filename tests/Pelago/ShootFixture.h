#pragma once
// The shooting gallery over the started sample world: its description put together field by
// field, its model and collision meshes built in code (a square per element around its origin),
// the level installed as the world's only one and entered in play; frames on the fake clock and
// clicks as the window's mouse messages.
#include <cstdint>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "Pelago/ScreenLayeredLevelShoot.h"
#include "SampleWorld.h"
#include "support/FakeClock.h"

namespace pelago_test {

struct ShootFileSlot {
  int32_t element;
  uint8_t enabled = 1;
};

struct ShootFileKind {
  int32_t escape = -5;
  int32_t hit = 10;
  uint8_t burst = 0;
  uint16_t hitSound = 0xFFFF;
  float appear = 0.3f;
  float vanish = 0.4f;
  int32_t helpText = -1;
  uint8_t helpSlot = 0;
};

struct ShootFileStage {
  uint8_t grid = 0, columns = 0, rows = 0;
  float gridTop = 0.0f;
  std::string picture;
  uint8_t minDelay = 1, maxDelay = 2, bound = 3, minLife = 2, maxLife = 4;
  int32_t nextStage = -1, nextLevel = -1;
  int32_t target = 100, solvePoints = 40, losingScore = -30;
  float solvePopup = 1.0f;
  uint16_t buttonSound = 0xFFFF, missSound = 0xFFFF, winSound = 0xFFFF;
  std::vector<ShootFileKind> kinds;
  std::vector<uint8_t> slotKinds;  // one per slot
  int32_t loseText = -1;
  uint8_t loseTextOff = 0;
  uint16_t hintsOnWin = 1;
};

struct ShootFile {
  test::FileLevel level;  // its stages' base parts; one per stage below
  std::vector<ShootFileSlot> slots;
  float anchorX = 450.0f, anchorY = 60.0f;
  std::vector<ShootFileStage> stages{ShootFileStage{}};
  // Half the side of each element's square; 48 where not given.
  std::vector<float> halfSizes;
};

// The sounds of the sample's list the fixture's gallery names.
constexpr uint16_t kButtonSound = 0;
constexpr uint16_t kMissSound = 1;
constexpr uint16_t kWinSound = 2;
constexpr uint16_t kDuckSound = 3;
constexpr uint16_t kBombSound = 4;

// The gallery of the sample: background, sign and score plate, ducks 3 to 6 and bombs 7 and 8 of
// radius 48, duck 6 and bomb 8 40 units apart; slots 3 to 8, kinds duck and bomb.
ShootFile GalleryFile();
std::string ShootDescription(const ShootFile& file);
// A square per element around its origin, half a side of halves[i], in colours[i] (white past
// them), with the square's texture corners.
void BuildSquares(C3DObject* mesh, const std::vector<float>& halves, const std::vector<uint32_t>& colours);

class ShootWorld : public SampleWorldFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The level read from the file (RESULT_OK expected), its meshes made, installed and entered at
  // its current stage with the world's generator seeded; the help already seen. Levels past the
  // first are stage-less stand-ins the gallery can lead to.
  CScreenLayeredLevelShoot* Start(const ShootFile& file, uint32_t seed = 1, uint32_t levels = 1);
  // The model and collision meshes built again from the file, as a reload of the level makes them.
  void ReloadMeshes(const ShootFile& file);
  void Frames(int count = 1);
  // A press and a release at the point, then a frame.
  void Click(float x, float y);
  // Where element's position shows on the screen, and where place does.
  C3DVector3 OnScreen(C3DVector3 at);
  C3DVector3 PlaceOnScreen(uint32_t place);
  int Plays(uint16_t sound);
  // The places holding a target.
  std::vector<uint32_t> Shown();
  // Frames until a target is shown at some place (at most limit frames); that place, or -1.
  int32_t FrameUntilShown(int limit = 600);

  test::FakeClock clock;
  CScreenLayeredLevelShoot* level = nullptr;
};

}  // namespace pelago_test
