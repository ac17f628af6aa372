/*
 * Builds the game world that popup tests run in and takes it down again. SetUp gives it neutral
 * layout factors, a generated font and an empty settings store; the other helpers add an archive,
 * a bubble, labels or a popup as a test needs them. They work on the one shared world, so a
 * repeated call to UseSettings, OpenArchive or SetLabels replaces what the earlier call left
 * there.
 */
#include "PopupTextFixture.h"

#include <map>

#include "Font/Font.h"
#include "Tarnel3D_ToolBox/FontFixture.h"
#include "TarnelUtils/UtilsBuildKey.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsPacker.h"
#include "pakbuild/PakWriter.h"

namespace pelago_test {

std::vector<std::string> BubblePictureNames() {
  return {"bubble_up_left.png",     "bubble_up.png",     "bubble_up_right.png",
          "bubble_left.png",        "bubble_body.png",   "bubble_right.png",
          "bubble_bottom_left.png", "bubble_bottom.png", "bubble_bottom_right.png",
          "bubble_arrow.png"};
}

void PopupTextFixture::SetUp() {
  RecordingGameFixture::SetUp();
  UseSettings("");
  CGameData& game = Game();
  for (float& factor : game.LayoutFactor) factor = 1.0f;
  game.DesignSize[0] = 1024.0f;
  game.DesignSize[1] = 768.0f;
  game.TextFormat = 12;
  world.m_sideMargin = 100;
  Data().timeFactor = 1.0;
  world.m_gameTextStyle = {10.0f, 20.0f, -1};
  world.m_sourceSelector = kLooseTexts | 2;

  std::map<uint32_t, GlyphRect> rects;
  // Equal glyphs make a line's width its character count times the x size: "Hello" at size 10
  // measures 50.
  for (uint32_t code = ' '; code <= '~'; ++code) rects[code] = {0.0f, 0.0f, 0.1f, 1.0f};
  const std::string table = test::GlyphFile(rects, 100, 1000.0f, 100.0f);
  world.m_pMainFont = new CTarnelFont(&Data());
  ASSERT_NE(world.m_pMainFont, nullptr);
  ASSERT_EQ(world.m_pMainFont->Create(kFontScreenObject, 256), RESULT_OK);
  ASSERT_EQ(world.m_pMainFont->MakeGlyphTableFromAddress(test::Bytes(table), test::Size(table)), RESULT_OK);
  // Drops the calls recorded during setup, so that a test's first look finds its own.
  test::TakeCalls();
}

void PopupTextFixture::TearDown() {
  // The world's parts go before the renderer they were made by.
  delete world.m_pBubbleText;
  world.m_pBubbleText = nullptr;
  if (world.m_pLabels != nullptr) world.m_pLabels->Release();
  delete world.m_pLabels;
  world.m_pLabels = nullptr;
  RecordingGameFixture::TearDown();
  PackerCloseArchive(&Data().mainArchive);
  Data().gameParameters = nullptr;
}

void PopupTextFixture::UseSettings(const std::string& settings) {
  // The store is given a pointer to these bytes, so they are kept in a member and not in the
  // caller's string, which may be a temporary.
  m_settings = settings;
  m_store = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(m_settings.data()),
                                               static_cast<int32_t>(m_settings.size()));
  // Assigning m_store destroyed the store before it, so the data's plain pointer has to be set
  // again on each call.
  Data().gameParameters = m_store.get();
}

void PopupTextFixture::OpenArchive(const std::vector<std::string>& names) {
  // A second call writes main.pak anew, so the archive opened by an earlier call is closed first.
  PackerCloseArchive(&Data().mainArchive);
  pak::PakWriter archive(kBuildScrambleKey);
  for (const std::string& name : names) ASSERT_TRUE(archive.AddEntry(name, "picture"));
  ASSERT_TRUE(archive.WriteFile(folder.File("main.pak")));
  ASSERT_EQ(PackerOpenArchive(&Data().mainArchive, test::ToUtf16(folder.File("main.pak")).c_str(), 0), RESULT_OK);
  Data().archiveLookup = FindPackerEntry;
}

void PopupTextFixture::LoadBubble() {
  OpenArchive(BubblePictureNames());
  world.m_pBubbleText = new CBubbleText(&Data());
  ASSERT_NE(world.m_pBubbleText, nullptr);
  ASSERT_EQ(world.m_pBubbleText->Load(), RESULT_OK);
}

void PopupTextFixture::SetLabels(const std::vector<LabelRecord>& labels) {
  if (world.m_pLabels == nullptr) {
    world.m_pLabels = new CScreenLayeredLabels(&Data(), 0);
    ASSERT_NE(world.m_pLabels, nullptr);
    ASSERT_EQ(world.m_pLabels->Create(), RESULT_OK);
  }
  CScreenLayeredLabels* screen = world.m_pLabels;
  MemoryFree(screen->m_pLabels, __FILE__, __LINE__);
  // The spare record keeps the block from being empty when there are no labels; m_LabelCount
  // leaves it out.
  screen->m_pLabels =
      static_cast<LabelRecord*>(MemoryCalloc(labels.size() + 1, sizeof(LabelRecord), __FILE__, __LINE__));
  for (size_t i = 0; i < labels.size(); ++i) screen->m_pLabels[i] = labels[i];
  screen->m_LabelCount = static_cast<uint32_t>(labels.size());
  screen->m_Loaded = 1;
}

std::unique_ptr<CPopupText> PopupTextFixture::MakePopup() {
  auto popup = std::make_unique<CPopupText>(&Data());
  // EXPECT, because gtest's ASSERT macros return without a value and this function must return the
  // popup.
  EXPECT_EQ(popup->Create(world.m_gameTextStyle.width, world.m_gameTextStyle.height), RESULT_OK);
  return popup;
}

void PopupTextFixture::Step(CPopupText* popup, int frames) {
  for (int i = 0; i < frames; ++i) EXPECT_EQ(popup->UpdateInput(kNavNone, 0.0f), kNavNone);
}

}  // namespace pelago_test
