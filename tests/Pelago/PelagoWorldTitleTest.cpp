// The window title: string 1 of the current language in characters, refreshed through the host
// event after a language change.
#include <SDL.h>

#include <string>

#include "SampleWorld.h"
#include "Strings/StringsManager.h"
#include "TarnelUtils/UtilsTables.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowProperties.h"
#include "support/FixedTestWindow.h"
#include "support/Text16.h"
#include "textwrite/TextWriter.h"

namespace pelago_test {
namespace {

using test::ToUtf8;

constexpr int32_t kRussian = 8;
constexpr size_t kTitleUnits = 128;

std::u16string TitleOf(CPelagoWorld* world, const char16_t* title = u"Pelago") {
  char16_t out[kTitleUnits] = {};
  EXPECT_EQ(world->GetWindowTitle(title, u"", out, kTitleUnits), RESULT_OK);
  return out;
}

// What the program's host-event callback does with event 21: the title of the world that the
// window carries, with an empty second text.
TResult RefreshTitle(int32_t code, uintptr_t argument) {
  auto window = reinterpret_cast<platform::HWND>(argument);
  auto* world = static_cast<CPelagoWorld*>(platform::GetPropW(window, u"pWorld"));
  if (code == 21 && world != nullptr) {
    char16_t title[kTitleUnits] = {};
    world->GetWindowTitle(u"Pelago", u"", title, kTitleUnits);
    platform::SetWindowTextW(window, title);
  }
  return RESULT_OK;
}

TEST(PelagoWorldTitle, WithoutStringsIsTheGivenOrTheApplicationTitle) {
  CPelagoWorld* world = CreateWorld();
  ASSERT_NE(world, nullptr);
  world->SetPaths(u"Sample", nullptr, 0, 0);
  EXPECT_EQ(ToUtf8(TitleOf(world, u"Other")), "Other");
  EXPECT_EQ(ToUtf8(TitleOf(world, nullptr)), "Pelago");
  delete world;
}

using SampleWorldTitle = SampleWorldFixture;

TEST_F(SampleWorldTitle, FollowsTheLanguageInCharactersOnTheWindow) {
  test::FixedTestWindow window(u"PelagoTitleTest", u"untitled", 320, 240);
  ASSERT_NE(window.Handle(), nullptr);
  ASSERT_EQ(StartWorld(false, 1024, 768, window.Handle()), RESULT_OK);
  EXPECT_EQ(TitleOf(world), SampleGameString("en", "title"));

  ASSERT_TRUE(platform::SetPropW(window.Handle(), u"pWorld", world));
  world->m_hostEvent = RefreshTitle;
  ASSERT_EQ(world->SetLanguage(kRussian), RESULT_OK);
  EXPECT_EQ(world->m_pStringsManager->m_language, kRussian);
  const std::u16string russian = SampleGameString("ru", "title");
  EXPECT_EQ(ToUtf8(TitleOf(world)), ToUtf8(russian));
  EXPECT_EQ(SDL_GetWindowTitle(platform::backend::SdlWindowOf(window.Handle())), ToUtf8(russian));
  platform::RemovePropW(window.Handle(), u"pWorld");
}

TEST_F(SampleWorldTitle, UnderTwoGameStringsIsMissing) {
  // The game table of English with one string, its offsets as wide as the commons table's.
  const std::string commons = data.EntryData("strings/_strings.en.commons.utf8.indexed.ucs2.raw");
  ASSERT_GT(commons.size(), 5u);
  std::string table;
  std::string error;
  ASSERT_TRUE(textwrite::StringTable({u"Only"}, commons[5], &table, &error)) << error;
  ASSERT_TRUE(data.ReplaceEntry("strings/_strings.en.utf8.indexed.ucs2.raw", table));
  ASSERT_EQ(StartWorld(false), RESULT_OK);
  EXPECT_EQ(ToUtf8(TitleOf(world)), "MISSING GAME STRING !!!");
}

}  // namespace
}  // namespace pelago_test
