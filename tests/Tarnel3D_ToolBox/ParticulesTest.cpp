/*
 * Tests CParticulesBase and its particles: grow, spin, loop, spark and text. Create builds one
 * sprite object of twenty quads and loads the textures that the kind mask asks for; the Add
 * methods then make a particle, step it once and put it in a list. Update moves that list on by
 * timeFactor thirtieths of a second and deletes what has ended, while Render draws sprites through
 * the one sprite object and texts through a callback. The tests set timeFactor by hand to put a
 * particle at a known point of its life, then read the sprite, the logged calls or the particle's
 * fields.
 */
#include "Particules/ParticulesBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FontFixture.h"
#include "ManagedWorldFixture.h"
#include "Particules/ParticuleGrow.h"
#include "Particules/ParticuleLoop.h"
#include "Particules/ParticuleSpark.h"
#include "Particules/ParticuleSpin.h"
#include "Particules/ParticuleText.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/RecordingScript.h"
#include "support/TestParticules.h"
#include "support/Text16.h"

namespace test {
namespace {

// Loose files, so the textures take their file names.
constexpr int32_t kLooseFiles = 0x4004;
// One frame of a thirtieth of a second.
constexpr double kOneFrame = 1.0;

// One call of the text callback. Position, size and text are copied, because what the callback's
// pointers refer to may change after the call.
struct TextCall {
  C3DVector3 position;
  uint32_t color;
  C3DVector2 size;
  uint16_t format;
  std::u16string text;
  void* user;
};
// Global because the callback is a plain function without state of its own; SetUp empties it for
// each test.
std::vector<TextCall> g_textCalls;

void RecordText(const C3DVector3* position, uint32_t color, const C3DVector2* size, uint16_t format,
                const char16_t* text, void* user) {
  g_textCalls.push_back({*position, color, *size, format, text, user});
}

class ParticulesTest : public ManagedWorldFixture {
 protected:
  void SetUp() override {
    ManagedWorldFixture::SetUp();
    ASSERT_EQ(LoadWorld(), RESULT_OK);
    // Set before any Create, since the textures are loaded there.
    world.m_sourceSelector = kLooseFiles;
    // A fixed seed keeps the random values the same on each run.
    SeedRandom(&Data().random, 1234);
    Data().timeFactor = kOneFrame;
    g_textCalls.clear();
    // Quad i gets size 16 + i and texture part i % 6, so the parts 0 to 4 all occur, and quads 5,
    // 11 and 17 get part 5, which is outside the known range.
    for (int i = 0; i < kParticuleQuads; ++i) quads[i] = {16.0f + i, i % 6};
  }
  void TearDown() override {
    // Released while the world still stands, before the base class takes it down.
    particles.Release();
    ManagedWorldFixture::TearDown();
  }

  // A missing texture and one without a name both give an empty string, so the mask test can
  // compare names alone.
  std::string TextureName(C3DTexture* texture) {
    return texture != nullptr && texture->GetName() != nullptr ? ToUtf8(texture->GetName()) : "";
  }

  ParticuleQuad quads[kParticuleQuads];
  CParticulesBase particles{&Data()};
  const C3DVector3 origin{100.0f, 200.0f, 0.0f};
};

TEST_F(ParticulesTest, CreateBuildsTwentyStripQuadsWithTheirTextureParts) {
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  C3DObject* sprite = particles.m_pSprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->GetKindFlags(), 0x28010u);
  EXPECT_EQ(sprite->GetRenderFlags(), 0x20C29u);
  // Each quad is a group of its own, which lets a particle draw one quad by its number.
  ASSERT_EQ(sprite->GetGroupCount(), 20u);
  // Quad 7 (kind 1, top-left quarter) and quad 10 (kind 4, bottom-right) in corner order.
  struct Case {
    uint32_t quad;
    float u0, v0, u1, v1;
  } cases[] = {{0, 0, 0, 1, 1}, {7, 0, 0, 0.5f, 0.5f}, {2, 0.5f, 0, 1, 0.5f}, {3, 0, 0.5f, 0.5f, 1},
               {10, 0.5f, 0.5f, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quad);
    // The corners lie half the size from the centre: quad 7 has size 23, so it reaches from -11.5
    // to 11.5.
    const float s = quads[c.quad].size / 2.0f;
    // Strip order: the two corners of the v0 edge, then the two of the v1 edge, so that four
    // indices make two triangles.
    const float corners[4][4] = {{-s, -s, c.u0, c.v0}, {s, -s, c.u1, c.v0}, {-s, s, c.u0, c.v1}, {s, s, c.u1, c.v1}};
    for (uint32_t k = 0; k < 4; ++k) {
      C3DVector3 position;
      C3DVector2 uv;
      uint32_t colour = 0;
      sprite->GetVertex(4 * c.quad + k, &position, &colour, &uv, nullptr, nullptr);
      EXPECT_FLOAT_EQ(position.x, corners[k][0]);
      EXPECT_FLOAT_EQ(position.y, corners[k][1]);
      EXPECT_EQ(colour, 0xFFFFFFFFu);
      EXPECT_FLOAT_EQ(uv.x, corners[k][2]);
      EXPECT_FLOAT_EQ(uv.y, corners[k][3]);
    }
    uint32_t base, count, first, indices, primitives;
    int32_t kind, cull, id;
    sprite->GetGroupFields(c.quad, &base, &count, &first, &indices, &primitives, &kind, &cull, &id);
    EXPECT_EQ(base, 4 * c.quad);
    EXPECT_EQ(first, 4 * c.quad);
    EXPECT_EQ(indices, 4u);
    EXPECT_EQ(primitives, 2u);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(cull, 1);
    // Indices count from the base vertex of their group, so the last one is 3 here and not 4 *
    // quad + 3.
    EXPECT_EQ(sprite->GetIndex(4 * c.quad + 3), 3u);
  }
  // A kind outside 0 to 4 (quad 5) leaves its vertices as they were made.
  C3DVector2 uv;
  // Vertex 23 is the last corner of quad 5; each of the known parts would put a u of 0.5 or 1
  // there.
  sprite->GetVertexUV(&uv, 4 * 5 + 3);
  EXPECT_EQ(uv.x, 0.0f);
}

TEST_F(ParticulesTest, KindMaskChoosesTheTexturesAndAMissingOneFailsCreate) {
  struct Case {
    uint32_t mask;
    std::string firework, star, pulse;
  } cases[] = {{kParticuleMaskAll, "firework.png", "star.png", "pulse.png"},
               {kParticuleMaskGrow, "firework.png", "", ""},
               {kParticuleMaskSpark, "", "star.png", ""},
               {kParticuleMaskLoop | kParticuleMaskText, "", "", "pulse.png"},
               {kParticuleMaskText, "", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    // Has to come before Create, which loads textures by the mask: firework for grow, star for
    // spark, pulse for loop and none for text.
    particles.SetKindMask(c.mask);
    ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
    EXPECT_EQ(TextureName(particles.m_pFirework), c.firework);
    EXPECT_EQ(TextureName(particles.m_pStar), c.star);
    EXPECT_EQ(TextureName(particles.m_pPulse), c.pulse);
    particles.Release();
  }
  Script().textureLoad = RESULT_FAILED;
  // A spin needs a texture, so the scripted failure makes Create fail.
  particles.SetKindMask(kParticuleMaskSpin);
  EXPECT_EQ(particles.Create(quads, 0), RESULT_FAILED);
  Script().textureLoad = RESULT_OK;
  // Text needs no texture, so here it is the null quad table that makes Create fail.
  particles.SetKindMask(kParticuleMaskText);
  EXPECT_EQ(particles.Create(nullptr, 0), RESULT_FAILED);
}

TEST(ParticuleEnvelope, RisesHoldsAndFallsPerKind) {
  struct Case {
    int32_t kind;
    float h;
    float alpha;
  } cases[] = {
      {0, 0.0f, 0.0f},  {0, 0.2f, 27.0f * 0.008f}, {0, 0.33f, 1.0f}, {0, 0.5f, 1.0f}, {0, 0.66f, 1.0f},
      {0, 1.0f, 0.0f},  // 1 - 27 x 0.34^3 is below 0, limited
      {1, 0.1f, 0.125f}, {1, 0.5f, 1.0f}, {1, 1.0f, 0.0f},     {2, 0.05f, 0.125f}, {2, 0.3f, 1.0f},
      {3, 0.25f, 0.125f}, {3, 0.5f, 1.0f}, {3, 0.75f, 0.875f}, {3, 1.0f, 0.0f},
      {4, 0.5f, 0.42f},  // any other kind keeps the alpha it had
      {-1, 0.1f, 0.42f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " h=" + std::to_string(c.h));
    // The last argument is the alpha the particle has so far, which a kind outside 0 to 3 gets
    // back unchanged.
    EXPECT_NEAR(CParticule::Envelope(c.kind, c.h, 0.42f), c.alpha, 1e-5f);
  }
}

TEST_F(ParticulesTest, AParticleLivesItsLifeInFrameSecondsAndIsDeletedWhenItEnds) {
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  // Fifteen frames of a thirtieth: half a second.
  auto* grow = static_cast<CParticuleGrow*>(particles.AddGrow(&origin, 0, 3, 0, 0.5f, 0xFF204060, nullptr));
  ASSERT_NE(grow, nullptr);
  // AddGrow has already taken the first step, so one thirtieth of a second is gone.
  EXPECT_NEAR(grow->m_lifeLeft, 0.5f - 1.0f / 30.0f, 1e-6f);
  // Starts at 2 because the add was frame 1. After frame 15 the life left is about 0, yet the
  // particle is still listed and has grown to full scale; the Update after the loop is the one
  // that deletes it.
  for (int frame = 2; frame <= 15; ++frame) {
    particles.Update();
    ASSERT_EQ(particles.GetParticleCount(), 1u) << frame;
  }
  EXPECT_NEAR(grow->m_scale, 1.0f, 1e-4f);
  // This deletes the particle, so grow must not be read from here on.
  particles.Update();
  EXPECT_EQ(particles.GetParticleCount(), 0u);

  // Added in a frame longer than its life: gone at once.
  Data().timeFactor = 16.0;
  // 16 / 30 is about 0.53 s, more than the life of 0.5 s, so the first step ends the particle and
  // the caller gets null instead of a pointer to a deleted one.
  EXPECT_EQ(particles.AddGrow(&origin, 0, 3, 0, 0.5f, 0xFFFFFFFF, nullptr), nullptr);
  EXPECT_EQ(particles.GetParticleCount(), 0u);
}

TEST_F(ParticulesTest, ALoopNeverEndsAndRestartsItsEnvelopeEachPeriod) {
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  auto* loop = static_cast<CParticuleLoop*>(particles.AddLoop(&origin, 2, 0, 3, 0.5f, 0, 0xFFFFFFFF, nullptr));
  ASSERT_NE(loop, nullptr);
  std::vector<float> alphas;
  // 64 updates are about 2.1 s, a little over four periods of 0.5 s, which leaves room for the
  // three restarts asked for below.
  for (int frame = 0; frame < 64; ++frame) {
    particles.Update();
    alphas.push_back(loop->m_alpha);
  }
  EXPECT_EQ(particles.GetParticleCount(), 1u);
  int restarts = 0;
  // Counts a change to exactly 0 from another value, so several zeros in a row count once.
  for (size_t i = 1; i < alphas.size(); ++i) restarts += alphas[i] == 0.0f && alphas[i - 1] != 0.0f;
  EXPECT_GE(restarts, 3);
  // Random phase starts somewhere inside the period.
  auto* phased = static_cast<CParticuleLoop*>(particles.AddLoop(&origin, 2, 0, 3, 0.5f, 1, 0xFFFFFFFF, nullptr));
  ASSERT_NE(phased, nullptr);
  // A random phase shows as a life left anywhere from 0 to the whole period, both ends allowed.
  EXPECT_GE(phased->m_lifeLeft, 0.0f);
  EXPECT_LE(phased->m_lifeLeft, 0.5f);
}

TEST_F(ParticulesTest, ZeroLifeOrPeriodNeverGivesNaN) {
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  Data().timeFactor = 0.0;  // a frame without elapsed time: the life left stays at 0
  // With no life and no elapsed time, the elapsed part of the life would be 0 / 0, which is the
  // NaN looked for. A life left of exactly 0 does not end a particle, so the adds still return one
  // and Update still steps it.
  auto* grow = static_cast<CParticuleGrow*>(particles.AddGrow(&origin, 0, 0, 1, 0.0f, 0xFFFFFFFF, nullptr));
  auto* spin = static_cast<CParticuleSpin*>(particles.AddSpin(&origin, 1, 0, 2, 0.0f, 0xFFFFFFFF, nullptr));
  auto* loop = static_cast<CParticuleLoop*>(particles.AddLoop(&origin, 2, 0, 0, 0.0f, 1, 0xFFFFFFFF, nullptr));
  const C3DVector3 velocity{1.0f, -2.0f, 0.0f};
  auto* spark = static_cast<CParticuleSpark*>(
      particles.AddSpark(&origin, 1, 0, 3, &velocity, 0.5f, 0.0f, 0xFFFFFFFF, nullptr));
  auto* text = static_cast<CParticuleText*>(particles.AddText(&origin, u"x", 0, 10, 20, 0, 0.0f, 0xFFFFFFFF));
  ASSERT_TRUE(grow && spin && loop && spark && text);
  particles.Update();
  for (float value : {grow->m_alpha, grow->m_scale, spin->m_alpha, spin->m_angle, loop->m_alpha, spark->m_alpha,
                      spark->m_angle, text->m_drawnPosition.y}) {
    EXPECT_FALSE(std::isnan(value));
  }
  // The next frame ends all but the loop, which keeps restarting.
  Data().timeFactor = 1.0;
  particles.Update();
  particles.Update();
  EXPECT_FALSE(std::isnan(loop->m_alpha));
  EXPECT_EQ(particles.GetParticleCount(), 1u);
}

TEST_F(ParticulesTest, AddsAreRefusedForMaskedOutKinds) {
  particles.SetKindMask(kParticuleMaskGrow | kParticuleMaskLoop | kParticuleMaskSpin);
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  const C3DVector3 velocity{0.0f, 0.0f, 0.0f};
  // A refused add returns null and puts nothing in the list, so the spin is the one particle
  // counted at the end.
  EXPECT_EQ(particles.AddText(&origin, u"gone", 1, 10, 10, 0, 1.0f, 0xFFFFFFFF), nullptr);
  EXPECT_EQ(particles.AddSpark(&origin, 1, 0, 0, &velocity, 0.0f, 1.0f, 0xFFFFFFFF, nullptr), nullptr);
  EXPECT_NE(particles.AddSpin(&origin, 1, 0, 0, 1.0f, 0xFFFFFFFF, nullptr), nullptr);
  EXPECT_EQ(particles.GetParticleCount(), 1u);
}

TEST_F(ParticulesTest, ClearByMaskDeletesTheKindsInsideTheMask) {
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  struct Case {
    uint32_t mask;
    // The kinds that stay, in the order they were added: grow 1, spin 2, loop 4, spark 2, text
    // 0x10. Spin and spark share kind 2, so mask 0x2 deletes both.
    std::vector<int32_t> left;
  } cases[] = {{0x2, {1, 4, 0x10}},
               {0x12, {1, 4}},
               {0x1F, {}},
               {0x0, {1, 2, 4, 2, 0x10}},
               {0x8, {1, 2, 4, 2, 0x10}}};  // the spark's kind is 2, not its mask bit
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    particles.ClearAll();
    const C3DVector3 velocity{0.0f, 0.0f, 0.0f};
    // Lives of 5 s keep the particles from ending by themselves before the mask is applied.
    particles.AddGrow(&origin, 0, 0, 0, 5.0f, 0xFFFFFFFF, nullptr);
    particles.AddSpin(&origin, 1, 1, 0, 5.0f, 0xFFFFFFFF, nullptr);
    particles.AddLoop(&origin, 2, 2, 0, 5.0f, 0, 0xFFFFFFFF, nullptr);
    particles.AddSpark(&origin, 1, 3, 0, &velocity, 0.0f, 5.0f, 0xFFFFFFFF, nullptr);
    particles.AddText(&origin, u"owned", 1, 10, 10, 0, 5.0f, 0xFFFFFFFF);
    particles.ClearByMask(c.mask);
    std::vector<int32_t> left;
    // The list holds pointers as integers. GetHead starts the walk, GetNext goes on from there,
    // and 0 ends it.
    for (uintptr_t v = particles.m_particles.GetHead(); v != 0; v = particles.m_particles.GetNext()) {
      left.push_back(reinterpret_cast<CParticule*>(v)->GetKind());
    }
    EXPECT_EQ(left, c.left);
  }
}

TEST_F(ParticulesTest, RemoveParticleDeletesOnlyListedParticles) {
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  CParticule* kept = particles.AddGrow(&origin, 0, 0, 0, 5.0f, 0xFFFFFFFF, nullptr);
  CParticule* removed = particles.AddText(&origin, u"owned", 1, 10, 10, 0, 5.0f, 0xFFFFFFFF);
  // Lives on the stack and is never added, so RemoveParticle has to find a particle in its list
  // before deleting it.
  CParticuleGrow stranger(&Data(), &particles);
  EXPECT_EQ(particles.RemoveParticle(&stranger), RESULT_FAILED);
  EXPECT_EQ(particles.RemoveParticle(nullptr), RESULT_FAILED);
  EXPECT_EQ(particles.GetParticleCount(), 2u);
  // Deletes the particle too, so removed is a dead pointer after this.
  EXPECT_EQ(particles.RemoveParticle(removed), RESULT_OK);
  ASSERT_EQ(particles.GetParticleCount(), 1u);
  EXPECT_EQ(reinterpret_cast<CParticule*>(particles.m_particles.GetHead()), kept);
}

TEST_F(ParticulesTest, TextParticlesRiseByTheirHeightThroughTheCallback) {
  particles.SetKindMask(kParticuleMaskText);
  // Just the address matters: it comes back as the callback's user pointer, and the value is never
  // read.
  int owner;
  particles.SetTextData(&owner);
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  Data().timeFactor = 0.0;  // born at h = 0
  char16_t typed[] = u"+50";
  auto* text = static_cast<CParticuleText*>(particles.AddText(&origin, typed, 1, 40, 30, 0x3, 1.0f, 0x80112233));
  ASSERT_NE(text, nullptr);
  typed[0] = u'-';  // the particle has its own copy
  particles.Render();
  EXPECT_TRUE(g_textCalls.empty());  // no callback yet: nothing drawn
  particles.SetTextCallback(RecordText);
  particles.Render();
  ASSERT_EQ(g_textCalls.size(), 1u);
  EXPECT_EQ(g_textCalls[0].text, u"+50");
  EXPECT_FLOAT_EQ(g_textCalls[0].position.y, 200.0f);
  // The top byte given, 0x80, is replaced by the envelope's alpha, which is 0 at h = 0.
  EXPECT_EQ(g_textCalls[0].color, 0x00112233u);
  EXPECT_FLOAT_EQ(g_textCalls[0].size.x, 40.0f);
  EXPECT_FLOAT_EQ(g_textCalls[0].size.y, 30.0f);
  EXPECT_EQ(g_textCalls[0].format, 0x3);
  EXPECT_EQ(g_textCalls[0].user, &owner);

  // Half-way it is fully shown; at the end it stands one height higher.
  Data().timeFactor = 15.0;
  // 15 thirtieths are half of the 1 s life, so y = 200 - 0.5 x 30 = 185; rising means a smaller y.
  particles.Update();
  particles.Render();
  EXPECT_NEAR(g_textCalls.back().position.y, 185.0f, 1e-3f);
  EXPECT_EQ(g_textCalls.back().color, 0xFF112233u);
  // Step takes seconds, not frames. The other half second brings h to 1 and y to 200 - 30 = 170.
  text->Step(0.5f);
  EXPECT_NEAR(text->m_drawnPosition.y, 170.0f, 1e-3f);

  // A text left to its caller is not copied.
  auto* borrowed = static_cast<CParticuleText*>(particles.AddText(&origin, typed, 0, 40, 30, 0, 1.0f, 0));
  ASSERT_NE(borrowed, nullptr);
  // The particle holds the caller's own pointer, so the caller must keep the text for as long as
  // the particle uses it.
  EXPECT_EQ(borrowed->m_pText, typed);
}

// Every way a particle leaves gives back its own copy of its text (the leak checker of the
// sanitizer build tells otherwise).
TEST_F(ParticulesTest, OwnedTextsAreFreedOnEveryWayOut) {
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  auto add = [&](float life) { return particles.AddText(&origin, u"owned text", 1, 10, 10, 0, life, ~0u); };
  // The first step takes 0.033 s of the 0.04 s, so the add succeeds and the next Update ends the
  // particle.
  add(0.04f);
  particles.Update();  // finished
  particles.ClearAll();
  add(5.0f);
  particles.ClearByMask(0x10);
  ASSERT_EQ(particles.RemoveParticle(add(5.0f)), RESULT_OK);
  add(5.0f);
  particles.Release();
  EXPECT_EQ(particles.GetParticleCount(), 0u);
  {
    // Neither Create nor Release is called: a text can be added without the sprite, and the
    // destructor has to free the particle and its copy at the end of the block.
    CParticulesBase unreleased(&Data());
    unreleased.AddText(&origin, u"owned text", 1, 10, 10, 0, 5.0f, ~0u);
  }
  // Out of memory for the copy: no particle.
  MemoryFailNthAllocation(2);
  EXPECT_EQ(add(5.0f), nullptr);
  MemoryFailNthAllocation(0);
  EXPECT_EQ(particles.GetParticleCount(), 0u);
}

TEST_F(ParticulesTest, SpritesDrawTheirQuadWithTextureColourAndPlacement) {
  ASSERT_EQ(particles.Create(quads, 0), RESULT_OK);
  Data().timeFactor = 15.0;  // half-way at the first step: full alpha for envelope 0
  C3DMatrix parent{};
  // Steps of 5 reach the diagonal elements 0, 5, 10 and 15; elements 12 and 13 hold the offset in
  // x and y.
  for (int i = 0; i < 16; i += 5) parent.m[i] = 1.0f;
  parent.m[12] = 10.0f;
  parent.m[13] = 20.0f;
  const C3DVector3 at{1.0f, 2.0f, 0.0f};
  // After the position come texture 2, which is the pulse, quad 6, envelope 0 and a life of 1 s.
  ASSERT_NE(particles.AddSpin(&at, 2, 6, 0, 1.0f, 0x00AABBCC, &parent), nullptr);
  TakeCalls();
  particles.Render();
  C3DObject* sprite = particles.m_pSprite;
  EXPECT_EQ(sprite->GetGroupTexture(6, 0), particles.m_pPulse);
  // The full alpha fills the top byte, which was given as 0x00.
  EXPECT_EQ(sprite->GetColor(), 0xFFAABBCCu);
  // The position is moved by the parent's offset: 1 + 10 = 11 and 2 + 20 = 22.
  EXPECT_FLOAT_EQ(sprite->GetMatrix()->m[12], 11.0f);
  EXPECT_FLOAT_EQ(sprite->GetMatrix()->m[13], 22.0f);
  EXPECT_EQ(CountCalls("Object.RenderGroup(6)"), 1u);

  // Without a parent the sprite stands at the position; kinds outside the mask are not drawn.
  particles.ClearAll();
  ASSERT_NE(particles.AddGrow(&at, 0, 4, 0, 1.0f, 0xFFFFFFFF, nullptr), nullptr);
  TakeCalls();
  // A particle of a kind not asked for stays in the list, so the next call can still draw it.
  particles.RenderKinds(kParticuleKindSpin | kParticuleKindText);
  EXPECT_EQ(CountCalls("Object.RenderGroup(4)"), 0u);
  particles.RenderKinds(kParticuleKindGrow);
  EXPECT_EQ(CountCalls("Object.RenderGroup(4)"), 1u);
  EXPECT_FLOAT_EQ(sprite->GetMatrix()->m[12], 1.0f);
  EXPECT_FLOAT_EQ(sprite->GetMatrix()->m[13], 2.0f);
  // A quad outside the twenty draws nothing.
  particles.ClearAll();
  // Quads are numbered from 0 to 19, so 20 is the first one outside. The add still succeeds; it is
  // the drawing that leaves it out.
  ASSERT_NE(particles.AddGrow(&at, 0, 20, 0, 1.0f, 0xFFFFFFFF, nullptr), nullptr);
  TakeCalls();
  particles.Render();
  EXPECT_EQ(CountCalls("Object.RenderGroup(20)"), 0u);
}

// The game's callback prints through the managed world's main font with the particle's colour;
// without a main font it draws nothing.
TEST_F(ParticulesTest, TheGameCallbackPrintsTextParticlesWithTheMainFont) {
  TestParticules effects(&world);
  ASSERT_EQ(effects.Load(), RESULT_OK);
  // Puts the text half-way through its 1 s life at the first step, where its alpha is full.
  Data().timeFactor = 15.0;
  ASSERT_NE(effects.AddText(&origin, u"AB", 1, 24, 32, 0, 1.0f, 0x00102030), nullptr);
  TakeCalls();
  effects.Render();
  EXPECT_EQ(CountCalls("Object.Render"), 0u);

  auto* font = new CTarnelFont(&Data());
  // The particle is left as it was, so the font is what makes the second Render draw.
  world.m_pMainFont = font;
  const std::string table = GlyphFile({{'A', {0, 0, 0.25f, 0.25f}}, {'B', {0.25f, 0, 0.5f, 0.25f}}}, 32, 128, 128);
  ASSERT_EQ(font->Create(kFontScreenObject, 64), RESULT_OK);
  ASSERT_EQ(font->MakeGlyphTableFromAddress(Bytes(table), Size(table)), RESULT_OK);
  TakeCalls();
  effects.Render();
  // Both letters go out in a single render call.
  EXPECT_EQ(CountCalls("Object.Render"), 1u);
  // The font's object takes the particle's colour with the full alpha on top: 0x00102030 becomes
  // 0xFF102030.
  EXPECT_EQ(font->GetObject()->GetColor(), 0xFF102030u);
  effects.Release();
}

}  // namespace
}  // namespace test
