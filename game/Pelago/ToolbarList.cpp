// The toolbar's list of objects to find: entries that appear, rest, highlight, vanish and flash,
// wait in the queue while the bar has no room, and scroll when a single name is too long.
#include <cmath>

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Pelago/GameData.h"
#include "Pelago/GameString.h"
#include "Pelago/InertiaPosition.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/Toolbar.h"
#include "Strings/StringsManager.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsFormat.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Keeps the names to find as heap-allocated entries whose pointers sit in m_Entries, with
// m_EntryCount raised and lowered by hand beside it. AddEntry and RemoveEntry change counts and
// states; UpdateList then steps the animations, hands out places and works out each shift, and
// RenderList draws from those results, so an update has to run before a new entry can be seen.
// Pointer events and the marquee both move m_Scroll, which matters only for a name wider than
// m_Limit. Walks over m_Entries share the list's single cursor, so a loop must not call anything
// that starts another walk.
constexpr size_t kEntryTextUnits = 512;
constexpr uint32_t kTextCentred = kTextCentreX | kTextCentreY;
constexpr float kMarqueeWaitSpeed = 0.01f;
constexpr float kMarqueeScrollSpeed = 2.0f;
constexpr float kSpringSpeed = 0.1f;
constexpr float kDragScrollShare = 0.75f;
constexpr float kFlashTurns = 25.0f;
constexpr float kFlashAngle = 0.1f;

enum MarqueeState : int32_t { kMarqueeWait, kMarqueeScroll, kMarqueeWaitAtEnd, kMarqueeReturn };

// The list stores bare integers and owns nothing: whoever takes an entry out must also delete it
// and lower m_EntryCount.
ToolbarEntry* EntryOf(uintptr_t value) { return reinterpret_cast<ToolbarEntry*>(value); }

// Mixes the four bytes of a colour separately; share 0 gives from, 1 gives to. A byte going from 0
// to 255 at share 0.5 becomes 127, the fraction being cut off.
uint32_t Blend(uint32_t from, uint32_t to, float share) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float a = static_cast<float>((from >> shift) & 0xFF);
    const float b = static_cast<float>((to >> shift) & 0xFF);
    out |= (static_cast<uint32_t>(static_cast<int32_t>(a + (b - a) * share)) & 0xFF) << shift;
  }
  return out;
}

}  // namespace

// Null when the world is not a CManagedWorld; callers test for that before using fonts or strings.
const CManagedWorld* CToolbar::Managed() const { return dynamic_cast<const CManagedWorld*>(m_pWorld->world); }

// With one object left the result is the name's own string and out stays untouched; otherwise it
// is out itself, so the caller's buffer must live as long as the returned pointer is used.
const char16_t* CToolbar::EntryText(const ToolbarEntry& entry, bool withName, char16_t* out) const {
  const CManagedWorld* managed = Managed();
  const CStringsManager* strings = managed != nullptr ? managed->m_pStringsManager : nullptr;
  const char16_t* name = GameString(strings, entry.key);
  if (entry.count <= 1) return name;
  StringPrintf(out, kEntryTextUnits, u"%d x ", entry.count);
  // Converted before the name is appended, so only the count prefix goes through SymbolsToText.
  if (managed != nullptr && managed->m_fontKind == kFontKindCharset && strings != nullptr) {
    managed->m_pStringsManager->SymbolsToText(out);
  }
  if (withName) StringAppend(out, kEntryTextUnits, name);
  return out;
}

// Stores the size of the text as the current mode shows it, so a change of count or mode calls for
// a new measurement. Without a main font the size is zero and no slide starts.
void CToolbar::MeasureEntry(ToolbarEntry* entry, bool animate) {
  const CManagedWorld* managed = Managed();
  char16_t buffer[kEntryTextUnits];
  const char16_t* text = EntryText(*entry, m_Mode == kToolbarSimpleTexts, buffer);
  const GameTextStyles& styles = GetGameData(m_pWorld)->TextStyles;
  C3DVector3 size = {0.0f, 0.0f, 0.0f};
  if (managed != nullptr && managed->m_pMainFont != nullptr) {
    size = managed->m_pMainFont->MeasureText(text, styles.toolbarWidth, styles.toolbarHeight);
  }
  const float oldWidth = entry->textWidth;
  entry->textWidth = size.x;
  entry->textHeight = size.y;
  if (entry->count > 1 || !animate || !(size.x > 0.0f)) return;
  // The "N x " prefix just went away: the name slides by its width.
  entry->progress = 1.0f;
  // If "2 x Lamp" was 140 wide and "Lamp" is 100, slide is 40: the name starts 40 to the right,
  // where it already stood, and UpdateList draws it left as progress falls to 0. With silhouettes
  // the old text was the prefix alone, so its whole width is used.
  entry->slide = m_Mode == kToolbarSimpleTexts ? oldWidth - size.x : oldWidth;
}

void CToolbar::RemeasureAll() {
  for (uintptr_t v = m_Entries.GetHead(); v != 0; v = m_Entries.GetNext()) MeasureEntry(EntryOf(v), false);
}

ToolbarEntry* CToolbar::FindEntry(int32_t key) {
  for (uintptr_t v = m_Entries.GetHead(); v != 0; v = m_Entries.GetNext()) {
    if (EntryOf(v)->key == key) return EntryOf(v);
  }
  return nullptr;
}

// Walks from the head on each call and moves the shared cursor, so it cannot be used inside
// another walk. A negative index also gives null.
ToolbarEntry* CToolbar::EntryAt(int32_t index) {
  int32_t i = 0;
  for (uintptr_t v = m_Entries.GetHead(); v != 0; v = m_Entries.GetNext(), ++i) {
    if (i == index) return EntryOf(v);
  }
  return nullptr;
}

// A key already listed only gains one more object: its icon box grows to the larger width and
// height, while level and element stay those of the first object. A new entry is not shown until
// UpdateList finds a place for it.
void CToolbar::AddEntry(int32_t key, uint16_t level, uint16_t element, const float iconSize[2], bool appear) {
  ToolbarEntry* entry = FindEntry(key);
  if (entry != nullptr) {
    if (iconSize[0] > entry->iconWidth) entry->iconWidth = iconSize[0];
    if (iconSize[1] > entry->iconHeight) entry->iconHeight = iconSize[1];
    ++entry->count;
    MeasureEntry(entry, false);
    return;
  }
  entry = new ToolbarEntry();
  if (entry == nullptr) return;
  entry->key = key;
  entry->level = level;
  entry->element = element;
  entry->state = appear ? kEntryAppear : kEntryRest;
  MeasureEntry(entry, false);
  entry->iconWidth = iconSize[0];
  entry->iconHeight = iconSize[1];
  if (Failed(m_Entries.AddTail(reinterpret_cast<uintptr_t>(entry)))) {
    delete entry;
    return;
  }
  ++m_EntryCount;
}

// Finds the entry by key alone. While objects of the name remain, only the count and the text
// change; the last one either starts the farewell animation or takes the entry out at once.
bool CToolbar::RemoveEntry(int32_t key, uint16_t, uint16_t, bool animate) {
  // Below 2 only when m_ListShown is zero and at most one entry is left; that last entry is then
  // removed without animation and the list reports done immediately.
  const int32_t animating = m_ListShown != 0 ? 2 : (m_EntryCount < 2 ? m_EntryCount : 2);
  ToolbarEntry* entry = FindEntry(key);
  if (entry == nullptr) {
    ResetScroll();
    return false;
  }
  if (entry->count > 0) {
    --entry->count;
    if (entry->count == 0) {
      if (animate && animating > 1) {
        // Names first blend to the fade colour and UpdateList moves them on to vanishing;
        // silhouettes skip the highlight.
        entry->state = m_Mode == kToolbarImagesAndTexts ? kEntryVanish : kEntryHighlight;
        entry->progress = 1.0f;
        // The last object is found although its entry still animates.
        if (m_EntryCount == 1) return true;
      } else {
        m_Entries.Remove(reinterpret_cast<uintptr_t>(entry));
        delete entry;
        --m_EntryCount;
        return m_EntryCount == 0;
      }
    }
  }
  // Count 2 falling to 1 drops the prefix, and this call starts the slide that closes the gap.
  MeasureEntry(entry, true);
  // Brings a scrolled name back to its start, since its text may just have become shorter.
  m_MarqueeState = kMarqueeReturn;
  m_MarqueeTimer = 0.0f;
  return false;
}

bool CToolbar::IsEntryVisible(int32_t key, uint16_t, uint16_t) {
  const ToolbarEntry* entry = FindEntry(key);
  return entry != nullptr && entry->shown != 0;
}

void CToolbar::FlashEntry(int32_t key, uint16_t, uint16_t) {
  ToolbarEntry* entry = FindEntry(key);
  if (entry == nullptr) return;
  entry->state = kEntryFlash;
  entry->progress = 1.0f;
}

// Counts objects, not names: three of one and one of another give 4. An entry animating out has
// count 0 and adds nothing.
int32_t CToolbar::GetTotalCount() {
  int32_t total = 0;
  for (uintptr_t v = m_Entries.GetHead(); v != 0; v = m_Entries.GetNext()) total += EntryOf(v)->count;
  return total;
}

// With allowLastVanishing a single entry in its vanish phase counts as done; one still
// highlighting does not.
bool CToolbar::IsListDone(bool allowLastVanishing) {
  if (m_EntryCount == 0) return true;
  return allowLastVanishing && m_EntryCount == 1 && EntryOf(m_Entries.GetHead())->state == kEntryVanish;
}

// RemoveCurrent hands back the next value, which keeps the walk going while the list empties. The
// scroll position is left alone.
void CToolbar::Clear() {
  for (uintptr_t v = m_Entries.GetHead(); v != 0; v = m_Entries.RemoveCurrent()) delete EntryOf(v);
  m_EntryCount = 0;
}

void CToolbar::ResetScroll() {
  m_Scroll = 0.0f;
  m_MarqueeTimer = 0.0f;
  m_MarqueeState = kMarqueeWait;
}

float CToolbar::EntryWidth(const ToolbarEntry& entry) const {
  return m_Mode == kToolbarImagesAndTexts ? GetGameData(m_pWorld)->LayoutFactor[2] * entry.iconWidth
                                          : entry.textWidth;
}

// Walks the queue once, keeping two running sums: right is where the next entry would stand at
// rest, shiftSum how far the entries from here on are moved left by animations before them.
// RenderList repeats the same walk and subtracts each stored shift.
void CToolbar::UpdateList() {
  const float dt = static_cast<float>(m_pWorld->timeFactor);
  const float paced = dt * m_SpeedMultiplier;
  m_CountedShown = 0;
  float right = m_SideColumnWidth + m_StartMargin;
  float sum = 0.0f;
  float shiftSum = 0.0f;
  int32_t placed = 0;
  bool headSeen = false;  // an entry before this one stays in the queue
  CFIFOList waiting;
  for (uintptr_t v = m_Entries.GetHead(); v != 0;) {
    ToolbarEntry* entry = EntryOf(v);
    const float width = EntryWidth(*entry);
    // With right at 110, m_Limit 500 and gap 20, a first name 300 wide fits and moves right to
    // 430. A second of 90 would reach 520 and waits; a third of 60 reaches 490 and takes the
    // place.
    if (placed < m_MaximumShown) {
      // A name without room waits behind the others, unless it is the first.
      if (right + width >= m_Limit && headSeen && m_Centred == 0 && Succeeded(waiting.AddTail(v))) {
        v = m_Entries.RemoveCurrent();
        continue;
      }
      entry->shown = 1;
    }
    if (entry->shown != 0) {
      // Taken before this entry's own animation is added, so a vanishing entry stays put while
      // those after it close up.
      entry->shift = shiftSum;
      switch (entry->state) {
        case kEntryAppear:
          entry->progress += paced * m_FadeInSpeed;
          if (entry->progress > 1.0f) {
            entry->state = kEntryRest;
            entry->progress = 1.0f;
          }
          ++m_CountedShown;
          break;
        case kEntryRest: {
          entry->progress -= paced * m_RenderSpeed;
          if (entry->progress < 0.0f) {
            entry->progress = 0.0f;
            entry->slide = 0.0f;
          }
          const float slid = entry->slide * entry->progress;
          entry->shift -= slid;
          // The following entries ride along: their places were worked out with the new, narrower
          // text, and this keeps them from jumping.
          shiftSum -= slid;
          ++m_CountedShown;
          break;
        }
        case kEntryHighlight:
          entry->progress -= paced * m_HighlightSpeed;
          if (entry->progress < 0.0f) {
            entry->state = kEntryVanish;
            entry->progress = 1.0f;
          }
          break;
        case kEntryVanish:
          entry->progress -= paced * m_FadeOutSpeed;
          if (entry->progress < 0.0f) {
            // Only the pointer value is in the list, so the entry can go before its node;
            // RemoveCurrent then yields the next one.
            delete entry;
            --m_EntryCount;
            v = m_Entries.RemoveCurrent();
            continue;
          }
          // Grows to width plus gap, exactly what right loses once the entry is deleted, so the
          // neighbours do not jump at that moment.
          shiftSum += (1.0f - entry->progress) * width + m_Gap;
          break;
        case kEntryFlash:
          // Uses dt without m_SpeedMultiplier, so a flash lasts equally long at any list speed.
          entry->progress -= dt * m_HighlightSpeed;
          if (entry->progress < 0.0f) {
            entry->state = kEntryRest;
            entry->progress = 1.0f;
          }
          ++m_CountedShown;
          break;
        default:
          break;
      }
      right += width + m_Gap;
      sum += width + m_Gap;
      ++placed;
    }
    headSeen = true;
    v = m_Entries.GetNext();
  }
  // Put back only after the walk; appended during it, the waiting names would be visited again in
  // the same pass.
  for (uintptr_t v = waiting.GetHead(); v != 0; v = waiting.RemoveCurrent()) {
    if (Failed(m_Entries.AddTail(v))) {
      // Out of memory: the name is dropped rather than lost track of.
      delete EntryOf(v);
      --m_EntryCount;
    }
  }
  if (m_Centred != 0) {
    // The last gap is not part of the row. With m_Limit 810, margin 10 and two names of 190 with
    // gap 20, sum is 420, the row 400 and the offset 200; subtracting it from shift moves the row
    // right.
    const float offset = ((m_Limit - m_StartMargin) - (sum - m_Gap)) * 0.5f;
    for (uintptr_t v = m_Entries.GetHead(); v != 0; v = m_Entries.GetNext()) {
      if (EntryOf(v)->shown != 0) EntryOf(v)->shift -= offset;
    }
  }
  UpdateScroll();
}

// Only the head's text width decides whether scrolling applies. The spring acts first, then the
// drag object's remaining motion is added, and the marquee runs only while nobody holds the bar.
void CToolbar::UpdateScroll() {
  const uintptr_t head = m_Entries.GetHead();
  if (head == 0) return;
  const float dt = static_cast<float>(m_pWorld->timeFactor);
  const float headWidth = EntryOf(head)->textWidth;
  const float lowest = m_Limit - headWidth;  // negative when the head does not fit
  const bool tooLong = headWidth > m_Limit;
  if (m_ReleaseSpring > 0.0f && m_Dragging == 0 && tooLong) {
    m_ReleaseSpring -= dt * kSpringSpeed;
    if (m_ReleaseSpring < 0.0f) m_ReleaseSpring = 0.0f;
    if (m_Scroll < lowest) {
      // The pull strengthens as the spring runs down from 1. At dt 1 an overshoot of 50 shrinks to
      // 45 with the spring at 0.9, then to 36 at 0.8. Stopping the drag object keeps its momentum
      // from working against this.
      m_Scroll += (lowest - m_Scroll) * (1.0f - m_ReleaseSpring);
      if (m_pDragObject != nullptr) m_pDragObject->Stop();
    } else if (m_Scroll > 0.0f) {
      m_Scroll -= m_Scroll * (1.0f - m_ReleaseSpring);
      if (m_pDragObject != nullptr) m_pDragObject->Stop();
    }
  }
  if (m_pDragObject != nullptr) {
    C3DVector3 step;
    m_pDragObject->Step(&step);
    m_Scroll += kDragScrollShare * step.x;
  }
  if (m_Dragging == 0 && tooLong) StepMarquee(lowest);
}

// Cycles through wait, scroll to the end, wait and return. At 0.01 per time unit each wait lasts
// about 100 units. The caller guarantees a name that is too long, so lowest is negative.
void CToolbar::StepMarquee(float lowest) {
  const float dt = static_cast<float>(m_pWorld->timeFactor);
  switch (m_MarqueeState) {
    case kMarqueeWait:
    case kMarqueeWaitAtEnd:
      m_MarqueeTimer += dt * kMarqueeWaitSpeed;
      if (m_MarqueeTimer > 1.0f) {
        m_MarqueeState = m_MarqueeState == kMarqueeWait ? kMarqueeScroll : kMarqueeReturn;
        m_MarqueeTimer = 0.0f;
      }
      break;
    case kMarqueeScroll:
      m_Scroll -= kMarqueeScrollSpeed * dt;
      if (m_Scroll < lowest) {
        m_Scroll = lowest;
        m_MarqueeState = kMarqueeWaitAtEnd;
        m_MarqueeTimer = 0.0f;
      }
      break;
    case kMarqueeReturn:
      m_MarqueeTimer += dt * kMarqueeWaitSpeed;
      // The shrinking factor is applied to the already reduced scroll, so the return speeds up;
      // ResetScroll sets the exact zero and starts the next wait.
      m_Scroll = (1.0f - m_MarqueeTimer) * m_Scroll;
      if (m_MarqueeTimer > 1.0f) ResetScroll();
      break;
    default:
      break;
  }
}

void CToolbar::RenderList() {
  const CManagedWorld* managed = Managed();
  if (managed == nullptr || m_Mode < 0 || m_Mode >= kToolbarModes) return;
  const CGameData* game = GetGameData(m_pWorld);
  const CPelagoWorld* world = dynamic_cast<const CPelagoWorld*>(m_pWorld->world);
  const float u = game->LayoutFactor[2];
  const GameTextStyles& styles = game->TextStyles;
  const uint32_t textColor = m_ModeRecords[m_Mode].textColor;
  float right = m_SideColumnWidth + m_StartMargin;
  const float textTop = static_cast<float>(m_pWorld->virtualHeight) - styles.toolbarHeight * 0.5f - BarHeight() * 0.5f;
  for (uintptr_t v = m_Entries.GetHead(); v != 0; v = m_Entries.GetNext()) {
    const ToolbarEntry& entry = *EntryOf(v);
    if (entry.shown == 0) continue;
    const bool images = m_Mode == kToolbarImagesAndTexts;
    const float w = images ? u * entry.iconWidth : entry.textWidth;
    const float h = images ? u * entry.textHeight : entry.textHeight;
    uint32_t color = textColor;
    if (entry.state == kEntryHighlight || entry.state == kEntryFlash) {
      // Progress runs from 1 to 0, so the colour starts as the text colour and ends at the fade
      // colour, which the vanish phase then keeps.
      color = Blend(textColor, m_FadeColor, 1.0f - entry.progress);
    } else if (entry.state == kEntryVanish) {
      color = m_FadeColor;
    }
    const bool fullSize = entry.state == kEntryRest || entry.state == kEntryHighlight ||
                          (game->DeveloperMode != 0 && entry.state == kEntryFlash);
    const float factor = fullSize ? 1.0f : entry.progress;
    float cx = right + w / 2.0f - entry.shift;
    const float cy = textTop + h / 2.0f;
    char16_t buffer[kEntryTextUnits];
    if (!images) {
      if (w > m_Limit) {
        const bool loose = m_Dragging != 0 || m_ReleaseSpring > 0.0f;
        // Pointer moves add to m_Scroll unchecked, and this is where it is limited. For a name of
        // 500 and a limit of 400 the range is -100 to 0, widened to -200 to 100 while the bar is
        // held or springing back.
        const float low = -(w - m_Limit) - (loose ? m_Limit / 4.0f : 0.0f);
        const float high = loose ? m_Limit / 4.0f : 0.0f;
        m_Scroll = m_Scroll < low ? low : m_Scroll > high ? high : m_Scroll;
        cx += (w - m_Limit + m_StartMargin) / 2.0f + m_Scroll;
      }
      if (managed->m_pMainFont != nullptr) {
        managed->m_pMainFont->PrintText(EntryText(entry, true, buffer), cx, cy, 0.0f, kTextCentred, color,
                                        styles.toolbarWidth * factor, styles.toolbarHeight * factor, nullptr,
                                        nullptr, 0);
      }
    } else {
      if (entry.count > 1) {
        if (managed->m_pMainFont != nullptr) {
          managed->m_pMainFont->PrintText(EntryText(entry, false, buffer), cx, cy, 0.0f, kTextCentred, color,
                                          styles.toolbarWidth, styles.toolbarHeight, nullptr, nullptr, 0);
        }
        // The prefix was centred where the silhouette would stand. With right 100, w 80 and a
        // prefix 40 wide, it covers 120 to 160; right becomes 160 and the silhouette covers 160 to
        // 240, directly behind it.
        right += (w + entry.textWidth) / 2.0f;
        cx = right + w / 2.0f - entry.shift;
      }
      DrawSilhouette(world, entry, cx, cy, factor);
    }
    right += m_Gap + w;
  }
}

// Draws nothing when the level is not a CScreenLayeredLevelVossik, has no silhouette model, or the
// model has no such group.
void CToolbar::DrawSilhouette(const CPelagoWorld* world, const ToolbarEntry& entry, float cx, float cy,
                              float factor) {
  if (world == nullptr || world->m_ppLevels == nullptr || entry.level >= world->m_LevelCount) return;
  const auto* scene = dynamic_cast<const CScreenLayeredLevelVossik*>(world->m_ppLevels[entry.level]);
  if (scene == nullptr || scene->m_pSilhouetteModel == nullptr) return;
  C3DObject* model = scene->m_pSilhouetteModel;
  if (entry.element >= model->GetGroupCount()) return;
  C3DMath* math = m_pWorld->math;
  C3DMatrix matrix;
  math->MatrixIdentity(&matrix);
  math->TranslateXYZ(&matrix, cx, cy, 0.0f);
  math->Scale(&matrix, GetGameData(m_pWorld)->LayoutFactor[2]);
  if (entry.state == kEntryVanish) math->Scale(&matrix, factor);
  // The sine's argument falls from 25 to 0, about four full swings during one flash.
  if (entry.state == kEntryFlash) math->RotateZ(&matrix, std::sin(entry.progress * kFlashTurns) * kFlashAngle);
  model->SetMatrix(&matrix);
  model->RenderGroup(entry.element);
}

bool CToolbar::InBar(float x, float y) const {
  return x >= m_SideColumnWidth && y >= static_cast<float>(m_pWorld->virtualHeight) - BarHeight();
}

// Looks at x only; callers settle beforehand whether the bar is concerned.
bool CToolbar::OnSwitch(float x) const { return IsParallax() && x > m_SwitchCentre[0] - m_SwitchHalfWidth; }

TResult CToolbar::OnPointerDown(float x, float y) {
  if (!InBar(x, y)) return RESULT_FAILED;
  // Set for a press on the switch too, so the bar keeps the pointer until release even though no
  // drag begins.
  m_Dragging = 1;
  if (!OnSwitch(x) && m_pDragObject != nullptr) m_pDragObject->BeginDrag(x, y);
  return RESULT_OK;
}

TResult CToolbar::OnPointerMove(float x, float y, float deltaX) {
  if (m_Dragging == 0 && !InBar(x, y)) return RESULT_FAILED;
  if (!OnSwitch(x)) {
    if (m_pDragObject != nullptr) m_pDragObject->Drag(x, y);
    m_Scroll += deltaX;
  }
  return RESULT_OK;
}

TResult CToolbar::OnPointerUp(float x, float y) {
  if (m_Dragging == 0 && !InBar(x, y)) return RESULT_FAILED;
  m_Dragging = 0;
  // Press and release must both be on the switch. A drag that merely ends there falls through and
  // releases the list as usual.
  if (OnSwitch(x) && OnSwitch(m_pWorld->pressX)) {
    FlipSwitch();
    // The menu click sound plays here once the menu dialog exists.
    CPelagoWorld* world = dynamic_cast<CPelagoWorld*>(m_pWorld->world);
    if (world != nullptr && world->m_pInertiaPosition != nullptr) world->m_pInertiaPosition->Stop();
    return RESULT_OK;
  }
  m_MarqueeState = kMarqueeWait;
  m_MarqueeTimer = 0.0f;
  if (m_pDragObject != nullptr) m_pDragObject->EndDrag(x, y);
  // Starts the spring that UpdateScroll uses to pull an overshot name back.
  m_ReleaseSpring = 1.0f;
  return RESULT_OK;
}

TResult CToolbar::OnClickBar(float x, float y) {
  // Unlike InBar this includes the side column, over the whole height of the screen.
  const bool onToolbar = x < m_SideColumnWidth || y > static_cast<float>(m_pWorld->virtualHeight) - BarHeight();
  return onToolbar ? RESULT_OK : RESULT_FAILED;
}
