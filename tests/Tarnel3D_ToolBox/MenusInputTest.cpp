/*
 * Feeds the menus manager keys, pointer positions and typed characters, and checks the button,
 * slider value or text that results. The dialog cases fill menus.items and the maps beside it,
 * call Layout to build the panels, then write the input into Data() and call the method under
 * test. Keys and pointer state stay in Data() until they are overwritten, so the cases set or
 * clear them for themselves. A second fixture, built on the audio world, covers when the menu
 * sound is loaded, played or given up.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "AudioWorldFixture.h"
#include "MemoryRawSource.h"
#include "MenusFixture.h"
#include "Sounds/SoundsManager.h"
#include "TarnelUtils/UtilsStream_Memory.h"
#include "textwrite/TextWriter.h"

namespace test {
namespace {

// Key indexes of the keyboard map.
constexpr size_t kBackspace = 27;
constexpr size_t kSpace = 20;
constexpr size_t kEnter = 26;

class MenusInputTest : public MenusFixture {
 protected:
  // A dialog whose one item is the text entry, of the given type, starting with text.
  void EntryDialog(int32_t type, const std::u16string& text) {
    // Item, text and entryId must all be set before Layout, because Layout is what picks the
    // entry's text container and copies its starting text into the buffer.
    menus.items = {Item(39, type)};
    menus.texts[39] = text;
    menus.entryId = 39;
    menus.Layout(0);
    ASSERT_NE(menus.m_pTextEntryTarget, nullptr);
  }
  // Offers one character and takes it back, so that no later call sees it a second time.
  // RESULT_FAILED is the ordinary answer while typing goes on, even for an accepted character;
  // RESULT_OK means the entry was confirmed.
  TResult Type(char16_t c, uint8_t maximum, const char16_t* allowed) {
    Data().charCode = c;
    const TResult result = menus.OnTextInput(maximum, allowed);
    Data().charCode = 0;
    return result;
  }
  std::u16string Shown() { return menus.m_pTextEntryTarget->GetText(); }
};

TEST_F(MenusInputTest, KeysChooseButtonsUnlessATextIsTyped) {
  struct Case {
    std::vector<size_t> keys;
    int32_t withoutEntry, withEntry;
  };
  // While a text is typed, Backspace and Space belong to the text and stop choosing buttons, but
  // Enter and key 43 still mean OK. With Backspace and Enter down together, back wins without an
  // entry; with one, Backspace is passed over and OK wins.
  const Case cases[] = {
      {{}, kMenuNoButton, kMenuNoButton},
      {{kBackspace}, kMenuButtonBack, kMenuNoButton},
      {{kSpace}, kMenuButtonOk, kMenuNoButton},
      {{kEnter}, kMenuButtonOk, kMenuButtonOk},
      {{43}, kMenuButtonOk, kMenuButtonOk},
      {{kBackspace, kEnter}, kMenuButtonBack, kMenuButtonOk},
      {{kBackspace, kSpace}, kMenuButtonBack, kMenuNoButton},
  };
  for (bool entry : {false, true}) {
    menus.items = {Item(39)};
    menus.entryId = entry ? 39 : -1;
    menus.Layout(0);
    ASSERT_EQ(menus.m_pTextEntryTarget != nullptr, entry);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "entry " << entry << ", keys " << c.keys.size());
      // Keys of the case before would still be down, so the whole map is cleared first.
      for (size_t key = 0; key < kWorldKeyCount; ++key) Data().keyPressed[key] = 0;
      for (size_t key : c.keys) Data().keyPressed[key] = 1;
      EXPECT_EQ(menus.GetPressedButton(0), entry ? c.withEntry : c.withoutEntry);
    }
  }
}

TEST_F(MenusInputTest, PointerChoosesAButtonOnlyWhenPressedAndReleasedOnIt) {
  menus.ShowButtons(1, 1, 0, 0);  // 995 at (100, 700), 997 at (700, 700); hit boxes 1.5
  menus.UpdateButtons();
  struct Case {
    float pressX, releaseX;
    uint8_t released;
    int32_t expected;
  };
  // Press and release must fall into the same button's box and the release must be flagged. 700.5
  // is within 1.5 of 700 and 101 within 1.5 of 100, so these count. A press at 700 let go at 100
  // touches two different buttons and gives none.
  const Case cases[] = {{700, 700.5f, 1, kMenuButtonOk},  {100, 101, 1, kMenuButtonBack},
                        {700, 100, 1, kMenuNoButton},     {700, 700, 0, kMenuNoButton},
                        {800, 800, 1, kMenuNoButton},  // 998 stays hidden
                        {300, 300, 1, kMenuNoButton}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pressX << " -> " << c.releaseX);
    Data().pressX = c.pressX;
    Data().pressY = 700;
    Data().mouseX = c.releaseX;
    Data().mouseY = 700;
    Data().mouseReleased[kMouseLeft] = c.released;
    EXPECT_EQ(menus.GetPressedButton(0), c.expected);
  }
}

TEST_F(MenusInputTest, ShowButtonsPicksTheCloseButtonBesideOk) {
  struct Case {
    uint8_t back, ok, close, closeBeside;
    std::vector<int32_t> visible;
  };
  // Close has two places. Asked for together with OK it takes the one beside OK; alone it takes
  // its own. The last argument asks for the place beside OK directly, even when OK is not shown.
  const Case cases[] = {
      {1, 0, 0, 0, {kMenuButtonBack}},
      {0, 1, 1, 0, {kMenuButtonOk, kMenuButtonCloseBeside}},
      {0, 0, 1, 0, {kMenuButtonClose}},
      {0, 0, 0, 1, {kMenuButtonCloseBeside}},
      {0, 0, 0, 0, {}},
  };
  // No case expects kMenuButtonOkSecond, so listing it here checks that it stays hidden in each of
  // them.
  const int32_t ids[] = {kMenuButtonBack, kMenuButtonOkSecond, kMenuButtonOk, kMenuButtonCloseBeside,
                         kMenuButtonClose};
  for (const Case& c : cases) {
    // Starts from an empty row, so that a button shown by the case before cannot be counted for
    // this one.
    menus.HideButtons();
    menus.ShowButtons(c.back, c.ok, c.close, c.closeBeside);
    for (int32_t id : ids) {
      const bool expected = std::find(c.visible.begin(), c.visible.end(), id) != c.visible.end();
      EXPECT_EQ(menus.m_pNavContainer->FindById(static_cast<uint32_t>(id))->IsVisible(), expected ? 1 : 0) << id;
    }
  }
  // Drops the calls recorded so far, so the count below belongs to RenderButtons alone.
  TakeCalls();
  menus.RenderButtons();
  EXPECT_EQ(CountCalls("Object.RenderGroup(1)"), 0u);  // the last case shows nothing
}

TEST_F(MenusInputTest, SliderFromPointerCoversTheNotchesEndToEnd) {
  menus.items = {Item(40, kMenuItemSlider)};
  menus.sliderValues[40] = 0.5f;
  menus.Layout(0);
  C3DContainer* panel = Panel(40);
  ContainerExtents bounds;
  panel->GetBounds(&bounds, kContainerTypeObject);
  // The pointer range reaches 2 units beyond the notches on either side and is cut into 11 equal
  // steps, one for each notch. The step index divided by 10 is the value: 3.5 steps from the left
  // lie in step 3, which gives 0.3 and lights notches 0 to 3.
  const float left = bounds.left - 2.0f;
  const float right = bounds.right + 2.0f;
  const float step = (right - left) / 11.0f;
  struct Case {
    float x, value;
    int lastWhite;
  };
  // Inner cases aim at the middle of a step, so rounding cannot push them into its neighbour. The
  // right edge would begin a twelfth step and is held at 1.0, as are positions beyond it;
  // positions left of the range give 0.
  const Case cases[] = {{left, 0.0f, 0},
                        {left - 100.0f, 0.0f, 0},
                        {left + 3.5f * step, 0.3f, 3},
                        {left + 10.5f * step, 1.0f, 10},
                        {right, 1.0f, 10},
                        {right + 100.0f, 1.0f, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x - left);
    Data().mouseX = c.x;
    EXPECT_FLOAT_EQ(menus.SetSliderFromPointer(panel), c.value);
    for (int32_t j = 0; j < kMenuSliderNotches; ++j) {
      EXPECT_EQ(Notch(40, j)->GetColor(), j <= c.lastWhite ? kMenuWhite : kMenuGrey) << "notch " << j;
    }
  }
}

TEST_F(MenusInputTest, TextEntryTypesRefusesAndErases) {
  EntryDialog(0, u"");
  // The steps build on each other: each starts from the buffer the one before it left. Characters
  // 8 and 127 both erase one unit, 13 and 10 both confirm and leave the buffer alone, and 0
  // changes nothing.
  struct Step {
    char16_t c;
    TResult result;
    std::u16string buffer;
  };
  // At most 3 units of "AB ".
  const Step steps[] = {
      {u'A', RESULT_FAILED, u"A"},     {u'#', RESULT_FAILED, u"A"},    // refused: not allowed
      {u' ', RESULT_FAILED, u"A "},    {u'B', RESULT_FAILED, u"A B"},  // Space goes into the text
      {u'A', RESULT_FAILED, u"A B"},                                   // refused: full
      {8, RESULT_FAILED, u"A "},       {127, RESULT_FAILED, u"A"},     {8, RESULT_FAILED, u""},
      {8, RESULT_FAILED, u""},                                         // nothing to erase
      {13, RESULT_OK, u""},            {10, RESULT_OK, u""},           {0, RESULT_FAILED, u""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.c));
    EXPECT_EQ(Type(step.c, 3, u"AB "), step.result);
    EXPECT_EQ(std::u16string(menus.m_textEntry), step.buffer);
    // The underscore marks the typing position in the shown text only; the buffer compared above
    // does not contain it.
    EXPECT_EQ(Shown(), step.buffer + u"_");
  }
  // Space pressed while typing is no button; Enter still validates.
  Data().keyPressed[kSpace] = 1;
  EXPECT_EQ(menus.GetPressedButton(0), kMenuNoButton);
  // Space is still down from the check above, so this also shows that a held Space does not hide
  // Enter.
  Data().keyPressed[kEnter] = 1;
  EXPECT_EQ(menus.GetPressedButton(0), kMenuButtonOk);
  // No allowed text and no target refuse everything.
  EXPECT_EQ(Type(u'A', 3, nullptr), RESULT_FAILED);
  EXPECT_EQ(Type(u'A', 3, u""), RESULT_FAILED);
  EXPECT_EQ(std::u16string(menus.m_textEntry), u"");
  // With no entry item, the new Layout leaves the target null, so even an allowed character has
  // nowhere to go.
  menus.entryId = -1;
  menus.Layout(0);
  EXPECT_EQ(Type(u'A', 3, u"A"), RESULT_FAILED);
}

// Wrapping belongs to the shown text: the buffer keeps only what was typed, and the maximum
// counts typed units.
TEST_F(MenusInputTest, WrappedEntryKeepsLineFeedsOutOfTheBuffer) {
  menus.maxWidths[39] = 30;  // three units of the menu font
  EntryDialog(kMenuItemWrapped, u"AA AA");
  // Each unit is 10 wide, so "AA AA" needs 50 and breaks at its space. Only the shown text gets a
  // line feed there; the buffer keeps the space.
  EXPECT_EQ(Shown(), u"AA\nAA_");
  EXPECT_EQ(std::u16string(menus.m_textEntry), u"AA AA");
  EXPECT_EQ(menus.m_pTextEntryTarget->GetSecondWord(), 30);
  // Three more characters bring the buffer from 5 to its maximum of 8 units. The shown text is
  // longer by then, with its underscore at the end, which must not count towards the maximum.
  for (char16_t c : std::u16string(u" AA")) EXPECT_EQ(Type(c, 8, u"A "), RESULT_FAILED);
  EXPECT_EQ(std::u16string(menus.m_textEntry), u"AA AA AA");
  EXPECT_EQ(Shown(), u"AA\nAA\nAA_");
  EXPECT_EQ(Type(u'A', 8, u"A "), RESULT_FAILED);
  EXPECT_EQ(std::u16string(menus.m_textEntry), u"AA AA AA") << "full at 8 typed units";
  // Erasing works on typed units, so three steps take off " AA", and the third shown line goes
  // with them.
  for (int i = 0; i < 3; ++i) Type(8, 8, u"A ");
  EXPECT_EQ(std::u16string(menus.m_textEntry), u"AA AA");
  EXPECT_EQ(Shown(), u"AA\nAA_");
  // A typed space at the end stays visible.
  Type(u' ', 8, u"A ");
  EXPECT_EQ(std::u16string(menus.m_textEntry), u"AA AA ");
  EXPECT_EQ(Shown().back(), u'_');
  EXPECT_EQ(Shown().find(u'\n'), 2u);
}

TEST_F(MenusInputTest, FillWidestTextRepeatsTheWidestCharacter) {
  // Width 0 means no limit. Otherwise only what fits is repeated: 25 holds two 'W' of 10, and 40
  // holds four. Among equally wide characters the first allowed one is taken, so "ABC" gives 'A'.
  // An empty set or a count of 0 gives an empty text, and a count of 1000 is cut to kMenuTextUnits
  // - 1, leaving room for the NUL.
  struct Case {
    uint32_t count;
    const char16_t* allowed;
    float width;
    std::u16string expected;
  };
  // At the game size (5): 'W' is 10 wide, the others 5.
  const Case cases[] = {
      {4, u"AWB", 0.0f, u"WWWW"},  {4, u"AWB", 25.0f, u"WW"}, {4, u"AWB", 40.0f, u"WWWW"},
      {3, u"ABC", 0.0f, u"AAA"},   {3, u"", 0.0f, u""},       {0, u"A", 0.0f, u""},
      {1000, u"A", 0.0f, std::u16string(kMenuTextUnits - 1, u'A')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " width " << c.width);
    char16_t out[kMenuTextUnits];
    menus.FillWidestText(out, c.count, c.allowed, c.width);
    EXPECT_EQ(std::u16string(out), c.expected);
  }
}

TEST_F(MenusInputTest, ReadFromRawReadsTheBorderThenTheMenuSound) {
  std::string record;
  const uint32_t border = std::bit_cast<uint32_t>(12.5f);
  // Shifting writes the float's bits low byte first, whatever the byte order of the machine that
  // runs the test.
  for (int i = 0; i < 4; ++i) record.push_back(static_cast<char>(border >> (8 * i)));
  record += "\x07\x00";
  struct Case {
    size_t size;
    TResult result;
    float border;
    int16_t sound;
  };
  // Six bytes hold both values. Five cut the sound short after the border was already stored, so a
  // failed read can leave the border changed. Three cut the border itself, and both fields keep
  // their old values.
  const Case cases[] = {{6, RESULT_OK, 12.5f, 7}, {5, RESULT_FAILED, 12.5f, -1}, {3, RESULT_FAILED, 0.0f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    menus.m_frameBorder = 0.0f;
    menus.m_menuSound = -1;
    CUtilsStream_Memory stream(kStreamRead, record.data(), c.size);
    ASSERT_EQ(stream.Open(), RESULT_OK);
    EXPECT_EQ(menus.ReadFromRaw(&stream), c.result);
    EXPECT_EQ(menus.m_frameBorder, c.border);
    EXPECT_EQ(menus.m_menuSound, c.sound);
    stream.Close();
  }
}

class MenusSoundTest : public AudioWorldFixture {
 protected:
  void SetUp() override {
    AudioWorldFixture::SetUp();
    ASSERT_EQ(LoadAudioWorld(), RESULT_OK);
    world.m_pSoundsManager = new CSoundsManager(&Data(), &source);
    std::string list, error;
    ASSERT_TRUE(textwrite::SoundList({u"sfx/a.wav", u"sfx/b.wav"}, &list, &error)) << error;
    // The list must be in the memory source before OnRawSounds asks for it by this name. A sound's
    // number is its place in the list, so 0 is a.wav and 1 is b.wav.
    source.files[u"strings/_sounds.ascii.ucs2.raw"] = list;
    ASSERT_EQ(world.m_pSoundsManager->OnRawSounds(u"strings/"), RESULT_OK);
    TakeCalls();
  }
  void TearDown() override {
    // Released first, while the world the menus were made on still exists.
    menus.Release();
    AudioWorldFixture::TearDown();
  }

  MemoryRawSource source;
  TestMenusManager menus{&Data()};
};

TEST_F(MenusSoundTest, MenuSoundLoadsOnceAndPlaysWhileTheVolumeIsOn) {
  menus.m_menuSound = 1;
  menus.LoadMenuSound();
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Sound.LoadFromFile(data/sfx/b.wav)"});
  menus.PlayMenuSound();
  EXPECT_EQ(CountCalls("Sound.Play"), 1u);
  // Two sweeps between plays do not leave the menu playing an unloaded sound.
  world.m_pSoundsManager->ReleaseIdleSounds();
  world.m_pSoundsManager->ReleaseIdleSounds();
  TakeCalls();
  menus.PlayMenuSound();
  // The sweeps unloaded the sound, so playing it has to load it again first; both calls are
  // expected, in this order.
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Sound.LoadFromFile(data/sfx/b.wav)", "Sound.Play"}));
  // At volume 0 no play call is made at all. The record was emptied by the TakeCalls above, so the
  // count starts from nothing.
  world.m_pSoundsManager->m_volume = 0.0f;
  menus.PlayMenuSound();
  EXPECT_EQ(CountCalls("Sound.Play"), 0u);
}

TEST_F(MenusSoundTest, NoMenuSoundOrAnUnloadableOnePlaysNothing) {
  struct Case {
    int16_t sound;
    std::string missing;
    int16_t after;
  };
  // The three ways to have no sound: none chosen, a listed sound whose file cannot be loaded, and
  // number 5 in a list of two. The last two are set back to -1 by LoadMenuSound, so later plays
  // find nothing to try.
  const Case cases[] = {{-1, "", -1}, {1, "b.wav", -1}, {5, "", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    Script().soundMissingFile = c.missing;
    menus.m_menuSound = c.sound;
    menus.LoadMenuSound();
    EXPECT_EQ(menus.m_menuSound, c.after);
    TakeCalls();
    menus.PlayMenuSound();
    EXPECT_EQ(CountCalls("Sound.Play"), 0u);
  }
  // An empty list has no sound to give.
  ASSERT_EQ(world.m_pSoundsManager->Release(), RESULT_OK);
  // Number 0 was valid until the list was released. It is set without LoadMenuSound, so
  // PlayMenuSound itself has to cope with a number that no longer leads to a sound.
  menus.m_menuSound = 0;
  menus.PlayMenuSound();
  EXPECT_EQ(CountCalls("Sound.Play"), 0u);
}

}  // namespace
}  // namespace test
