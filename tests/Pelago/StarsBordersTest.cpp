// The bonus star's quad and sound, and the frame that covers what lies beyond the background.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ComponentsFixture.h"
#include "Pelago/Borders.h"
#include "Pelago/Stars.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/DrawGroup.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "Tarnel3D/WorldModules.h"

namespace {

// Checks a star's quad and sound and the border mesh against numbers worked out by hand. Each test
// puts its settings in place first, then builds the object over the fixture's world data and calls
// Load, because the geometry is built from the settings in force at that moment. The vertices are
// then read back from the mesh, while sounds are judged by how many plays were counted.
class StarsBordersTest : public pelago_test::ComponentsFixture {};

TEST_F(StarsBordersTest, TheStarShowsTheBottomLeftQuarterAtItsWidthWithItsHalfDiagonalAsRadius) {
  const struct {
    const char* settings;
    float half;
  } kCases[] = {{"", 16.0f}, {"[HINT]\nSTARS_WIDTH=40\n", 20.0f}};
  for (const auto& c : kCases) {
    UseExternal(c.settings);
    CStars stars(&Data());
    ASSERT_EQ(stars.Load(), RESULT_OK);
    EXPECT_EQ(stars.GetHalfWidth(), c.half);
    EXPECT_FLOAT_EQ(stars.GetRadius(), c.half * std::sqrt(2.0f));
    // Width 40 gives a half of 20, so x and y run from -20 to 20 and the radius is about 28.28.
    // The corners go left to right, low y first, with u from 0 to 0.5 and v from 0.5 to 1.
    const pelago_test::MeshVertex kCorners[4] = {{-c.half, -c.half, 0.0f, 0.5f, 0xFFFFFFFF},
                                                 {c.half, -c.half, 0.5f, 0.5f, 0xFFFFFFFF},
                                                 {-c.half, c.half, 0.0f, 1.0f, 0xFFFFFFFF},
                                                 {c.half, c.half, 0.5f, 1.0f, 0xFFFFFFFF}};
    for (uint32_t i = 0; i < 4; ++i) {
      const pelago_test::MeshVertex v = VertexOf(stars.GetQuad(), i);
      EXPECT_EQ(v.x, kCorners[i].x) << i;
      EXPECT_EQ(v.y, kCorners[i].y) << i;
      EXPECT_EQ(v.u, kCorners[i].u) << i;
      EXPECT_EQ(v.v, kCorners[i].v) << i;
    }
    EXPECT_NE(stars.GetQuad()->GetGroupTexture(0, 0), nullptr);
  }
}

TEST_F(StarsBordersTest, TheStarSoundPlaysOnlyWithAudioASoundAndAVolume) {
  CStars stars(&Data());
  ASSERT_EQ(stars.Load(), RESULT_OK);
  // The bytes are taken by value so that the buffer outlives the stream reading from it.
  const auto read = [&stars](std::vector<uint8_t> bytes) {
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    return stars.ReadRaw(&stream);
  };
  ASSERT_EQ(read({0xFF, 0xFF, 0xFF, 0xFF}), RESULT_OK);
  EXPECT_EQ(stars.GetSound(), 0xFFFF);
  world.m_pSoundsManager->AddSound(1, 0);
  // The count covers the plays since the previous call, so this dropped result clears it for the
  // check below.
  SoundPlays();
  stars.PlaySound();
  EXPECT_EQ(SoundPlays(), 0u);
  ASSERT_EQ(read({1, 0, 0, 0}), RESULT_OK);
  stars.PlaySound();
  EXPECT_EQ(SoundPlays(), 1u);
  // One condition is taken away at a time; the volume goes back to 1 afterwards so that it can't
  // be what silences the next case.
  world.m_pSoundsManager->m_volume = 0.0f;
  stars.PlaySound();
  EXPECT_EQ(SoundPlays(), 0u);
  world.m_pSoundsManager->m_volume = 1.0f;
  // Without an audio module nothing plays.
  CAudioEngine* audio = world.m_pAudioEngine;
  world.m_pAudioEngine = nullptr;
  stars.PlaySound();
  EXPECT_EQ(SoundPlays(), 0u);
  world.m_pAudioEngine = audio;
  // Two bytes are half of what a star reads.
  EXPECT_EQ(read({1, 0}), RESULT_FAILED);
}

TEST_F(StarsBordersTest, TheBorderFramesTheBackgroundAreaHalfItsSizeWideInItsColour) {
  UseSettings("[BORDER]\nBORDER_COLOR_R=20\nBORDER_COLOR_G=24\nBORDER_COLOR_B=32\n");
  CBorders borders(&Data());
  ASSERT_EQ(borders.Load(), RESULT_OK);
  // Inner and outer corners alternate, the outer ones 1024 / 2 = 512 and 768 / 2 = 384 further
  // out. The last pair repeats the first to close the ring, so 10 strip vertices make 8 triangles,
  // two a side.
  const float kVertices[10][2] = {{0, 0},       {-512, -384}, {1024, 0},   {1536, -384}, {1024, 768},
                                  {1536, 1152}, {0, 768},     {-512, 1152}, {0, 0},      {-512, -384}};
  float left = 0, right = 0, top = 0, bottom = 0;
  for (uint32_t i = 0; i < 10; ++i) {
    const pelago_test::MeshVertex v = VertexOf(borders.GetMesh(), i);
    EXPECT_EQ(v.x, kVertices[i][0]) << i;
    EXPECT_EQ(v.y, kVertices[i][1]) << i;
    EXPECT_EQ(v.colour, 0xFF141820u) << i;
    left = std::min(left, v.x);
    right = std::max(right, v.x);
    top = std::min(top, v.y);
    bottom = std::max(bottom, v.y);
  }
  EXPECT_EQ(left, -512.0f);
  EXPECT_EQ(right, 1536.0f);
  EXPECT_EQ(top, -384.0f);
  EXPECT_EQ(bottom, 1152.0f);
  DrawGroup group;
  borders.GetMesh()->GetGroup(0, &group);
  EXPECT_EQ(group.primitiveCount, 8u);
  EXPECT_EQ(group.primitiveKind, kPrimitiveTriangleStrip);
  // It follows the scene.
  Game().SceneMatrix.m[12] = 77.0f;
  // The matrix changed after Load, so 77 can only arrive through Update.
  borders.Update();
  EXPECT_EQ(borders.GetMesh()->GetMatrix()->m[12], 77.0f);
}

}  // namespace
