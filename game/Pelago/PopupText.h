#pragma once
// A game text shown as a sequence of pages: the level's start text, in-game messages, the
// objective, tutorial and help pages, the end of the story, a more-games description. Pages are
// separated by '#'; a page may open with a tag block "\L=n,A=m,S=s\" naming its speaker (label
// n - 1 of the labels screen) and the arrow picture of its speech bubble. With a speaker on the
// left or right, the speaker slides in and the page is typed out in the bubble; the next button
// first completes the page, then goes on, and after the last page ends the text. Without one
// the page shows at once. The owner drives it each frame through UpdateInput, RenderBackdrop and
// Render.
#include <cstddef>
#include <cstdint>

#include "Pelago/PelagoComponent.h"
#include "Pelago/NavigationLayout.h"
#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/UtilsFormat.h"

class C3DContainerText;
class CPelagoWorld;
class CScreenLayeredLabels;
struct CWorldData;

// Units of the text, the page and the shown buffers, terminator included.
constexpr size_t kPopupTextUnits = 4096;

enum PopupState : int32_t {
  kPopupAppear = 0,  // the speaker slides in
  kPopupType = 1,    // the page is typed out
  kPopupShown = 2,   // the whole page shows
  kPopupVanish = 3,  // the speaker before slides out
};

// The game's text-draw callback: the text with the main font at the position, with the format
// word, colour and size. The user data is the world object.
void PopupTextDrawCallback(const C3DVector3* position, uint32_t color, const C3DVector2* size, uint16_t format,
                           const char16_t* text, void* user);

class CPopupText : public CPelagoComponent {
 public:
  explicit CPopupText(CWorldData* world) : m_pWorld(world) {}
  // Frees the buffers and the text container.
  ~CPopupText() override;

  // The text container, the text and the buffers.
  TResult Release() override;
  // The bubble and the text of this frame's state.
  void Render() override;
  // The buffers and the text container drawing the shown part, for texts of width x height
  // per character. RESULT_FAILED, nothing kept, when either cannot be made.
  virtual TResult Create(float width, float height);

  // The text to show from its first page on; vertical bars break lines. index is its string
  // table index, -1 for a text from elsewhere. Nothing is laid out yet.
  void SetText(int32_t index, const char16_t* text);
  // As SetText with format filled from the arguments. With a charset font every argument is
  // written as a whole number.
  void SetTextFormat(int32_t index, const char16_t* format, const FormatArg* args, size_t argCount);
  // Lays out the page at the next page and starts its state; animate lets a speaker slide and
  // type. True when no page was laid out before (the caller opens it with a transition), and
  // when no text is left (nothing changes then).
  bool LayoutPage(bool animate);
  // Lays out the page before the one on screen; false, with the first page laid out again, when
  // there is none.
  bool PreviousPage();
  // One frame of the popup and its answer to this frame's navigation button: kNavNone while it
  // goes on, kNavNext or kNavClose when it ended, kNavPrevious from its first page, any other
  // button unchanged. Without a speaker the text stands at textY from the screen centre.
  int32_t UpdateInput(int32_t button, float textY);
  // What lies behind the text, as the caller chooses it (the transition picture, a black layer,
  // the scene's background), then the speaker.
  void RenderBackdrop(bool picture, bool black, bool scene);
  // The text again from the string table, laid out from its first page.
  bool HotReload();
  // No text, no page, no speaker; the state stays.
  void Clear();

  // Whether game texts may be given to it: nothing on screen and nothing left.
  bool IsIdle() const;
  // Whether the page on screen is not the first one.
  bool IsPastFirstPage() const;

  int32_t GetLabel() const { return m_Label; }
  int32_t GetOutgoingLabel() const { return m_OutgoingLabel; }
  int32_t GetState() const { return m_State; }
  float GetProgress() const { return m_Progress; }
  int32_t GetStringIndex() const { return m_StringIndex; }
  const char16_t* GetPage() const { return m_pPage; }
  const char16_t* GetShown() const { return m_pShown; }
  uint32_t GetPageLength() const { return m_PageLength; }
  C3DContainerText* GetContainer() const { return m_pContainer; }

 private:
  struct TagBlock {
    int32_t label = -1;
    int32_t arrow = 0;
  };

  CPelagoWorld* World() const;
  // The font's code of a character.
  char16_t Symbol(char16_t character) const;
  // The text is in place: keeps the index, breaks lines at bars, starts at the first page.
  void StartText(int32_t index);
  void FormatWithCharsetFont(const char16_t* format, const FormatArg* args, size_t argCount);
  // Reads the tag block at *page (its backslash) and moves *page to the page's text; *width loses
  // what the speaker takes.
  TagBlock ReadTagBlock(const char16_t** page, int32_t* width) const;
  // The decimal value of units first..end, or -1 when it is empty, too long or no number.
  int32_t ReadTagValue(const char16_t* first, const char16_t* end) const;
  // The labels screen while its models are loaded, else null: without it no page has a speaker.
  CScreenLayeredLabels* Speakers() const;
  // The side of a speaker of the loaded labels, or -1 for a label that names none.
  int32_t SpeakerSide(int32_t label) const;
  // The speaker's side when it is one the bubble shows (1 or 3), else 0.
  uint32_t BubbleSide(int32_t label) const;
  // The room a speaker takes from the page's width.
  void TakeSpeakerWidth(int32_t label, int32_t* width) const;
  // The speaker's anchor into *anchor; false, *anchor unchanged, without a speaker.
  bool SpeakerAnchor(int32_t label, C3DVector3* anchor) const;
  void ShowWholePage();
  void FreeBuffers();

  CWorldData* m_pWorld;
  char16_t* m_pPageStart = nullptr;
  char16_t* m_pNextPage = nullptr;
  int32_t m_Label = -1;
  int32_t m_OutgoingLabel = -1;
  char16_t* m_pText = nullptr;
  char16_t* m_pPage = nullptr;
  char16_t* m_pShown = nullptr;
  uint32_t m_PageLength = 0;
  uint32_t m_Typed = 0;
  int32_t m_StringIndex = -1;
  float m_TextSize[2] = {};
  C3DContainerText* m_pContainer = nullptr;
  int32_t m_State = kPopupShown;
  float m_Progress = 0.0f;
  C3DVector3 m_TextOffset = {0.0f, 0.0f, 0.0f};
  NavigationLayout m_Navigation = {};
};
