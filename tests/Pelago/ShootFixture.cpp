/*
 * Turns a ShootFile into a gallery in play. Start writes the description to bytes, lets the level
 * read them back, builds square meshes for model and collision, lays out the targets and enters
 * the stage, in that order. A test then drives the world through Frames and Click, which move the
 * fake clock on, and reads the outcome from the level's entries, its score and the fake sounds'
 * play counts.
 */
#include "ShootFixture.h"

#include "ScriptedLevel.h"
#include "TypedLevel.h"
#include "Sounds/SoundsManager.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/QuadGroups.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "platform/window/WindowMessages.h"
#include "support/FakeStreamingSound.h"
#include "support/ModelBytes.h"

namespace pelago_test {

using test::U8;

void BuildSquares(C3DObject* mesh, const std::vector<float>& halves, const std::vector<uint32_t>& colours) {
  const uint32_t n = static_cast<uint32_t>(halves.size());
  ASSERT_EQ(mesh->Create(n, n * kQuadVertexCount, n * kQuadVertexCount), RESULT_OK);
  mesh->Lock();
  for (uint32_t i = 0; i < n; ++i) {
    const float h = halves[i];
    // The corners and the texture coordinates follow the same index: c = 2 is (-h, h) with texture
    // (0, 1). Square i holds vertices 4i to 4i + 3.
    const float corners[4][2] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
    for (uint32_t c = 0; c < 4; ++c) {
      mesh->SetVertex(i * 4 + c, corners[c][0], corners[c][1], 0.0f, i < colours.size() ? colours[i] : 0xFFFFFFFF, 0.0f, 0.0f, 0.0f,
                      c % 2 == 0 ? 0.0f : 1.0f, c < 2 ? 0.0f : 1.0f, 0);
    }
    SetQuadGroup(mesh, i);
  }
  mesh->Unlock(1);
}

ShootFile GalleryFile() {
  ShootFile file;
  using Element = test::FileLevelElement;
  file.level.elements = {Element{11, kElementVisible, 512, 384}, Element{13, kElementVisible, 150, 80},
                         Element{13, kElementVisible, 450, 60}};
  // The fourth and sixth places differ by 40 in x and not in y, less than the radius of 48, which
  // gives the spawn a pair that must not show together.
  const float places[6][2] = {{150, 300}, {350, 250}, {550, 320}, {750, 420}, {300, 520}, {790, 420}};
  for (const auto& at : places) {
    Element target{9, kElementVisible | kElementActive, at[0], at[1]};
    target.radius = 48.0f;
    file.level.elements.push_back(target);
  }
  file.halfSizes = {512, 64, 64, 48, 48, 48, 48, 48, 48};
  for (int32_t e = 3; e <= 8; ++e) file.slots.push_back({e, 1});
  ShootFileStage& stage = file.stages[0];
  stage.buttonSound = kButtonSound;
  stage.missSound = kMissSound;
  stage.winSound = kWinSound;
  ShootFileKind duck;
  duck.hitSound = kDuckSound;
  ShootFileKind bomb;
  bomb.escape = 0;
  bomb.hit = -20;
  bomb.burst = 3;
  bomb.hitSound = kBombSound;
  bomb.helpSlot = 4;
  stage.kinds = {duck, bomb};
  stage.slotKinds = {0, 0, 0, 0, 1, 1};
  return file;
}

// Appends the fields in the order and widths ReadReleaseData takes them in. Nothing in the bytes
// names a field, so a change here has to match that reader.
std::string ShootDescription(const ShootFile& file) {
  test::FileLevel level = file.level;
  level.stages.resize(file.stages.size());
  test::ModelBytes bytes;
  bytes.Raw(test::LevelDescription(level));
  bytes.U32(static_cast<uint32_t>(file.slots.size()));
  for (const ShootFileSlot& slot : file.slots) U8(bytes.I32(slot.element), slot.enabled).Zeros(3);
  bytes.F32(file.anchorX).F32(file.anchorY);
  for (const ShootFileStage& s : file.stages) {
    // Nested U8 calls write from the inside out, so the bytes run grid, columns, rows.
    U8(U8(U8(bytes, s.grid), s.columns), s.rows).F32(s.gridTop).Field(s.picture, kStageNameBytes);
    U8(U8(U8(U8(U8(bytes, s.minDelay), s.maxDelay), s.bound), s.minLife), s.maxLife).I32(0);
    bytes.I32(s.nextStage).I32(s.nextLevel).I32(0).I32(s.target).I32(s.solvePoints).I32(s.losingScore);
    bytes.F32(s.solvePopup).U16(s.buttonSound).U16(s.missSound).U16(s.winSound);
    U8(bytes, static_cast<uint8_t>(s.kinds.size()));
    for (const ShootFileKind& k : s.kinds) {
      U8(bytes.I32(k.escape).I32(k.hit), k.burst).U16(k.hitSound).F32(k.appear).F32(k.vanish).I32(k.helpText);
      U8(U8(U8(bytes, 0).I32(0), 0), k.helpSlot);
    }
    // No count goes before these, unlike the kinds, so slotKinds needs exactly one entry per slot
    // or the fields after it shift.
    for (uint8_t kind : s.slotKinds) U8(bytes, kind);
    U8(U8(bytes.I32(s.loseText), 0).I32(0), s.loseTextOff).U16(s.hintsOnWin);
  }
  return bytes.str();
}

void ShootWorld::SetUp() {
  SampleWorldFixture::SetUp();
  // At 3000 ticks a second the thirtieth that Frames adds is exactly 100 ticks, with no rounding.
  clock.frequency = 3000;
  clock.counter = 1000;
}

void ShootWorld::TearDown() {
  if (world != nullptr) EndWorld();
  SampleWorldFixture::TearDown();
}

CScreenLayeredLevelShoot* ShootWorld::Start(const ShootFile& file, uint32_t seed, uint32_t levels) {
  EXPECT_EQ(StartWorld(), RESULT_OK);
  if (world == nullptr) return nullptr;
  Data().focus = 1;
  level = new CScreenLayeredLevelShoot(&Data(), 0);
  InstallLevels(world, {level});
  // InstallLevels left an array of one. It is grown, and entries 1 to levels - 1 are filled before
  // the count is raised, so the count does not cover an unset pointer. At least 1 is needed, for
  // the gallery itself.
  world->m_ppLevels = static_cast<CScreenLayeredLevelBase**>(
      MemoryRealloc(world->m_ppLevels, levels * sizeof(CScreenLayeredLevelBase*), __FILE__, __LINE__));
  for (uint32_t i = 1; i < levels; ++i) world->m_ppLevels[i] = new TypedLevel(&Data(), static_cast<uint16_t>(i), kScreenTypeLevel);
  world->m_LevelCount = levels;
  EXPECT_EQ(level->Create(), RESULT_OK);
  const std::string bytes = ShootDescription(file);
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  EXPECT_EQ(level->ReadReleaseData(&stream), RESULT_OK);
  stream.Close();
  ReloadMeshes(file);
  EXPECT_EQ(level->LayoutTargets(), RESULT_OK);
  for (ProfileRecord& record : Game().ProfileRecords) {
    MemoryFree(record.levelTimes, __FILE__, __LINE__);
    record.levelTimes = static_cast<LevelTime*>(MemoryCalloc(levels, sizeof(LevelTime), __FILE__, __LINE__));
  }
  Game().CurrentProfile = 0;
  Game().PlayMode = kPlayStory;
  Game().ProfileRecords[0].options[kShootHelpId] = 1;
  // Seeded after loading and just before the stage is entered, so random draws made earlier do not
  // change the spawns a seed gives.
  SeedRandom(&Data().random, seed);
  world->SetScreenState(kStateLevel, false);
  level->OnStageStart();
  EXPECT_EQ(level->EnterStage(kLevelStatePlaying), RESULT_OK);
  return level;
}

void ShootWorld::ReloadMeshes(const ShootFile& file) {
  std::vector<float> halves = file.halfSizes;
  // Missing sizes become 48 and surplus ones are dropped, which leaves one square per element.
  halves.resize(file.level.elements.size(), 48.0f);
  BuildSquares(level->m_pModel, halves, {});
  BuildSquares(level->m_pCollision, halves, {});
  level->m_Loaded = 1;
}

void ShootWorld::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    Data().focus = 1;
    clock.counter += clock.frequency / 30;
    ASSERT_EQ(world->Frame(), RESULT_OK);
  }
}

void ShootWorld::Click(float x, float y) {
  static int window;
  // Packed as a mouse message carries it, x in the low 16 bits and y above them. Fractions are cut
  // off, and a negative x would overwrite y.
  const platform::LPARAM at = static_cast<platform::LPARAM>(static_cast<int>(x) | (static_cast<int>(y) << 16));
  for (const auto& [message, wParam] : {std::pair{platform::WM_LBUTTONDOWN, 1}, std::pair{platform::WM_LBUTTONUP, 0}}) {
    const platform::WindowMessage record{reinterpret_cast<platform::HWND>(&window), message,
                                         static_cast<platform::WPARAM>(wParam), at};
    world->OnMessage(&record);
  }
  Frames();
}

C3DVector3 ShootWorld::OnScreen(C3DVector3 at) {
  C3DVector3 out;
  Data().math->TransformPointXYZ(&out, at.x, at.y, at.z, &Game().SceneMatrix);
  return out;
}

C3DVector3 ShootWorld::PlaceOnScreen(uint32_t place) { return OnScreen(level->PlacePosition(level->m_pEntries[place], place)); }

int ShootWorld::Plays(uint16_t sound) {
  // The cast relies on the sounds manager handing out fake sounds in these tests.
  auto* fake = static_cast<test::FakeStreamingSound*>(world->m_pSoundsManager->GetSound(sound));
  return fake != nullptr ? fake->plays : 0;
}

std::vector<uint32_t> ShootWorld::Shown() {
  std::vector<uint32_t> shown;
  for (uint32_t i = 0; i < level->PlaceCount(); ++i) {
    // Targets still appearing or already vanishing hold their place too, so they are in the list.
    if (level->m_pEntries[i].slot != kFreePlace) shown.push_back(i);
  }
  return shown;
}

int32_t ShootWorld::FrameUntilShown(int limit) {
  for (int i = 0; i < limit; ++i) {
    // The places are looked at before a frame is run, so a target already shown is returned
    // without time passing. The default 600 frames are 20 seconds.
    for (uint32_t place : Shown()) {
      if (level->m_pEntries[place].state == kTargetShown) return static_cast<int32_t>(place);
    }
    Frames();
  }
  return -1;
}

}  // namespace pelago_test
