// The hidden-object scene's clicks as the window delivers them: which element a click finds, what
// covers what in a parallax scene, ghosts, and objects picked up into an inventory panel; the
// silhouette test and the element a bonus star belongs to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Particules/Particule.h"
#include "Pelago/Flashlight.h"
#include "Pelago/ScreenLayeredTooltipInventory.h"
#include "SceneFixture.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

using pelago_test::SceneElementSpec;

constexpr uint32_t kBackground = 11;
constexpr uint32_t kForeground = 12;
constexpr uint32_t kItem = 9;
constexpr uint32_t kVisibleOnly = kElementVisible;
// Mask words of 4 x 4 textures: columns 0 and 1 of every row, and every texel.
const std::vector<uint32_t> kLeftHalf = {0x3333};
const std::vector<uint32_t> kFull = {0xFFFF};

class ScenePickingTest : public pelago_test::SceneFixture {
 protected:
  // An inventory panel at the end of the world's panels, owned by the world; its number for an
  // element is the returned index + 1.
  CScreenLayeredTooltipInventory* AddInventory() {
    const uint32_t index = world->m_TooltipCount;
    auto* panel = new CScreenLayeredTooltipInventory(&Data(), static_cast<uint16_t>(index));
    world->m_ppTooltips = static_cast<CScreenLayeredTooltipBase**>(
        MemoryRealloc(world->m_ppTooltips, (index + 1) * sizeof(CScreenLayeredTooltipBase*), __FILE__, __LINE__));
    world->m_ppTooltips[index] = panel;
    world->m_TooltipCount = index + 1;
    return panel;
  }
  // The element a click finds: the one handed to the panel, -1 when none.
  int32_t Found(int px, int py, int x, int y) {
    inventory->m_SelectedKey = kNoItem;
    inventory->m_State = kPanelClosed;
    Click(px, py, x, y);
    return inventory->m_SelectedKey == kNoItem ? -1 : inventory->m_SelectedKey & 0xFFFF;
  }
  int32_t Found(int x, int y) { return Found(x, y, x, y); }
  // Every element names the inventory, so that what a click finds is what the panel takes.
  std::vector<SceneElementSpec> Named(std::vector<SceneElementSpec> elements) {
    inventory = AddInventory();
    for (SceneElementSpec& e : elements) e.panel = static_cast<uint16_t>(world->m_TooltipCount);
    return elements;
  }

  CScreenLayeredTooltipInventory* inventory = nullptr;
};

// Elements (40 x 40 squares, each over those before it): 0 background; 1 a listed object under
// 2, a foreground opaque on its left half only; 3 listed under 4, an item with a cover flag; 5
// listed under 6, a visible inactive item; 7 listed under 8, an unlisted object, opaque.
std::vector<SceneElementSpec> LayeredScene() {
  return {{kBackground, kElementVisible | kElementActive, 500, 400},
          {kStateHiddenObjects, kElementVisible | kElementActive, 300, 300, 101},
          {kForeground, kElementVisible | kElementActive, 300, 300, 0, 1},
          {kStateHiddenObjects, kElementVisible | kElementActive, 500, 300, 103},
          {kItem, kElementVisible | kElementActive, 500, 300, 0, 2, 1},
          {kStateHiddenObjects, kElementVisible | kElementActive, 700, 300, 105},
          {kItem, kVisibleOnly, 700, 300, 0, 2},
          {kStateHiddenObjects, kElementVisible | kElementActive, 300, 500, 107},
          {kStateHiddenObjects, kElementVisible | kElementActive, 300, 500, 108, 2}};
}

TEST_F(ScenePickingTest, WhatLiesInFrontCoversTheClickInAParallaxScene) {
  MakeScene(Named(LayeredScene()), 1);
  SetMasks({{}, kLeftHalf, kFull});
  for (uint32_t listed : {1u, 3u, 5u, 7u}) List(listed);
  const struct {
    const char* what;
    int x, y;
    uint8_t parallax;
    bool masks;
    int32_t found;
  } kCases[] = {
      {"opaque part of the foreground", 290, 300, 1, true, -1},
      {"transparent part of the foreground", 310, 300, 1, true, 1},
      {"cover flag, whatever the mask", 510, 300, 1, true, -1},
      {"visible but inactive", 700, 300, 1, true, -1},
      {"unlisted object, passed through", 300, 500, 1, true, 7},
      {"without masks nothing covers by its mask", 290, 300, 1, false, 1},
      {"without parallax nothing covers", 510, 300, 0, true, 3},
      {"without parallax the inactive one neither", 700, 300, 0, true, 5},
  };
  for (const auto& c : kCases) {
    scene->m_Parallax = c.parallax;
    if (!c.masks) SetMasks({});
    EXPECT_EQ(Found(c.x, c.y), c.found) << c.what;
    if (!c.masks) SetMasks({{}, kLeftHalf, kFull});
  }
}

TEST_F(ScenePickingTest, OnlyAPressAndAReleaseOnTheSameListedActiveElementFindIt) {
  MakeScene(Named({{kBackground, kElementVisible | kElementActive, 500, 400},
                   {kStateHiddenObjects, kElementVisible | kElementActive, 300, 300, 101},
                   {kStateHiddenObjects, kElementVisible | kElementActive, 500, 300, 102},
                   {kStateHiddenObjects, kElementVisible | kElementActive | kElementPendingToggle, 700, 300, 103},
                   {kStateBonusObjects, kElementVisible | kElementActive, 300, 500, 104},
                   {kStateHiddenObjects, kElementVisible | kElementActive | kElementNegative, 500, 500, 105},
                   {kStateHiddenObjects, kElementVisible | kElementActive, 700, 500, 106}}),
            0);
  for (uint32_t listed : {1u, 2u, 3u, 4u}) List(listed);
  EXPECT_EQ(Found(300, 300, 500, 300), -1);  // pressed on one, released on another
  EXPECT_EQ(Found(300, 300, 301, 302), 1);
  EXPECT_EQ(Found(700, 300), -1);  // pending
  EXPECT_EQ(Found(300, 500), -1);  // of another mode
  EXPECT_EQ(Found(500, 500), 5);   // a negative object needs no listed name
  EXPECT_EQ(Found(700, 500), -1);  // not listed
  scene->m_NegativePending = 5;    // a blink swallows clicks
  EXPECT_EQ(Found(300, 300), -1);
  scene->m_NegativePending = -1;
  scene->m_RestartWait = 1;
  EXPECT_EQ(Found(300, 300), -1);
  scene->m_RestartWait = 0;
  scene->m_State = kLevelStateQuiz;
  EXPECT_EQ(Found(300, 300), -1);
}

TEST_F(ScenePickingTest, AnElementIsFoundThroughTheListedNameOfALinkedOne) {
  MakeScene(Named({{kBackground, kElementVisible | kElementActive, 500, 400},
                   {kStateHiddenObjects, kElementVisible | kElementActive, 300, 300, 101},
                   {kStateHiddenObjects, kElementVisible | kElementActive, 500, 300, 102}}),
            0);
  List(2);
  std::vector<uint32_t> linked = {2};
  std::vector<ElementEntry> entries(3, ElementEntry{0, nullptr, 0});
  entries[1] = {1, linked.data(), 1};
  Stage()->entries = entries.data();
  EXPECT_EQ(Found(300, 300), 1);
  Stage()->entries = nullptr;
}

TEST_F(ScenePickingTest, GhostsAreFoundWhereTheStageOrTheModeAllowsThem) {
  MakeScene(Named({{kBackground, kElementVisible | kElementActive, 500, 400},
                   {kKindGhost, kElementVisible | kElementActive, 300, 300}}),
            0);
  Stage()->ghostEffect = 5;
  Stage()->modes[kStateHiddenObjects].foundEffect = 3;
  const struct {
    int32_t state;
    uint8_t finishedFlag, ghostsFindable;
    int32_t found, cell;
  } kCases[] = {
      {kLevelStateFinished, 1, 0, 1, 5 + 16},
      {kLevelStateFinished, 0, 1, -1, 0},
      {kStateHiddenObjects, 0, 1, 1, 3 + 16},
      {kStateHiddenObjects, 1, 0, -1, 0},
  };
  for (const auto& c : kCases) {
    scene->m_State = c.state;
    Stage()->finishedFlag = c.finishedFlag;
    Stage()->modes[kStateHiddenObjects].ghostsFindable = c.ghostsFindable;
    Stage()->markers[1] = nullptr;
    EXPECT_EQ(Found(300, 300), c.found) << c.state << " " << int{c.finishedFlag} << int{c.ghostsFindable};
    if (c.found != -1) {
      ASSERT_NE(Stage()->markers[1], nullptr);
      EXPECT_EQ(Stage()->markers[1]->m_quad, c.cell);
    }
  }
}

TEST_F(ScenePickingTest, APickedUpObjectGoesToItsPanelWithAMarkerThatTheNextOneTakesOver) {
  MakeScene(Named({{kBackground, kElementVisible | kElementActive, 500, 400},
                   {kStateHiddenObjects, kElementVisible | kElementActive, 300, 300, 101},
                   {kStateHiddenObjects, kElementVisible | kElementActive, 500, 300, 102}}),
            0);
  List(1);
  List(2);
  Stage()->modes[kStateHiddenObjects].foundEffect = 2;
  ASSERT_EQ(Found(300, 300), 1);
  EXPECT_EQ(inventory->m_SelectedKey, 0 << 16 | 1);
  EXPECT_EQ(scene->m_pPanelInUse, inventory);
  EXPECT_TRUE(inventory->IsOpen());
  CParticule* first = Stage()->markers[1];
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_quad, 2 + 16);
  // The open panel takes the next click; once it has closed, the other object replaces the first.
  ASSERT_EQ(Found(500, 300), 2);
  EXPECT_EQ(inventory->m_SelectedKey, 0 << 16 | 2);
  EXPECT_EQ(Stage()->markers[1], nullptr);
  EXPECT_EQ(Stage()->markerDone[1], 1);
  EXPECT_NE(Stage()->markers[2], nullptr);
  // A locked panel takes nothing: the object is found in the scene instead.
  inventory->m_Locked = 1;
  EXPECT_EQ(Found(300, 300), -1);
}

TEST_F(ScenePickingTest, TheSilhouetteBitLiesWhereTheTextureWasMadeForItsFullSize) {
  MakeScene({{kBackground, kElementVisible | kElementActive, 500, 400},
             {kForeground, kElementVisible | kElementActive, 300, 300, 0, 1},
             {kForeground, kElementVisible | kElementActive, 300, 300, 0, 2},
             {kForeground, kElementVisible | kElementActive, 300, 300, 0, 3},
             {kForeground, kElementVisible | kElementActive, 300, 300, 0, 4}},
            1);
  // 8 x 8 texels: mask 1 all set, mask 2 empty, mask 3 only the bottom half's words.
  SetMasks({{}, {~0u, ~0u}, {}, {~0u}});
  SetTexture(1, 4, 4, 1);  // loaded halved: the mask is for 8 x 8
  SetTexture(3, 8, 8, 0);
  const struct {
    uint32_t element;
    float u, v;
    TResult result;
  } kCases[] = {
      {1, 0.5f, 0.1f, RESULT_OK},     {1, 1.0f, 1.0f, RESULT_OK},  // 1.0 inside the last texel
      {1, 0.0f, 0.0f, RESULT_FAILED},  // no coordinates
      {1, 1.5f, 0.5f, RESULT_FAILED},  {1, std::nanf(""), 0.5f, RESULT_FAILED},
      {2, 0.5f, 0.5f, RESULT_FAILED},  // an empty mask
      {3, 0.5f, 0.9f, RESULT_OK},      {3, 0.5f, 0.1f, RESULT_FAILED},  // a short mask
      {4, 0.5f, 0.5f, RESULT_FAILED},  // a byte beyond the masks
      {0, 0.5f, 0.5f, RESULT_FAILED},  // mask 0 empty
      {9, 0.5f, 0.5f, RESULT_FAILED},  // no such element
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(scene->TestSilhouette(c.element, c.u, c.v), c.result) << c.element << " " << c.u << ", " << c.v;
  }
  scene->m_pModel->SetGroupTexture(nullptr, 1, 0);
  EXPECT_EQ(scene->TestSilhouette(1, 0.5f, 0.5f), RESULT_FAILED);  // no texture
}

TEST_F(ScenePickingTest, AStarBelongsToTheTopElementOfTheLayerUnderIt) {
  MakeScene({{kBackground, kElementVisible | kElementActive, 500, 400},
             {kStateHiddenObjects, kElementVisible | kElementActive, 300, 300, 101, 1, 0, 0, {0.5f, 0.0f}},
             {kForeground, kElementVisible | kElementActive, 300, 300, 0, 2, 0, 0, {0.2f, 0.0f}},
             {kItem, kElementVisible | kElementActive, 600, 300, 0, 1, 0, 0, {0.5f, 0.0f}},
             {kKindArrow, kElementVisible | kElementActive, 600, 300, 0, 1, 0, 0, {0.5f, 0.0f}},
             {kItem, kElementVisible | kElementActive | kElementInterface, 700, 300, 0, 1, 0, 0, {0.0f, 0.0f}}},
            1);
  SetMasks({{}, kFull, kLeftHalf});
  EXPECT_EQ(scene->PickElement(290, 300), 2);  // the foreground, opaque there
  EXPECT_EQ(scene->PickElement(310, 300), 3);  // the object behind: item 3 is its layer's top
  EXPECT_EQ(scene->PickElement(100, 100), 0);  // nothing: the background's layer
  SetMasks({});
  EXPECT_EQ(scene->PickElement(290, 300), 0);  // without masks nothing is picked
}

TEST_F(ScenePickingTest, AFlashlightModeTakesThePointerAndLetsTheCameraBeDragged) {
  MakeScene({{kBackground, kElementVisible | kElementActive, 500, 400}}, 0);
  C3DVector3 delta{1.0f, 0.0f, 0.0f};
  EXPECT_EQ(scene->OnMouseDown(10, 10), RESULT_FAILED);
  EXPECT_EQ(scene->IsCameraDraggable(), scene->CScreenLayeredLevelBase::IsCameraDraggable());
  Stage()->modes[kStateHiddenObjects].flashlight = 1;
  EXPECT_EQ(scene->OnMouseDown(10, 10), RESULT_OK);
  EXPECT_EQ(scene->OnMouseMove(20, 10, &delta), RESULT_OK);
  EXPECT_EQ(scene->OnMouseUp(20, 10), RESULT_OK);
  EXPECT_TRUE(scene->IsCameraDraggable());
  scene->m_State = kLevelStateFinished;
  EXPECT_EQ(scene->OnMouseDown(10, 10), RESULT_FAILED);
}

// A hint in a flashlight mode lights the hinted element's place in the scene as the same share
// of the free area on the screen: on a screen half the game's default size, within it.
TEST_F(ScenePickingTest, AHintInTheDarkLightsTheElementsPlaceOnTheScreen) {
  Data().virtualWidth = 512;
  Data().virtualHeight = 384;
  MakeScene({{kStateHiddenObjects, kElementVisible | kElementActive, 1000.0f, 600.0f}}, 0);
  Stage()->modes[kStateHiddenObjects].flashlight = 1;
  List(0);
  float side = 0.0f, bar = 0.0f;
  world->FreeAreaInsets(false, false, &side, &bar);
  scene->OnHintUsed();
  const C3DVector3 light = world->m_pFlashlight->GetLightPosition();
  EXPECT_FLOAT_EQ(light.x, side + 1000.0f / 1024.0f * (512.0f - side));
  EXPECT_FLOAT_EQ(light.y, 600.0f / 768.0f * (384.0f - bar));
}

}  // namespace
