// The collection panel as both renderers draw it in a real window on the test display: closed
// (only its tab shows at the left edge), half open, open, and locked while open (nothing). The
// panel is made in code with the collection's layout and plain white quads for its pictures; the
// pictures are kept and the two renderers' must match.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "BackBufferPicture.h"
#include "PanelFixture.h"
#include "PictureWorld.h"
#include "PngPicture.h"
#include "Pelago/ScreenLayeredTooltipSimple.h"
#include "Pelago/Toolbar.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/QuadGroups.h"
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
constexpr uint32_t kClear = 0xFF102030;
constexpr uint32_t kDrawn = 0xFFFFFFFF;
constexpr float kPanelWidth = 160.0f;

struct Quad {
  float x, y, w, h;  // centre and size
  uint32_t key, flags;
};
// The collection's layout: body, tab, title, three slot frames, three hidden pictures.
const std::vector<Quad> kCollection = {
    {-80, 380, 160, 520, 0, kElementVisible | kElementActive},
    {20, 300, 40, 120, kElementKeyTab, kElementVisible | kElementActive},
    {-80, 150, 128, 32, 0, kElementVisible | kElementActive},
    {-80, 250, 72, 72, 0, kElementVisible | kElementActive},
    {-80, 350, 72, 72, 0, kElementVisible | kElementActive},
    {-80, 450, 72, 72, 0, kElementVisible | kElementActive},
    {-80, 250, 64, 64, 0, kElementActive},
    {-80, 350, 64, 64, 0, kElementActive},
    {-80, 450, 64, 64, 0, kElementActive},
};

enum class Look { kClosed, kHalfOpen, kOpen, kLockedOpen };
const char* NameOf(Look look) {
  switch (look) {
    case Look::kClosed: return "closed";
    case Look::kHalfOpen: return "half_open";
    case Look::kOpen: return "open";
    case Look::kLockedOpen: return "locked_open";
  }
  return "";
}

class PanelPictureWorld : public PictureWorld {
 public:
  TResult Update() override { return CManagedWorld::Update(); }
  void Render() override {
    if (panel != nullptr) panel->RenderPanel();
    if (read) pictures.push_back(test::ReadBackBuffer(renderer, GetWorldData(), kWidth, kHeight));
  }

  CScreenLayeredTooltipSimple* panel = nullptr;
  Renderer renderer = Renderer::OpenGL;
  bool read = false;
  std::vector<Picture> pictures;
};

// The description of the layout, read, and a coloured quad per element around its place.
bool MakeCollection(CScreenLayeredTooltipSimple* panel) {
  PanelDescription d;
  d.locked = 0;
  d.width = kPanelWidth;
  for (const Quad& q : kCollection) d.elements.push_back({q.key, q.flags, q.x, q.y, q.x, q.y});
  d.records = {{6, 0, 1}, {7, 0, 2}, {8, 0, 3}};
  test::ModelBytes bytes;
  bytes.Raw(PanelBytes(d)).I32(-1).I32(-1).I32(-1).I32(-1).Raw(NoLists()).U16(0xFFFF);
  const std::string& text = bytes.str();
  CUtilsStream_Memory stream(kStreamRead, text.data(), text.size());
  if (Failed(panel->Create()) || Failed(stream.Open()) || Failed(panel->ReadReleaseData(&stream))) return false;
  C3DObject* model = panel->m_pModel;
  const uint32_t n = static_cast<uint32_t>(kCollection.size());
  if (Failed(model->Create(n, n * kQuadVertexCount, n * kQuadVertexCount))) return false;
  model->Lock();
  for (uint32_t i = 0; i < n; ++i) {
    const Quad& q = kCollection[i];
    const float corners[4][2] = {{-q.w / 2, -q.h / 2}, {q.w / 2, -q.h / 2}, {-q.w / 2, q.h / 2}, {q.w / 2, q.h / 2}};
    for (uint32_t c = 0; c < 4; ++c) {
      model->SetVertex(i * 4 + c, corners[c][0], corners[c][1], 0.0f, kDrawn, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    }
    SetQuadGroup(model, i);
  }
  model->Unlock(1);
  return true;
}

void SetLook(CScreenLayeredTooltipSimple* panel, Look look) {
  panel->m_Locked = look == Look::kLockedOpen ? 1 : 0;
  panel->m_State = look == Look::kClosed ? kPanelClosed : look == Look::kHalfOpen ? kPanelOpening : kPanelOpen;
  // Half open: the frame's step takes the slide from 0.4 to 0.5.
  panel->m_AppearProgress = look == Look::kHalfOpen ? 0.4f : look == Look::kClosed ? 0.0f : 1.0f;
  panel->UpdatePanel();
}

// side gets the toolbar column the panel slides out beside.
std::vector<Picture> DrawCollection(Renderer renderer, float* side) {
  std::vector<Picture> pictures;
  test::FakeClock clock;
  clock.frequency = 3000;
  clock.counter = 1000;
  PictureSession session(renderer);
  const SampleDataCopy sample;
  test::FixedTestWindow window(u"PelagoPanelPicture", u"Pelago panel", kWidth, kHeight);
  if (window.Handle() == nullptr) return pictures;
  PanelPictureWorld world;
  world.renderer = renderer;
  CWorldData& data = *world.GetWorldData();
  const bool loaded = session.Load(&world, window.Handle(), kWidth, kHeight, sample);
  EXPECT_TRUE(loaded);
  CScreenLayeredTooltipSimple panel(&data, 0);
  if (loaded) {
    data.focus = 1;
    data.clearColor = kClear;
    EXPECT_EQ(world.GameData()->LayoutFactor[2], 1.0f);
    EXPECT_TRUE(MakeCollection(&panel));
    world.panel = &panel;
    world.read = true;
    *side = world.m_pToolbar != nullptr ? world.m_pToolbar->SideColumnWidth() : 0.0f;
    for (Look look : {Look::kClosed, Look::kHalfOpen, Look::kOpen, Look::kLockedOpen}) {
      SetLook(&panel, look);
      clock.counter += clock.frequency / 30;
      EXPECT_EQ(world.Frame(), RESULT_OK);
    }
    pictures = world.pictures;
  }
  world.panel = nullptr;
  panel.Release();
  world.Release();
  return pictures;
}

uint32_t At(const Picture& picture, int x, int y) { return picture[static_cast<size_t>(y) * kWidth + x]; }

TEST(TooltipPanelPictureTest, TheCollectionSlidesOutBesideTheToolbarColumnAndDrawsNothingLocked) {
  const Renderer renderers[2] = {Renderer::OpenGL, Renderer::Direct3D};
  std::vector<Picture> byRenderer[2];
  for (int r = 0; r < 2; ++r) {
    SCOPED_TRACE(test::RendererName(renderers[r]));
    float side = 0.0f;
    byRenderer[r] = DrawCollection(renderers[r], &side);
    ASSERT_EQ(byRenderer[r].size(), 4u);
    // The body's right edge beside the toolbar's column: 0 closed, (160 + column) x sin(pi/4)
    // half open, column + 160 open.
    const float halfEdge = (kPanelWidth + side) * std::sin(0.5f * std::numbers::pi_v<float> / 2);
    const int open = static_cast<int>(side);
    const std::vector<Picture>& p = byRenderer[r];
    for (size_t k = 0; k < p.size(); ++k) {
      ASSERT_EQ(p[k].size(), size_t{kWidth} * kHeight);
      EXPECT_TRUE(test::SavePicture(std::string("pelago_panel_") + NameOf(static_cast<Look>(k)) + "_" +
                                        test::RendererName(renderers[r]),
                                    p[k], kWidth, kHeight));
    }
    // Closed: the tab at the edge, no body.
    EXPECT_TRUE(NearRgb(At(p[0], 20, 300), kDrawn));
    EXPECT_TRUE(NearRgb(At(p[0], 45, 300), kClear));
    EXPECT_TRUE(NearRgb(At(p[0], 10, 500), kClear));
    // Half open: the body up to its eased edge, the tab beyond it.
    EXPECT_TRUE(NearRgb(At(p[1], static_cast<int>(halfEdge) - 3, 500), kDrawn));
    EXPECT_TRUE(NearRgb(At(p[1], static_cast<int>(halfEdge) + 3, 500), kClear));
    EXPECT_TRUE(NearRgb(At(p[1], static_cast<int>(halfEdge) + 37, 300), kDrawn));
    EXPECT_TRUE(NearRgb(At(p[1], static_cast<int>(halfEdge) + 43, 300), kClear));
    // Open: the body from the column to the panel's width beyond it, the tab beside it.
    EXPECT_TRUE(NearRgb(At(p[2], open + 2, 500), kDrawn));
    EXPECT_TRUE(NearRgb(At(p[2], open + 157, 500), kDrawn));
    EXPECT_TRUE(NearRgb(At(p[2], open + 163, 500), kClear));
    EXPECT_TRUE(NearRgb(At(p[2], open + 197, 300), kDrawn));
    EXPECT_TRUE(NearRgb(At(p[2], open + 203, 300), kClear));
    // Locked while open: nothing at all.
    size_t drawn = 0;
    for (uint32_t pixel : p[3]) drawn += NearRgb(pixel, kClear) ? 0 : 1;
    EXPECT_EQ(drawn, 0u);
  }
  for (size_t k = 0; k < byRenderer[0].size() && k < byRenderer[1].size(); ++k) {
    EXPECT_EQ(DifferingPixels(byRenderer[0][k], byRenderer[1][k]), 0u) << NameOf(static_cast<Look>(k));
  }
}

}  // namespace
}  // namespace pelago_test
