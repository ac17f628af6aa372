/*
 * Drives a popup by hand through UpdateInput and checks what it shows: how a text is cut into
 * pages, how a tag block picks speaker and arrow, and how a page moves through the states vanish,
 * appear, type and shown. Most tests start from Showing, which sets a text and lays out its first
 * page, and then press buttons or step frames. Settings, bubble and strings live in the shared
 * world, so a test puts them in place before it makes the popup that reads them. The expected
 * widths, times and positions follow from the fixture's 10 x 20 text and the speakers in kLabels.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Menus/DialogFrame.h"
#include "PopupTextFixture.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/Text16.h"

namespace {

using test::ToUtf8;

// Speakers: 0 on the left (slide 300), 1 on the right, 2 in the middle, 3 on the left.
const std::vector<LabelRecord> kLabels = {
    {0, 0, 300, {140.0f, -120.0f, 0.0f}, kLabelSideLeft},
    {0, 0, 300, {-140.0f, -120.0f, 0.0f}, kLabelSideRight},
    {0, 0, 0, {0.0f, 0.0f, 0.0f}, 2},
    {0, 0, 100, {100.0f, -100.0f, 0.0f}, kLabelSideLeft},
};

class PopupTextTest : public pelago_test::PopupTextFixture {
 protected:
  void SetUp() override {
    PopupTextFixture::SetUp();
    // The labels screen is made from the world's data, so the base SetUp has to come first.
    SetLabels(kLabels);
  }
  // Frames until the popup is in state; false when it never gets there.
  bool StepUntil(CPopupText* popup, int32_t state) {
    // The limit of 100 frames turns a popup stuck in another state into a failed check instead of
    // an endless loop.
    for (int frame = 0; frame < 100 && popup->GetState() != state; ++frame) Step(popup);
    return popup->GetState() == state;
  }
  static std::string Page(const CPopupText& popup) { return ToUtf8(popup.GetPage()); }
  static std::string Shown(const CPopupText& popup) { return ToUtf8(popup.GetShown()); }
  // The popup showing text from its first page.
  std::unique_ptr<CPopupText> Showing(const std::u16string& text, bool animate = true) {
    std::unique_ptr<CPopupText> popup = MakePopup();
    popup->SetText(-1, text.c_str());
    EXPECT_TRUE(popup->LayoutPage(animate));
    return popup;
  }
  // A strings manager whose symbol of character c is c + shift, with the given strings.
  void UseStrings(char16_t shift, const std::vector<std::u16string>& strings = {}) {
    auto* manager = new CStringsManager(&Data(), &world);
    // The table stops where c + shift would no longer fit in 16 bits: with a shift of 0x100 the
    // last character is 0xFEFF, whose symbol is 0xFFFF.
    manager->m_symbolCount = 0x10000 - shift;
    manager->m_pSymbols = static_cast<char16_t*>(MemoryAlloc(manager->m_symbolCount * 2, __FILE__, __LINE__));
    for (int32_t c = 0; c < manager->m_symbolCount; ++c) manager->m_pSymbols[c] = static_cast<char16_t>(c + shift);
    std::u16string block;
    manager->m_pOffsets = static_cast<int32_t*>(MemoryAlloc(4 * (strings.size() + 1), __FILE__, __LINE__));
    for (size_t i = 0; i < strings.size(); ++i) {
      // Offsets count 16-bit units from the start of the block, and each string keeps its closing
      // zero: with "Zero" and "One#Two" they are 0 and 5.
      manager->m_pOffsets[i] = static_cast<int32_t>(block.size());
      block += strings[i] + u'\0';
    }
    manager->m_pText = static_cast<char16_t*>(MemoryAlloc(2 * (block.size() + 1), __FILE__, __LINE__));
    std::copy(block.begin(), block.end(), manager->m_pText);
    manager->m_count = static_cast<int32_t>(strings.size());
    world.m_pStringsManager = manager;
  }
  // Shifts the separators and tag characters along with the letters, so a popup finds them only if
  // it looks for the font's codes.
  static std::u16string Symbols(const std::u16string& text, char16_t shift) {
    std::u16string out = text;
    for (char16_t& unit : out) unit = static_cast<char16_t>(unit + shift);
    return out;
  }
};

TEST_F(PopupTextTest, ACreateShortOfMemoryFailsKeepingNothingAndThePopupStaysHarmless) {
  const size_t containers = world.m_p3DEngine->m_listContainer.GetCount();
  bool completed = false;
  // Round n makes the nth allocation fail, so the rounds walk through the allocations of Create
  // one after another. The first round in which Create needs fewer than n is the one that must
  // succeed.
  for (uint64_t n = 1; !completed && n < 20; ++n) {
    SCOPED_TRACE(n);
    CPopupText popup(&Data());
    MemoryFailNthAllocation(n);
    const TResult result = popup.Create(10.0f, 20.0f);
    // Read before the switch is set again, because the count runs from the last switch.
    completed = MemoryAllocationsSinceSwitch() < n;
    // Ends the forced failure, so that the checks below can allocate as usual.
    MemoryFailNthAllocation(0);
    EXPECT_EQ(result, completed ? RESULT_OK : RESULT_FAILED);
    if (!completed) {
      EXPECT_EQ(popup.GetContainer(), nullptr);
      // A failed Create must also take its container out of the engine's list, or the list would
      // keep an entry for a popup that has none.
      EXPECT_EQ(world.m_p3DEngine->m_listContainer.GetCount(), containers);
      popup.SetText(-1, u"Text");
      EXPECT_TRUE(popup.LayoutPage(true));
      // With no text to page through, the button goes back to the caller unchanged.
      EXPECT_EQ(popup.UpdateInput(kNavNext, 0.0f), kNavNext);
      popup.Render();
      EXPECT_FALSE(popup.HotReload());
      EXPECT_TRUE(popup.IsIdle());
    }
  }
  EXPECT_TRUE(completed);
  // The popup of the successful round has been destroyed by now, so its container must be gone
  // from the list too.
  EXPECT_EQ(world.m_p3DEngine->m_listContainer.GetCount(), containers);
}

TEST_F(PopupTextTest, TwoPagesTheNextButtonGoesOnThenEndsTheText) {
  std::unique_ptr<CPopupText> popup = Showing(u"First page#Second page");
  EXPECT_EQ(Page(*popup), "First page");
  EXPECT_EQ(Shown(*popup), "First page");
  EXPECT_EQ(popup->GetState(), kPopupShown);
  EXPECT_FALSE(popup->IsPastFirstPage());
  EXPECT_FALSE(popup->IsIdle());

  // kNavNone means that the popup used the button to turn the page; the caller gets kNavNext once
  // no page is left.
  EXPECT_EQ(popup->UpdateInput(kNavNext, 0.0f), kNavNone);
  EXPECT_EQ(Page(*popup), "Second page");
  EXPECT_TRUE(popup->IsPastFirstPage());
  // No page came before it was laid out once: the next page is no first one.
  EXPECT_EQ(popup->UpdateInput(kNavNextEx, 0.0f), kNavNext);
  EXPECT_TRUE(popup->IsIdle());
  EXPECT_EQ(Page(*popup), "");
  EXPECT_TRUE(popup->LayoutPage(true));  // nothing left: nothing changes

  std::unique_ptr<CPopupText> closed = Showing(u"One#Two");
  // Closing ends the text although page "Two" is still to come, and the Ex code is reported as the
  // plain one.
  EXPECT_EQ(closed->UpdateInput(kNavCloseEx, 0.0f), kNavClose);
  EXPECT_TRUE(closed->IsIdle());
  EXPECT_EQ(closed->UpdateInput(42, 0.0f), 42);
}

// L counts labels from 1, while GetLabel counts from 0 and gives -1 for no speaker: L=2 is label
// 1, and L=0 or L=9 is none of the four. A block that opens with S is taken off the page without
// effect, but one that opens with X stays as text. Long values are read by their number: 258 zeros
// and a 1 still name label 0.
TEST_F(PopupTextTest, TheTagBlockNamesSpeakerAndArrowAndEveryPassStepsPastItsTag) {
  const struct {
    std::u16string text;
    int32_t label;
    std::string page;
  } kCases[] = {
      {u"\\L=2,A=1\\Hello", 1, "Hello"},
      {u"\\L=1\\Hello", 0, "Hello"},
      {u"\\L=1,A=1,S=7\\Hello", 0, "Hello"},
      {u"\\A=1,L=2\\Hello", 1, "Hello"},
      {u"\\S=3\\Hello", -1, "Hello"},
      {u"\\L=,A=1\\Hi", -1, "Hi"},  // an empty value is stepped over, not read again and again
      {u"\\L=" + std::u16string(260, u'1') + u"\\Hi", -1, "Hi"},
      {u"\\L=" + std::u16string(258, u'0') + u"1\\Hi", 0, "Hi"},
      {u"\\L=99999999999\\Hi", -1, "Hi"},
      {u"\\L=2147483648\\Hi", -1, "Hi"},
      {u"\\L=abc\\Hi", -1, "Hi"},
      {u"\\L=-1\\Hi", -1, "Hi"},
      {u"\\L=0\\Hi", -1, "Hi"},
      {u"\\L=9\\Hi", -1, "Hi"},       // names no label
      {u"\\L=1", -1, "\\L=1"},        // a value that runs to the page's end ends the block
      {u"\\L=1,A=2", 0, "A=2"},
      {u"\\L=1#Next", -1, "\\L=1"},   // the page's end is its separator
      {u"\\X=1\\Hello", -1, "\\X=1\\Hello"},
      {u"\\", -1, "\\"},
      {u"\\L=1,", 0, ""},
  };
  for (const auto& c : kCases) {
    // Cut to 24 units because two of the texts hold values of about 260 digits.
    SCOPED_TRACE(ToUtf8(c.text.substr(0, 24)));
    std::unique_ptr<CPopupText> popup = Showing(c.text, false);
    EXPECT_EQ(popup->GetLabel(), c.label);
    EXPECT_EQ(Page(*popup), c.page);
  }
  // Without loaded labels no page has a speaker.
  world.m_pLabels->m_Loaded = 0;
  // The tag block is still taken off the page, although its speaker cannot be looked up.
  std::unique_ptr<CPopupText> popup = Showing(u"\\L=1\\Hello", false);
  EXPECT_EQ(popup->GetLabel(), -1);
  EXPECT_EQ(Page(*popup), "Hello");
}

TEST_F(PopupTextTest, WithACharsetFontPagesAndTagsAreReadInTheFontsCodes) {
  constexpr char16_t kShift = 0x100;
  UseStrings(kShift);
  world.m_fontKind = kFontKindCharset;
  std::unique_ptr<CPopupText> popup = Showing(Symbols(u"\\L=2,A=1\\Hi there|you#Two", kShift));
  EXPECT_EQ(popup->GetLabel(), 1);
  // The bar turns into a plain line break, not a shifted one, so the expected text is put together
  // from two shifted parts.
  std::u16string expected = Symbols(u"Hi there", kShift) + u"\n" + Symbols(u"you", kShift);
  EXPECT_EQ(std::u16string(popup->GetPage()), expected);
  // The first press completes the speaker's page, which is still animating; the second turns to
  // the next.
  popup->UpdateInput(kNavNext, 0.0f);
  popup->UpdateInput(kNavNext, 0.0f);
  EXPECT_EQ(std::u16string(popup->GetPage()), Symbols(u"Two", kShift));
}

TEST_F(PopupTextTest, TheArrowTagChoosesTheBubblesPicture) {
  // Set before LoadBubble so that the bubble loads with three arrow pictures, 0 to 2. A=7 lies
  // outside them and A=x is no number, so both fall back to picture 0.
  UseSettings("[BUBBLE_TEXT]\nBUBBLE_ARROW_TEXTURE_COUNT=3\n");
  LoadBubble();
  CBubbleText* bubble = world.m_pBubbleText;
  const struct {
    std::u16string text;
    int32_t arrow;
  } kCases[] = {{u"\\L=1,A=2\\Hi", 2}, {u"\\L=1\\Hi", 0}, {u"\\L=2,A=1\\Hi", 1}, {u"\\L=1,A=7\\Hi", 0},
                {u"\\L=1,A=x\\Hi", 0}};
  for (const auto& c : kCases) {
    std::unique_ptr<CPopupText> popup = Showing(c.text);
    EXPECT_EQ(bubble->GetArrow()->GetGroupTexture(0, 0), bubble->GetArrowTexture(c.arrow)) << ToUtf8(c.text);
  }
}

TEST_F(PopupTextTest, ASpeakerTakesItsRoomFromTheWrapWidth) {
  std::u16string words;
  // 300 characters, far more than the widest line holds, so each case has to wrap.
  for (int i = 0; i < 60; ++i) words += u"abcd ";
  // The limits are the free width divided by 10 and rounded down: 924 gives 92, 624 gives 62, 824
  // gives 82 and 758 gives 75.
  const struct {
    std::u16string tag;
    size_t widest;  // characters of 10 units
  } kCases[] = {
      {u"", 92},           // 1024 - the border 100
      {u"\\L=1\\", 62},    // less the slide 300
      {u"\\L=4\\", 82},    // less the slide 100
      {u"\\L=3\\", 75},    // between the navigation buttons: 944 - 90 - 3 x 32
  };
  for (const auto& c : kCases) {
    std::unique_ptr<CPopupText> popup = Showing(c.tag + words, false);
    size_t widest = 0;
    size_t line = 0;
    for (const char16_t* unit = popup->GetPage(); *unit != 0; ++unit) {
      line = *unit == u'\n' ? 0 : line + 1;
      widest = std::max(widest, line);
    }
    EXPECT_LE(widest, c.widest) << ToUtf8(c.tag);
    // Lines break between words, so one may end up to four characters short: for 92, 18 words and
    // the 17 spaces between them make 89.
    EXPECT_GT(widest, c.widest - 6) << ToUtf8(c.tag);
  }
}

TEST_F(PopupTextTest, ASpeakersPageWaitsASlideThenSlidesInThenTypesAtTwoUnitsPerTimeUnit) {
  // The typed counts fit twice the time typed less one. At factor 1 that is 1, 3, 5; at factor 2
  // it is 3 and then 7, held at the five units of "Hello".
  const struct {
    double timeFactor;
    int slideFrames;                 // a slide: 10 time units
    std::vector<size_t> typedAfter;  // units shown after each typing frame
  } kCases[] = {{1.0, 10, {1, 3, 5}}, {2.0, 5, {3, 5}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.timeFactor);
    Data().timeFactor = c.timeFactor;
    std::unique_ptr<CPopupText> popup = Showing(u"\\L=1\\Hello");
    EXPECT_EQ(popup->GetOutgoingLabel(), -1);
    // The layout ran the first frame; each state ends on the frame its progress passes 1.
    int frames = 1;
    // The wait comes first even though nobody has to leave: the outgoing label is -1, yet the
    // popup passes through kPopupVanish.
    for (int32_t state : {kPopupVanish, kPopupAppear}) {
      EXPECT_EQ(popup->GetState(), state);
      while (popup->GetState() == state && frames < 100) {
        Step(popup.get());
        ++frames;
      }
      EXPECT_NEAR(frames, c.slideFrames, 1) << state;
      // Back to 0 and not 1, since the frames of the second state are all run by this loop.
      frames = 0;
    }
    EXPECT_EQ(popup->GetState(), kPopupType);
    EXPECT_EQ(Shown(*popup), "");
    for (size_t typed : c.typedAfter) {
      Step(popup.get());
      EXPECT_EQ(Shown(*popup).size(), typed);
    }
    EXPECT_EQ(popup->GetState(), kPopupShown);
    EXPECT_EQ(Shown(*popup), "Hello");
  }
}

TEST_F(PopupTextTest, TheNextButtonFirstCompletesThePage) {
  std::unique_ptr<CPopupText> popup = Showing(u"\\L=1\\Hello#\\L=1\\World");
  ASSERT_TRUE(StepUntil(popup.get(), kPopupType));
  // While the page is typing, the button is spent on showing the rest of it, and the page stays
  // the same.
  EXPECT_EQ(popup->UpdateInput(kNavNext, 0.0f), kNavNone);
  EXPECT_EQ(popup->GetState(), kPopupShown);
  EXPECT_EQ(Shown(*popup), "Hello");
  EXPECT_EQ(popup->UpdateInput(kNavNext, 0.0f), kNavNone);
  EXPECT_EQ(Page(*popup), "World");
  // The same speaker stays: typing starts at once.
  EXPECT_EQ(popup->GetState(), kPopupType);
  EXPECT_EQ(popup->GetLabel(), 0);
  // Outgoing and current speaker are the same label, which is why the vanish and appear states are
  // skipped.
  EXPECT_EQ(popup->GetOutgoingLabel(), 0);
}

TEST_F(PopupTextTest, ASpeakerOnTheOtherSideSlidesOutBeforeTheNextSlidesIn) {
  std::unique_ptr<CPopupText> popup = Showing(u"\\L=1\\Hello#\\L=2\\World#Plain");
  // One press completes the page of the first speaker, the next one turns to the second speaker.
  popup->UpdateInput(kNavNext, 0.0f);
  popup->UpdateInput(kNavNext, 0.0f);
  EXPECT_EQ(popup->GetLabel(), 1);
  EXPECT_EQ(popup->GetState(), kPopupVanish);
  EXPECT_EQ(popup->GetOutgoingLabel(), 0);
  // A slide takes about ten frames at factor 1, so twelve end the first speaker's slide but not
  // the one that follows.
  Step(popup.get(), 12);
  EXPECT_EQ(popup->GetState(), kPopupAppear);
  EXPECT_EQ(popup->GetOutgoingLabel(), -1);
  // A page without a speaker shows at once.
  popup->UpdateInput(kNavNext, 0.0f);
  popup->UpdateInput(kNavNext, 0.0f);
  EXPECT_EQ(Page(*popup), "Plain");
  EXPECT_EQ(popup->GetState(), kPopupShown);
  // The speaker of the page before is still noted as outgoing, although the plain page did not
  // wait for a slide.
  EXPECT_EQ(popup->GetOutgoingLabel(), 1);
}

TEST_F(PopupTextTest, AnEmptySpeakerPageEndsItsTypingAtOnce) {
  std::unique_ptr<CPopupText> popup = Showing(u"\\L=1\\#\\L=1\\");
  // Enough for the wait and the slide of about ten frames each, with some left for the typing
  // state to end with nothing to type.
  Step(popup.get(), 30);
  EXPECT_EQ(popup->GetState(), kPopupShown);
  EXPECT_EQ(popup->GetPageLength(), 0u);
  EXPECT_EQ(Shown(*popup), "");
  // The empty page already counts as complete, so a single press turns it.
  EXPECT_EQ(popup->UpdateInput(kNavNext, 0.0f), kNavNone);
  Step(popup.get(), 30);
  EXPECT_EQ(popup->GetState(), kPopupShown);
  EXPECT_EQ(popup->UpdateInput(kNavNext, 0.0f), kNavNext);
}

TEST_F(PopupTextTest, ThePreviousButtonGoesBackAndOnTheFirstPageLaysItOutAgain) {
  std::unique_ptr<CPopupText> popup = Showing(u"One#Two#Three");
  // There is no page to go back to, so the button is handed to the caller while the text stays
  // open.
  EXPECT_EQ(popup->UpdateInput(kNavPrevious, 0.0f), kNavPrevious);
  EXPECT_EQ(Page(*popup), "One");
  popup->UpdateInput(kNavNext, 0.0f);
  popup->UpdateInput(kNavNext, 0.0f);
  EXPECT_EQ(Page(*popup), "Three");
  EXPECT_EQ(popup->UpdateInput(kNavPrevious, 0.0f), kNavNone);
  EXPECT_EQ(Page(*popup), "Two");
  EXPECT_EQ(popup->UpdateInput(kNavPrevious, 0.0f), kNavNone);
  EXPECT_EQ(Page(*popup), "One");
  EXPECT_FALSE(popup->IsPastFirstPage());
  // A text that begins with its separator starts after it.
  std::unique_ptr<CPopupText> leading = Showing(u"#A#B");
  // The empty stretch before the first separator is a page of its own here, so it takes two
  // presses to reach "B".
  leading->UpdateInput(kNavNext, 0.0f);
  leading->UpdateInput(kNavNext, 0.0f);
  EXPECT_EQ(Page(*leading), "B");
  EXPECT_EQ(leading->UpdateInput(kNavPrevious, 0.0f), kNavNone);
  EXPECT_EQ(Page(*leading), "A");
}

TEST_F(PopupTextTest, AVerticalBarBreaksTheLine) {
  std::unique_ptr<CPopupText> popup = Showing(u"Top|Bottom");
  EXPECT_EQ(Page(*popup), "Top\nBottom");
}

TEST_F(PopupTextTest, FormattedTextsAndWithACharsetFontEveryArgumentAsANumber) {
  std::unique_ptr<CPopupText> popup = MakePopup();
  const FormatArg plain[] = {FormatArg(3), FormatArg(u"four")};
  // Without a charset font the arguments keep their types, so %s takes the string "four".
  popup->SetTextFormat(7, u"%d of %s", plain, 2);
  popup->LayoutPage(false);
  EXPECT_EQ(Page(*popup), "3 of four");
  EXPECT_EQ(popup->GetStringIndex(), 7);

  constexpr char16_t kShift = 0x100;
  UseStrings(kShift);
  world.m_fontKind = kFontKindCharset;
  // With a charset font a percent sign takes the next argument as a whole number and skips the
  // letter after it, whichever it is: 3.75 becomes 3 and %s prints -5. In "%%x" the second percent
  // sign is the skipped letter, which leaves "1x" and the second argument unused.
  const struct {
    std::u16string format;
    std::vector<FormatArg> args;
    std::u16string text;
  } kCases[] = {
      {u"Score %d, bonus %f!", {FormatArg(12), FormatArg(3.75)}, u"Score 12, bonus 3!"},
      {u"%s|%d", {FormatArg(-5), FormatArg(123456u)}, u"-5\n123456"},
      {u"%d and %d.", {FormatArg(7)}, u"7 and ."},  // a placeholder without an argument gets nothing
      {u"end %", {FormatArg(1)}, u"end 1"},       // the skipped letter stops at the format's end
      {u"%%x", {FormatArg(1), FormatArg(2)}, u"1x"},
      {u"none", {}, u"none"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(ToUtf8(c.format));
    const std::u16string format = Symbols(c.format, kShift);
    popup->SetTextFormat(-1, format.c_str(), c.args.data(), c.args.size());
    popup->LayoutPage(false);
    std::u16string expected = Symbols(c.text, kShift);
    // Symbols also shifted the line break, to 0x10A, but the page holds it plain, so it is put
    // back before comparing.
    std::replace(expected.begin(), expected.end(), static_cast<char16_t>(u'\n' + kShift), u'\n');
    EXPECT_EQ(std::u16string(popup->GetPage()), expected);
  }
  // A format longer than the text is cut at its end.
  const std::u16string longest = Symbols(std::u16string(5000, u'a') + u"%d", kShift);
  const FormatArg one[] = {FormatArg(1)};
  popup->SetTextFormat(-1, longest.c_str(), one, 1);
  popup->LayoutPage(false);
  // The lower bound shows that the long text was cut and not dropped; the upper one leaves room
  // for its closing zero.
  EXPECT_GT(popup->GetPageLength(), 4000u);
  EXPECT_LT(popup->GetPageLength(), kPopupTextUnits);
}

TEST_F(PopupTextTest, HotReloadReadsTheStringAgainOrSaysWhyItCannot) {
  // Two strings, so index 1 is the last one that can be read again and index 2 is missing.
  UseStrings(0, {u"Zero", u"One#Two"});
  std::unique_ptr<CPopupText> popup = MakePopup();
  popup->SetText(1, u"Old");
  // The text is fetched by its index, so "Old" gives way to the manager's string and its first
  // page is laid out at once.
  EXPECT_TRUE(popup->HotReload());
  EXPECT_EQ(Page(*popup), "One");
  EXPECT_EQ(popup->GetStringIndex(), 1);
  popup->SetText(2, u"Old");
  popup->HotReload();
  EXPECT_EQ(Page(*popup), "MISSING STRING !!!");
  // Clear drops the string index, and without one there is nothing to look the text up by.
  popup->Clear();
  popup->HotReload();
  EXPECT_EQ(Page(*popup), "CAN'T HOT RELOAD THIS TEXT !!!");
  EXPECT_EQ(popup->GetStringIndex(), -1);
  // The message is itself set as the popup's text, so the popup has a page to show and is not
  // idle.
  EXPECT_FALSE(popup->IsIdle());
}

TEST_F(PopupTextTest, TheBubbleShowsWithASideSpeakerFadingInAndTheTextOnceTyping) {
  // The bubble is loaded before the popup is laid out, since rendering draws the world's bubble
  // around the text.
  LoadBubble();
  CBubbleText* bubble = world.m_pBubbleText;
  std::unique_ptr<CPopupText> popup = Showing(u"\\L=1\\Hello");
  const auto drawn = [&] {
    // Resets the alpha, so that the value checked afterwards can only come from this Render; the
    // calls recorded before it are dropped for the same reason.
    bubble->GetArrow()->SetAlpha(0);
    test::TakeCalls();
    popup->Render();
    const std::vector<std::string> calls = test::TakeCalls();
    return std::count(calls.begin(), calls.end(), "Object.Render");
  };
  ASSERT_EQ(popup->GetState(), kPopupVanish);
  EXPECT_EQ(drawn(), 0);
  ASSERT_TRUE(StepUntil(popup.get(), kPopupAppear));
  // Five frames of a slide of about ten bring the progress near one half, clearly between hidden
  // and opaque.
  Step(popup.get(), 5);
  EXPECT_EQ(drawn(), 2);  // arrow and frame, no text
  // The alpha is the top byte of the colour and follows the slide, rounded down: a progress of 0.5
  // gives 127.
  EXPECT_EQ(bubble->GetArrow()->GetColor() >> 24, static_cast<uint32_t>(popup->GetProgress() * 255.0f));
  EXPECT_GT(popup->GetProgress(), 0.4f);
  ASSERT_TRUE(StepUntil(popup.get(), kPopupType));
  EXPECT_EQ(drawn(), 3);  // and the text
  EXPECT_EQ(bubble->GetArrow()->GetColor() >> 24, 255u);
  // The bubble stands at the speaker's anchor, the text black and aligned inside it.
  EXPECT_FLOAT_EQ(bubble->GetFrame()->GetMatrix()->m[12], 512.0f + 140.0f);
  EXPECT_FLOAT_EQ(bubble->GetFrame()->GetMatrix()->m[13], 384.0f - 120.0f);
  C3DVector3 position;
  popup->GetContainer()->GetPosition(&position);
  // The anchor is measured from the screen centre (512, 384), and half the text's size is taken
  // off to centre it: x is 140 + 512 - 25 = 627, y is -120 + 384 - 10 = 254.
  EXPECT_FLOAT_EQ(position.x, 140.0f + 512.0f - 25.0f);  // "Hello": 50 x 20
  EXPECT_FLOAT_EQ(position.y, -120.0f + 384.0f - 10.0f);
  EXPECT_EQ(popup->GetContainer()->GetColor(), 0xFF000000u);

  // A speaker in the middle has no bubble; a page without one shows white at the text's height.
  std::unique_ptr<CPopupText> middle = Showing(u"\\L=3\\Hello");
  // With no side to slide in from, the page skips waiting and typing and is shown complete.
  EXPECT_EQ(middle->GetState(), kPopupShown);
  std::unique_ptr<CPopupText> plain = Showing(u"Hello");
  // The second argument is the height for a page without a speaker; a speaker's page takes its
  // place from the anchor, as checked above.
  plain->UpdateInput(kNavNone, 200.0f);
  plain->GetContainer()->GetPosition(&position);
  EXPECT_FLOAT_EQ(position.y, 200.0f);
  EXPECT_EQ(plain->GetContainer()->GetColor(), 0xFFFFFFFFu);
}

}  // namespace
