/*
 * Steps a text through three buffers: the whole text, the page on screen and the part of that page
 * typed so far. SetText fills the first and marks where the next page begins, and LayoutPage goes
 * on from there. UpdateInput then advances the state, copies units from the page to the shown part
 * and answers the button, and Render draws what that state calls for. Create has to succeed before
 * a text is set, and Clear makes the popup idle again so that the next text can be given.
 */
#include "Pelago/PopupText.h"

#include <algorithm>

#include "Font/Font.h"
#include "Pelago/BubbleText.h"
#include "Pelago/GameData.h"
#include "Pelago/Menus.h"
#include "Pelago/PelagoWorld.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/WorldModules.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
// Units of the page typed in one time-factor unit, and the share of a slide.
constexpr float kTypingSpeed = 2.0f;
// At a time factor of 1 a slide takes about ten frames.
constexpr float kSlideSpeed = 0.1f;

}  // namespace

// user must have been stored as a CWorld pointer, because it is cast back from void to that type
// before the dynamic cast.
void PopupTextDrawCallback(const C3DVector3* position, uint32_t color, const C3DVector2* size, uint16_t format,
                           const char16_t* text, void* user) {
  if (position == nullptr || size == nullptr || text == nullptr || user == nullptr) return;
  auto* world = dynamic_cast<CManagedWorld*>(static_cast<CWorld*>(user));
  if (world == nullptr || world->m_pMainFont == nullptr) return;
  world->m_pMainFont->PrintText(text, position->x, position->y, position->z, format, color, size->x, size->y, nullptr,
                                nullptr, 0);
}

CPopupText::~CPopupText() { Release(); }

CPelagoWorld* CPopupText::World() const {
  return m_pWorld != nullptr ? dynamic_cast<CPelagoWorld*>(m_pWorld->world) : nullptr;
}

char16_t CPopupText::Symbol(char16_t character) const {
  const CPelagoWorld* world = World();
  if (world == nullptr || world->m_pStringsManager == nullptr) return character;
  char16_t text[2] = {character, 0};
  world->m_pStringsManager->SymbolsToText(text);
  return text[0];
}

// Frees what an earlier call made, so it can be called again with another size. The buffers come
// zeroed, so the container starts with an empty text.
TResult CPopupText::Create(float width, float height) {
  m_TextSize[0] = width;
  m_TextSize[1] = height;
  FreeBuffers();
  C3DEngine* renderer = RendererOf(m_pWorld);
  if (renderer == nullptr) return RESULT_FAILED;
  for (char16_t** buffer : {&m_pText, &m_pPage, &m_pShown}) {
    *buffer = static_cast<char16_t*>(MemoryCalloc(kPopupTextUnits, sizeof(char16_t), __FILE__, __LINE__));
  }
  m_pContainer = static_cast<C3DContainerText*>(renderer->CreateContainerText(0xFFFFFFFF, 0));
  if (m_pText == nullptr || m_pPage == nullptr || m_pShown == nullptr || m_pContainer == nullptr) {
    FreeBuffers();
    return RESULT_FAILED;
  }
  m_pContainer->SetDrawCallback(PopupTextDrawCallback);
  m_pContainer->SetUserData(m_pWorld->world);
  m_pContainer->SetSize(width, height);
  m_pContainer->SetFormat(GetGameData(m_pWorld)->TextFormat);
  m_pContainer->SetText(m_pShown);
  m_Navigation = ReadNavigationLayout(m_pWorld);
  return RESULT_OK;
}

TResult CPopupText::Release() {
  Clear();
  FreeBuffers();
  return RESULT_OK;
}

void CPopupText::FreeBuffers() {
  C3DEngine* renderer = RendererOf(m_pWorld);
  // The container goes before m_pShown, the text it was given to draw.
  if (m_pContainer != nullptr && renderer != nullptr) renderer->DeleteContainer(m_pContainer);
  m_pContainer = nullptr;
  // Nothing may point into the text once it is gone.
  m_pPageStart = nullptr;
  m_pNextPage = nullptr;
  for (char16_t** buffer : {&m_pText, &m_pPage, &m_pShown}) {
    MemoryFree(*buffer, __FILE__, __LINE__);
    *buffer = nullptr;
  }
  m_PageLength = 0;
  m_Typed = 0;
}

void CPopupText::Clear() {
  m_Label = -1;
  m_OutgoingLabel = -1;
  m_StringIndex = -1;
  m_pPageStart = nullptr;
  m_pNextPage = nullptr;
  for (char16_t* buffer : {m_pText, m_pPage, m_pShown}) {
    if (buffer != nullptr) std::fill_n(buffer, kPopupTextUnits, u'\0');
  }
  m_PageLength = 0;
  m_Typed = 0;
}

// A text that is set but not laid out counts as busy through m_pNextPage, and a last page still on
// screen through m_pPage. Only Clear or freeing the buffers empties all three.
bool CPopupText::IsIdle() const {
  return m_pPageStart == nullptr && m_pNextPage == nullptr && (m_pPage == nullptr || m_pPage[0] == 0);
}

bool CPopupText::IsPastFirstPage() const { return m_pPageStart != m_pText; }

void CPopupText::SetText(int32_t index, const char16_t* text) {
  if (m_pText == nullptr) return;
  // A longer text is cut at the buffer's end.
  StringCopy(m_pText, kPopupTextUnits, text != nullptr ? text : u"");
  StartText(index);
}

// The bar is looked up as the font's code, since the text may hold codes. A null page start stands
// for no page laid out yet.
void CPopupText::StartText(int32_t index) {
  m_StringIndex = index;
  StringReplaceChar(m_pText, Symbol(u'|'), u'\n');
  m_pNextPage = m_pText;
  m_pPageStart = nullptr;
}

void CPopupText::ShowWholePage() {
  StringCopy(m_pShown, kPopupTextUnits, m_pPage);
  m_Typed = m_PageLength;
}

bool CPopupText::PreviousPage() {
  if (m_pText == nullptr) return false;
  const char16_t separator = Symbol(u'#');
  // The unit before the page start is the separator, so the search begins two units back. In
  // AB#CD#EF with the page start at unit 6 it runs from unit 4 to the separator at 2, and the page
  // begins at 3. From page start 3 it reaches unit 0 without a separator and takes the text's
  // start.
  if (m_pPageStart != nullptr && m_pPageStart - m_pText >= 2) {
    char16_t* unit = m_pPageStart - 2;
    while (unit > m_pText && *unit != separator) --unit;
    m_pNextPage = *unit == separator ? unit + 1 : m_pText;
    LayoutPage(true);
    return true;
  }
  m_pNextPage = m_pText;
  m_pPageStart = nullptr;
  LayoutPage(true);
  return false;
}

// The state advances before the button is answered, so a press acts on the state this frame has
// just reached.
int32_t CPopupText::UpdateInput(int32_t button, float textY) {
  if (m_pContainer == nullptr) return button;
  CPelagoWorld* world = World();
  C3DVector3 anchor = {0.0f, textY, 0.0f};
  const bool speaker = SpeakerAnchor(m_Label, &anchor);
  m_pContainer->SetPosition(
      {anchor.x + m_TextOffset.x, anchor.y + m_TextOffset.y, anchor.z + m_TextOffset.z});
  m_pContainer->UpdateMatrix();

  const float step = static_cast<float>(m_pWorld->timeFactor);
  switch (m_State) {
    case kPopupAppear:
      m_Progress += kSlideSpeed * step;
      if (m_Progress > 1.0f) {
        m_State = kPopupType;
        m_Progress = 0.0f;
      }
      break;
    case kPopupType:
      // Progress is a credit of units to type. At a time factor of 1 the first frame has 2.0,
      // types one unit and keeps 1.0; each later frame has 3.0 and types two.
      m_Progress += kTypingSpeed * step;
      // The length is compared before each copy, so an empty page ends at once.
      while (m_Progress > 1.0f) {
        if (m_Typed >= m_PageLength) break;
        m_pShown[m_Typed] = m_pPage[m_Typed];
        ++m_Typed;
        m_pContainer->NotifyRoot();
        m_Progress -= 1.0f;
      }
      if (m_Typed >= m_PageLength) {
        m_State = kPopupShown;
        m_Progress = 0.0f;
      }
      break;
    case kPopupVanish:
      m_Progress += kSlideSpeed * step;
      if (m_Progress > 1.0f) {
        // The speaker before has left, so the new one starts to slide in.
        m_State = kPopupAppear;
        m_OutgoingLabel = -1;
        m_Progress = 0.0f;
      }
      break;
    default:
      break;
  }
  if (speaker && BubbleSide(m_Label) != 0 && m_PageLength != 0 && world->m_pBubbleText != nullptr) {
    world->m_pBubbleText->SetPosition(anchor.x, anchor.y);
  }

  switch (button) {
    case kNavPrevious:
      if (world->m_pMenuDialog != nullptr) world->m_pMenuDialog->PlayMenuSound();
      return PreviousPage() ? kNavNone : kNavPrevious;
    case kNavNextEx:
    case kNavNext:
      // An empty page has nothing to complete, so the press goes straight on to the next page.
      // Completing also drops the outgoing speaker, as the press may come during a slide.
      if (m_State != kPopupShown && m_PageLength != 0) {
        ShowWholePage();
        m_pContainer->NotifyRoot();
        m_State = kPopupShown;
        m_OutgoingLabel = -1;
        m_Progress = 0.0f;
        return kNavNone;
      }
      if (m_pNextPage != nullptr) {
        LayoutPage(true);
        return kNavNone;
      }
      // After the last page this makes IsIdle true, which lets ShowNextGameText hand over another
      // text.
      Clear();
      return kNavNext;
    case kNavCloseEx:
    case kNavClose:
      Clear();
      return kNavClose;
    default:
      return button;
  }
}

void CPopupText::Render() {
  if (m_pContainer == nullptr || m_State == kPopupVanish) return;
  CPelagoWorld* world = World();
  CBubbleText* bubble = world != nullptr ? world->m_pBubbleText : nullptr;
  const bool withBubble = bubble != nullptr && BubbleSide(m_Label) != 0 && m_PageLength != 0;
  if (m_State == kPopupAppear) {
    // The bubble fades in with the slide: progress 0.5 gives 127. UpdateInput resets progress once
    // it passes 1, so the value fits the byte.
    if (withBubble) bubble->Render(static_cast<uint8_t>(m_Progress * 255.0f));
    return;
  }
  if (withBubble) bubble->Render(255);
  m_pContainer->Draw(0);
}

// A negative index marks a text that is not from the table and cannot be fetched again, so a
// message replaces it. The index is kept in either case.
bool CPopupText::HotReload() {
  if (m_pText == nullptr) return false;
  const CPelagoWorld* world = World();
  CStringsManager* strings = world != nullptr ? world->m_pStringsManager : nullptr;
  const int32_t index = m_StringIndex;
  if (index >= 0 && strings != nullptr && index < strings->m_count) {
    SetText(index, strings->m_pText + strings->m_pOffsets[index]);
  } else {
    SetText(index, index < 0 ? u"CAN'T HOT RELOAD THIS TEXT !!!" : u"MISSING STRING !!!");
    // The font draws codes; the message is written in characters.
    if (strings != nullptr) strings->SymbolsToText(m_pText);
  }
  return LayoutPage(true);
}
