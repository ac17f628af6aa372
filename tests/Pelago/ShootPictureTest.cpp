// The gallery as both renderers draw it in a real window on the test display: a frame with a
// shown, an appearing and a hit target, the score and a gaining and a losing popup; the
// developer's collision view; the duck's help page. Each element is a square of its own colour;
// the pictures are kept and the two renderers' must match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "Pelago/DataFileNames.h"
#include "Pelago/PopupText.h"
#include "ScriptedLevel.h"
#include "ShootFixture.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "support/FakeClock.h"
#include "support/FixedTestWindow.h"
#include "support/RendererKind.h"

namespace pelago_test {
namespace {

using test::Renderer;
using Picture = std::vector<uint32_t>;

constexpr uint16_t kWidth = 1024;
constexpr uint16_t kHeight = 768;
constexpr uint32_t kClear = 0xFF000000;
constexpr uint32_t kBackground = 0xFF204060;
constexpr uint32_t kDuck = 0xFFF8D040;
constexpr uint32_t kBomb = 0xFF8080FF;
// The sample's gallery and the colours of its stage picture's halves.
constexpr uint16_t kGalleryIndex = 4;
constexpr uint32_t kAtlasDuck = 0xFFF8D040;
constexpr uint32_t kAtlasBomb = 0xFF202020;
constexpr uint32_t kPlaceholder = 0xFF808080;

enum class Look { kPlay, kCollision, kDuckHelp };
const char* NameOf(Look look) {
  switch (look) {
    case Look::kPlay: return "play";
    case Look::kCollision: return "collision";
    case Look::kDuckHelp: return "duck_help";
  }
  return "";
}

class ShootPictureWorld : public PictureWorld {
 public:
  TResult Update() override { return CManagedWorld::Update(); }
  void Render() override {
    if (level != nullptr) (look == Look::kDuckHelp ? level->RenderHelp() : level->Render());
    pictures.push_back(test::ReadBackBuffer(renderer, GetWorldData(), kWidth, kHeight));
  }

  CScreenLayeredLevelShoot* level = nullptr;
  Look look = Look::kPlay;
  Renderer renderer = Renderer::OpenGL;
  std::vector<Picture> pictures;
};

// Places 0 and 1 hold shown and appearing ducks (elements 3 and 4), place 4 a bomb just hit
// (element 7); a +10 and a -20 popup on their way up.
void SetScene(CScreenLayeredLevelShoot* level) {
  level->ResetRound(true);
  level->m_pEntries[0] = ShootEntry{0, {}, 1.0f, 3, {}, kTargetShown};
  level->m_pEntries[1] = ShootEntry{1, {}, 0.5f, 3, {}, kTargetAppearing};
  level->m_pEntries[4] = ShootEntry{4, {}, 0.5f, 3, {}, kTargetHit};
  level->m_Score = 30;
  level->ScoreHit(ShootEntry{0, {}, 1.0f, 3, {}, kTargetHit}, 0);
  level->ScoreHit(ShootEntry{4, {}, 1.0f, 3, {}, kTargetHit}, 4);
  level->m_State = kLevelStateFinished;  // no mini-game buttons over the scene
}

// The level as the fixture's file makes it, or the sample's gallery from the built archive with its
// own model, collision mesh and stage picture, every slot's target shown.
enum class Source { kFixture, kArchive };

bool LoadSampleGallery(PictureWorld* world, CScreenLayeredLevelShoot* level) {
  CUtilsStream* stream = world->OpenDataFile(pelago::names::kLevelFile, level->m_Index, u"");
  if (stream == nullptr) return false;
  const TResult read = level->ReadReleaseData(stream);
  stream->Close();
  delete stream;
  if (Failed(read) || Failed(level->LoadReleaseModel())) return false;
  level->ResetRound(true);
  for (uint32_t place = 0; place < level->PlaceCount(); ++place) {
    level->m_pEntries[place] = ShootEntry{static_cast<uint8_t>(place), {}, 1.0f, 3, {}, kTargetShown};
  }
  level->m_State = kLevelStateFinished;
  return true;
}

std::vector<Picture> DrawGallery(Renderer renderer, Source source) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  PictureSession session(renderer);
  const SampleDataCopy sample;
  test::FixedTestWindow window(u"PelagoShootPicture", u"Pelago gallery", kWidth, kHeight);
  if (window.Handle() == nullptr) return pictures;
  ShootPictureWorld world;
  world.renderer = renderer;
  CWorldData& data = *world.GetWorldData();
  if (!session.Load(&world, window.Handle(), kWidth, kHeight, sample)) {
    ADD_FAILURE() << "the world did not load";
    return pictures;
  }
  data.focus = 1;
  data.clearColor = kClear;
  CGameData& game = *world.GameData();
  game.SceneMatrix = kIdentityMatrix;
  auto* level = new CScreenLayeredLevelShoot(&data, source == Source::kArchive ? kGalleryIndex : 0);
  InstallLevels(&world, {level});
  EXPECT_EQ(level->Create(), RESULT_OK);
  world.level = level;
  std::vector<Look> looks = {Look::kPlay};
  if (source == Source::kArchive) {
    EXPECT_TRUE(LoadSampleGallery(&world, level));
  } else {
    ShootFile file = GalleryFile();
    file.stages[0].kinds[0].helpText = game.TutorialTable[1];
    const std::string bytes = ShootDescription(file);
    CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
    EXPECT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(level->ReadReleaseData(&stream), RESULT_OK);
    const std::vector<uint32_t> colours = {kBackground, kBackground, kBackground, kDuck, kDuck,
                                           kDuck,       kDuck,       kBomb,       kBomb};
    BuildSquares(level->m_pModel, file.halfSizes, colours);
    BuildSquares(level->m_pCollision, file.halfSizes, {});
    SetScene(level);
    looks = {Look::kPlay, Look::kCollision, Look::kDuckHelp};
  }
  for (Look look : looks) {
    world.look = look;
    game.DeveloperMode = game.DeveloperOverlay = look == Look::kCollision ? 1 : 0;
    if (look == Look::kDuckHelp) {
      game.HelpPage = kShootLastHelpPage;
      EXPECT_EQ(level->ShowHelpPage(), RESULT_OK);
      EXPECT_EQ(level->m_HelpKind, 0);
    }
    clock.counter += clock.frequency / 30;
    EXPECT_EQ(world.Frame(), RESULT_OK);
  }
  pictures = world.pictures;
  world.level = nullptr;
  world.Release();
  return pictures;
}

uint32_t At(const Picture& picture, int x, int y) { return picture[static_cast<size_t>(y) * kWidth + x]; }

// How many pixels of the box around (x, y) are near the colour.
size_t CountNear(const Picture& picture, int x, int y, int half, uint32_t colour, int tolerance) {
  size_t count = 0;
  for (int py = y - half; py <= y + half; ++py) {
    for (int px = x - half; px <= x + half; ++px) count += NearRgb(At(picture, px, py), colour, tolerance) ? 1 : 0;
  }
  return count;
}

// The gallery drawn by each renderer in turn (OpenGL first), each picture kept as prefix, its
// name and the renderer's.
struct Drawn {
  Renderer renderer;
  std::vector<Picture> pictures;
};
std::vector<Drawn> DrawOnBoth(Source source, const std::vector<std::string>& names, const std::string& prefix) {
  std::vector<Drawn> drawn;
  for (Renderer renderer : {Renderer::OpenGL, Renderer::Direct3D}) {
    drawn.push_back({renderer, DrawGallery(renderer, source)});
    const std::vector<Picture>& pictures = drawn.back().pictures;
    EXPECT_EQ(pictures.size(), names.size()) << test::RendererName(renderer);
    for (size_t k = 0; k < pictures.size() && k < names.size(); ++k) {
      EXPECT_TRUE(test::SavePicture(prefix + names[k] + "_" + test::RendererName(renderer), pictures[k], kWidth,
                                    kHeight));
    }
  }
  return drawn;
}

size_t Differing(const Picture& a, const Picture& b) {
  size_t differing = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) differing += NearRgb(a[i], b[i]) ? 0 : 1;
  return differing;
}

TEST(ShootPictureTest, TargetsFadePopupsRiseInTheirColoursAndTheCollisionViewColoursByKind) {
  const std::vector<Drawn> drawn = DrawOnBoth(Source::kFixture, {"play", "collision", "duck_help"}, "pelago_shoot_");
  for (const Drawn& d : drawn) {
    SCOPED_TRACE(test::RendererName(d.renderer));
    ASSERT_EQ(d.pictures.size(), 3u);
    const std::vector<Picture>& p = d.pictures;
    // The shown duck in full, the appearing one half over the background, the hit bomb half.
    EXPECT_TRUE(NearRgb(At(p[0], 150, 300), kDuck));
    EXPECT_TRUE(NearRgb(At(p[0], 350, 250), 0xFF8C8A50, 4));
    EXPECT_TRUE(NearRgb(At(p[0], 300, 520), 0xFF5060AF, 4));
    // The +10 rises green over the first duck, the -20 red over the bomb.
    EXPECT_GT(CountNear(p[0], 150, 300, 60, 0xFF00FF00, 60), 0u);
    EXPECT_GT(CountNear(p[0], 300, 520, 60, 0xFFFF0000, 60), 0u);
    // The collision view outlines each target's square: the hit bomb orange, the ducks green.
    EXPECT_GT(CountNear(p[1], 300, 520, 50, 0xFFFF9600, 40), 200u);
    EXPECT_GT(CountNear(p[1], 150, 300, 50, 0xFF00FF00, 40), 200u);
    EXPECT_GT(CountNear(p[1], 350, 250, 50, 0xFF00FF00, 40), 200u);
    EXPECT_EQ(CountNear(p[1], 300, 520, 50, 0xFF00FF00, 40), 0u);
    // The duck's help page: its element at the page's place.
    EXPECT_TRUE(NearRgb(At(p[2], 512, 192), kDuck));
  }
  // The collision view's outlines are lines, which the two renderers set half a pixel apart; the
  // filled pictures match pixel for pixel.
  for (size_t k = 0; k < drawn[0].pictures.size() && k < drawn[1].pictures.size(); ++k) {
    if (static_cast<Look>(k) == Look::kCollision) continue;
    EXPECT_EQ(Differing(drawn[0].pictures[k], drawn[1].pictures[k]), 0u) << NameOf(static_cast<Look>(k));
  }
}

TEST(ShootPictureTest, TheSampleGallerysTargetsShowTheStagePictureNeverThePlaceholder) {
  const std::vector<Drawn> drawn = DrawOnBoth(Source::kArchive, {"sample"}, "pelago_shoot_");
  for (const Drawn& d : drawn) {
    SCOPED_TRACE(test::RendererName(d.renderer));
    ASSERT_EQ(d.pictures.size(), 1u);
    const Picture& p = d.pictures[0];
    // The gallery's ducks and bombs by their places in its source, under an identity camera; the
    // fourth duck where the second bomb, drawn over it 40 units away, leaves it showing.
    const struct {
      int x, y;
      uint32_t colour;
    } targets[] = {{250, 420, kAtlasDuck}, {400, 420, kAtlasDuck}, {550, 420, kAtlasDuck},
                   {680, 420, kAtlasDuck}, {325, 560, kAtlasBomb}, {740, 420, kAtlasBomb}};
    for (const auto& t : targets) {
      EXPECT_TRUE(NearRgb(At(p, t.x, t.y), t.colour, 4)) << t.x << "," << t.y << " " << std::hex << At(p, t.x, t.y);
      EXPECT_FALSE(NearRgb(At(p, t.x, t.y), kPlaceholder, 8)) << t.x << "," << t.y;
    }
  }
  EXPECT_EQ(Differing(drawn[0].pictures[0], drawn[1].pictures[0]), 0u);
}

}  // namespace
}  // namespace pelago_test
