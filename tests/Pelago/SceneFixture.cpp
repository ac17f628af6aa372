/*
 * Builds a playable hidden-object scene inside a started sample world and feeds it input.
 * MakeScene writes a small scene description, lets the scene read it as it would a release file,
 * then sets the remaining element fields and the state by hand. Element i, its model group and its
 * texture share one index, which the other helpers rely on. They work on the scene MakeScene made,
 * so it must be called first. The textures belong to the fixture, while the scene is handed to the
 * world.
 */
#include "SceneFixture.h"

#include "LevelFixture.h"
#include "SceneDescription.h"
#include "Pelago/Toolbar.h"
#include "ScriptedLevel.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "platform/window/WindowMessages.h"

namespace pelago_test {

void SceneFixture::SetUp() {
  SampleWorldFixture::SetUp();
  ASSERT_EQ(StartWorld(false), RESULT_OK);
}

// Detaching must come before the base TearDown, while the scene and its model can still be
// reached. A test that made no scene skips the loop through the null check.
void SceneFixture::TearDown() {
  // The textures are the test's: the model lets go of them first.
  for (uint32_t i = 0; scene != nullptr && scene->m_pModel != nullptr && i < scene->m_ElementCount; ++i) {
    scene->m_pModel->SetGroupTexture(nullptr, i, 0);
  }
  SampleWorldFixture::TearDown();
}

CScreenLayeredLevelVossik* SceneFixture::MakeScene(const std::vector<SceneElementSpec>& elements, uint8_t parallax) {
  // The scene goes into the world's level list and the fixture never deletes it.
  scene = new CScreenLayeredLevelVossik(&Data(), 0);
  InstallLevels(world, {scene});
  world->m_CurrentLevel = 0;
  EXPECT_EQ(scene->Create(), RESULT_OK);
  test::FileScene file;
  // The description carries only kind, flags and place; the other fields of the spec are set after
  // the read.
  for (const SceneElementSpec& e : elements) file.level.elements.push_back({e.kind, e.flags, e.x, e.y, {}});
  file.parallax = parallax;
  const uint32_t count = static_cast<uint32_t>(elements.size());
  const std::string bytes = test::SceneDescription(file);
  CUtilsStream_Memory stream(kStreamRead, bytes.data(), bytes.size());
  EXPECT_EQ(stream.Open(), RESULT_OK);
  EXPECT_EQ(scene->ReadReleaseData(&stream), RESULT_OK);
  stream.Close();
  const std::string squares = test::SquaresModel(count);
  // Drawing and hit testing load the same squares, so a click lands on an element exactly where it
  // is drawn.
  for (C3DObject* mesh : {scene->m_pModel, scene->m_pCollision}) {
    EXPECT_EQ(mesh->LoadFromAddress(reinterpret_cast<const uint8_t*>(squares.data()),
                                    static_cast<uint32_t>(squares.size()), u"squares.3dx"),
              RESULT_OK);
  }
  for (uint32_t i = 0; i < count; ++i) {
    ScreenElement& element = scene->m_pElements[i];
    const SceneElementSpec& spec = elements[i];
    element.key = spec.kind;
    // Set again after the read, so a test starts from the very flags it asked for.
    element.flags = spec.flags;
    element.itemId = spec.itemId;
    element.silhouette = spec.silhouette;
    element.coverFlag1 = spec.cover;
    element.panel = spec.panel;
    element.parallax = {spec.parallax[0], spec.parallax[1]};
    SetTexture(i, 4, 4, 0);
  }
  scene->m_Parallax = parallax;
  EXPECT_NE(Stage(), nullptr);
  // The state is set directly, without entering the mode, so a test that needs a name in the
  // toolbar adds it with List.
  scene->m_State = kStateHiddenObjects;
  Game().SceneMatrix = kIdentityMatrix;
  world->m_ScreenState = kStateLevel;
  world->m_pToolbar->m_MaximumShown = 5;
  // Misses never add up to the abuse overlay here.
  Game().AbuseOverClick = 255;
  return scene;
}

// The old masks go first, each one's words before the array that points to them. The new ones come
// from the same allocator, as a later call releases them with MemoryFree. The count is one byte,
// so at most 255 masks fit.
void SceneFixture::SetMasks(const std::vector<std::vector<uint32_t>>& masks) {
  for (uint32_t i = 0; scene->m_pSilhouettes != nullptr && i < scene->m_SilhouetteCount; ++i) {
    MemoryFree(scene->m_pSilhouettes[i].words, __FILE__, __LINE__);
  }
  MemoryFree(scene->m_pSilhouettes, __FILE__, __LINE__);
  scene->m_pSilhouettes =
      static_cast<SilhouetteMask*>(MemoryCalloc(masks.size() + 1, sizeof(SilhouetteMask), __FILE__, __LINE__));
  scene->m_SilhouetteCount = static_cast<uint8_t>(masks.size());
  for (size_t i = 0; i < masks.size(); ++i) {
    SilhouetteMask& mask = scene->m_pSilhouettes[i];
    mask.wordCount = static_cast<uint32_t>(masks[i].size());
    if (masks[i].empty()) continue;
    mask.words = static_cast<uint32_t*>(MemoryAlloc(masks[i].size() * 4, __FILE__, __LINE__));
    std::copy(masks[i].begin(), masks[i].end(), mask.words);
  }
}

void SceneFixture::SetTexture(uint32_t element, uint16_t width, uint16_t height, uint8_t shift) {
  // A replaced texture stays in the vector until the fixture goes, and growth moves only the
  // pointers, so no texture the model holds moves or dies early.
  m_Textures.push_back(std::make_unique<SizedTexture>(&Data(), width, height, shift));
  scene->m_pModel->SetGroupTexture(m_Textures.back().get(), element, 0);
}

void SceneFixture::List(uint32_t element) {
  const float icon[2] = {40.0f, 40.0f};
  world->m_pToolbar->AddEntry(static_cast<int32_t>(scene->m_pElements[element].itemId), 0,
                              static_cast<uint16_t>(element), icon, false);
  world->m_pToolbar->Update();
}

void SceneFixture::Click(int px, int py, int x, int y) {
  // The position is packed as in Win32 mouse messages, x in the low 16 bits and y above: (400,
  // 300) becomes 0x012C0190. Coordinates must not be negative, as the sign bits of x would
  // overwrite y. The 1 says that the left button is held; on release it is 0.
  const platform::WindowMessage press{Data().window, platform::WM_LBUTTONDOWN, 1,
                                      static_cast<platform::LPARAM>(px | (py << 16))};
  const platform::WindowMessage release{Data().window, platform::WM_LBUTTONUP, 0,
                                        static_cast<platform::LPARAM>(x | (y << 16))};
  world->OnMessage(&press);
  world->OnMessage(&release);
}

}  // namespace pelago_test
