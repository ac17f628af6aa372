// The layout of a dialog kind: measuring the items, sizing the frames and building the panel.
#include <algorithm>
#include <cfloat>

#include "ManagedWorld/ManagedWorld.h"
#include "Menus/DialogFrame.h"
#include "Menus/MenuSlider.h"
#include "Menus/MenusManager.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DContainerText.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsString.h"

namespace {

// Room for a wrapped text: wrapping adds at most one line feed per unit.
constexpr uint32_t kWrappedUnits = 2 * kMenuTextUnits;
// Given to containers that are not meant to be found by an id: the panel's root and inner
// container, shadows and text.
constexpr uint32_t kNoId = static_cast<uint32_t>(-1);
constexpr uint32_t kSideButtons[] = {kMenuButtonOuterLeft, kMenuButtonOuterRight, kMenuButtonInnerLeft,
                                     kMenuButtonInnerRight};
// The outer side buttons stand this fraction of the design width beyond the frame's edge.
constexpr float kOuterButtonDistance = 0.0488f;
// Horizontal distance between column centres, in frame half widths.
constexpr float kTwoColumnSpread = 1.075f;
// Three columns stand at -2.5, 0 and 2.5 half widths, so with half width 100 the frames' edges are
// 50 apart.
constexpr float kThreeColumnSpread = 2.5f;
// The slider adds this many notch half widths to the body and moves its text left by this many.
constexpr float kSliderWidthNotches = 47.0f;
constexpr float kSliderTextShift = -22.0f;
// The text containers' format word: centred both ways.
constexpr uint16_t kItemTextFormat = 3;

void Colour(C3DContainer* container, uint32_t color) { container->SetColor(color, 1, kMenuWhite); }

bool IsInner(uint32_t flag) { return flag == kMenuButtonInnerLeft || flag == kMenuButtonInnerRight; }

}  // namespace

// Takes over child whatever happens: it ends up under parent, or it is deleted here when parent is
// null or refuses it. A null result therefore leaves the caller nothing to free, and a failed
// creation can be passed straight in.
C3DContainer* CMenusManager::Attach(C3DContainer* parent, C3DContainer* child) {
  if (child == nullptr) return nullptr;
  if (parent != nullptr && Succeeded(parent->AddChild(child, 1))) return child;
  Renderer()->DeleteContainer(child);
  return nullptr;
}

// The cast holds because the container comes from CreateContainerObject in the same call. The
// object is only pointed at, so one frame or button object serves many containers.
C3DContainer* CMenusManager::AttachObject(C3DContainer* parent, uint32_t id, C3DObject* object) {
  C3DContainer* container = Attach(parent, Renderer()->CreateContainerObject(id, 0));
  if (container != nullptr) static_cast<C3DContainerObject*>(container)->SetObject(object);
  return container;
}

// MeasureItems and AddItemText both pass through here, so the size measured belongs to the same
// line breaks as the text shown. Bars become line feeds before wrapping, so the wrapper already
// sees the breaks written in the text.
void CMenusManager::PrepareItemText(const MenuItem* item, const char16_t* text, char16_t* out, uint32_t capacity) {
  char16_t lines[kMenuTextUnits];
  StringCopy(lines, kMenuTextUnits, text);
  BarsToLineFeeds(lines);
  if (item->type == kMenuItemWrapped) {
    WrapMenuText(lines, out, capacity, GetItemMaxWidth(item), false);
  } else {
    StringCopy(out, capacity, lines);
  }
}

// Finds the largest header and body sizes over the whole list, since items of one sort share one
// frame. The maxima start at FLT_MIN, the smallest normal positive float, so an empty list or
// empty texts still give widths and heights just above zero.
CMenusManager::MenuMeasure CMenusManager::MeasureItems(const MenuItem* items, uint32_t count) {
  MenuMeasure measure = {FLT_MIN, FLT_MIN, FLT_MIN, FLT_MIN, FLT_MIN, false, false};
  const float fh = ManagedWorld()->m_menuTextStyle.height;
  for (uint32_t i = 0; i < count; ++i) {
    const MenuItem* item = &items[i];
    char16_t text[kMenuTextUnits] = {};
    GetItemText(item, text, kMenuTextUnits, 1);
    text[kMenuTextUnits - 1] = 0;
    char16_t shown[kWrappedUnits];
    PrepareItemText(item, text, shown, kWrappedUnits);
    C3DVector3 size = MeasureMenuText(shown);
    // A wrapped item keeps room for its full line count even when its present text is shorter:
    // with a line count of 3 it is at least three text heights tall.
    if (item->type == kMenuItemWrapped) size.y = std::max(size.y, GetItemLineCount(item) * fh);
    if (item->type == kMenuItemSlider) {
      // Kept apart from bodyWidth, which also takes this text in below, because AddSlider places
      // the notches from the widest slider text alone. That lines up the notches of all sliders in
      // the menu.
      measure.sliderTextWidth = std::max(measure.sliderTextWidth, size.x);
      measure.slider = true;
    }
    if (item->type == kMenuItemWide) measure.wide = true;
    if (item->type == kMenuItemHeader) {
      measure.headerWidth = std::max(measure.headerWidth, size.x);
      measure.headerHeight = std::max(measure.headerHeight, size.y);
    } else {
      measure.bodyWidth = std::max(measure.bodyWidth, size.x);
      measure.bodyHeight = std::max(measure.bodyHeight, size.y);
    }
  }
  // Done once after the loop, so several sliders add the notch room only once. The height is
  // replaced here, not raised: a menu with a slider gets body rows of one text height or three
  // notch half heights, whichever is more.
  if (measure.slider) {
    measure.bodyWidth += kSliderWidthNotches * m_notchHalfWidth;
    measure.bodyHeight = std::max(fh, 3.0f * m_notchHalfHeight);
  }
  return measure;
}

// Keeps the outer panel from one layout to the next and empties it, then hangs a new inner
// container in it for the items. Layout moves only the inner one, so whatever is attached to the
// outer panel directly keeps its own place. Null means one of the two could not be made.
C3DContainer* CMenusManager::ResetPanel() {
  C3DEngine* renderer = Renderer();
  if (m_pPanel == nullptr) {
    m_pPanel = renderer->CreateContainer(kNoId, 0);
  } else {
    renderer->ClearContainer(m_pPanel);
  }
  if (m_pPanel == nullptr) return nullptr;
  return Attach(m_pPanel, renderer->CreateContainer(kNoId, 0));
}

void CMenusManager::AddItemText(const MenuItem* item, C3DContainer* panel) {
  CManagedWorld* world = ManagedWorld();
  auto* text = static_cast<C3DContainerText*>(Attach(panel, Renderer()->CreateContainerText(kNoId, 0)));
  if (text == nullptr) return;
  text->SetDrawCallback(m_pTextCallback);
  text->SetUserData(world);
  text->SetSize(world->m_menuTextStyle.width, world->m_menuTextStyle.height);
  text->SetFormat(kItemTextFormat);
  char16_t source[kMenuTextUnits] = {};
  // Success here marks the item as the text entry, not merely that a text was found; other items
  // fall through to the plain text path below.
  const bool entry = Succeeded(GetItemText(item, source, kMenuTextUnits, 0));
  source[kMenuTextUnits - 1] = 0;
  if (entry) {
    // The buffer and the target are both set before ShowTextEntry, which is given neither of them
    // as an argument.
    StringCopy(m_textEntry, kMenuTextUnits, source);
    m_pTextEntryTarget = text;
  }
  if (item->type == kMenuItemWrapped && m_pTextEntryTarget != nullptr) {
    m_pTextEntryTarget->SetSecondWord(GetItemMaxWidth(item));
  }
  if (entry) {
    ShowTextEntry(false);
  } else {
    char16_t shown[kWrappedUnits];
    PrepareItemText(item, source, shown, kWrappedUnits);
    text->SetTextCopy(shown);
  }
  // Moves the text left to free the right part of the frame, where AddSlider puts the notches.
  if (item->type == kMenuItemSlider) text->SetPosition({kSliderTextShift * m_notchHalfWidth, 0.0f, 0.0f});
}

// Adds a row of notches to the right of the slider's text and lights them by the item's value.
// Each place depends only on j and the common text width, so a notch that cannot be created leaves
// a gap and does not shift the others.
void CMenusManager::AddSlider(const MenuItem* item, C3DContainer* panel, uint32_t containerId, float sliderTextWidth) {
  const float value = GetSliderValue(item);
  const float nw = m_notchHalfWidth;
  const float nh = m_notchHalfHeight;
  for (int32_t j = 0; j < kMenuSliderNotches; ++j) {
    C3DContainer* notch = AttachObject(panel, SliderNotchId(containerId, j), m_pNotchObject);
    if (notch == nullptr) continue;
    static_cast<C3DContainerObject*>(notch)->SetGroup(0);
    // Notches grow from left to right and share one bottom edge at 0.85 x nh.
    const float t = static_cast<float>(j) * (1.0f / 11.0f) * 0.75f + 0.25f;
    notch->Identity();
    // Centres are 4 nw apart. With t running from 0.25 at j = 0 to 1 at j = 11, the centre goes
    // from 0.6 nh to -0.15 nh, and centre plus t x nh stays 0.85 nh.
    notch->SetPosition({sliderTextWidth / 2.0f - 16.0f * nw + 4.0f * static_cast<float>(j) * nw, (0.85f - t) * nh,
                        0.0f});
    notch->ScaleXYZ(1.0f, t, 1.0f);
    Colour(notch, SliderNotchLit(j, value) ? kMenuWhite : kMenuGrey);
  }
}

// Builds one item as a panel that draws the frame and carries shadows, text, slider notches and
// side buttons as children. The panel is left at the middle of the design width; Layout then moves
// it to its row and column. The frame must already be laid out, because its size gives the extents
// and button places.
C3DContainer* CMenusManager::AddItem(const MenuItem* item, C3DContainer* inner, const CDialogFrame* frame,
                                     float sliderTextWidth) {
  // The container only draws the frame, it never changes it.
  auto* frameObject = const_cast<CDialogFrame*>(frame);
  const float W = static_cast<float>(m_pWorld->virtualWidth);
  const float hw = frame->GetWidth() / 2.0f;
  const float hh = frame->GetHeight() / 2.0f;
  const float r = W * kOuterButtonDistance + hw;
  const float inset = m_innerInset * m_frameBorder;
  // An m_innerHeight of 1 puts the inner buttons at the frame's middle, 0 at -hh and 2 at +hh.
  const float e = (m_innerHeight - 1.0f) * hh;
  // Gives a button's place relative to the panel's centre, for the button and its shadow alike.
  // The default case is the inner right button, the one flag of kSideButtons left over.
  const auto anchor = [&](uint32_t flag) -> C3DVector3 {
    switch (flag) {
      case kMenuButtonOuterLeft: return {-r, 0.0f, 0.0f};
      case kMenuButtonOuterRight: return {r, 0.0f, 0.0f};
      case kMenuButtonInnerLeft: return {inset - hw, e, 0.0f};
      default: return {hw - inset, e, 0.0f};
    }
  };
  // This id also forms the button ids by or-ing in the side flag, so buttons can be told from
  // their panel only while item ids leave those flag bits clear.
  const uint32_t containerId = static_cast<uint32_t>(item->containerId == -1 ? item->id : item->containerId);
  const bool disabled = item->state == kMenuItemDisabled;

  C3DContainer* panel = AttachObject(inner, containerId, frameObject);
  if (panel == nullptr) return nullptr;
  // A disabled item gets no extents, and the same test below keeps them from its buttons.
  if (!disabled) {
    const ContainerExtents box = {hw, hh, hw, hh};
    panel->SetExtents(&box);
  }
  panel->SetPosition({W / 2.0f, 0.0f, 0.0f});

  if (item->shadowKind != 0) {
    C3DVector3 offset = {0.0f, 0.0f, 0.0f};
    GetShadowOffset(&offset, item->shadowKind);
    if (C3DContainer* shadow = AttachObject(panel, kNoId, frameObject)) {
      shadow->SetPosition(offset);
      Colour(shadow, kMenuShadow);
    }
    // Shadows repeat each button at its anchor plus the shadow offset, but carry no id and get no
    // extents.
    for (uint32_t flag : kSideButtons) {
      if ((item->flags & flag) == 0) continue;
      C3DContainer* shadow = AttachObject(panel, kNoId, m_pButtonObject);
      if (shadow == nullptr) continue;
      const C3DVector3 at = anchor(flag);
      shadow->SetPosition({at.x + offset.x, at.y + offset.y, at.z + offset.z});
      Colour(shadow, kMenuShadow);
      SetupItemButton(flag, item, shadow);
    }
  }

  AddItemText(item, panel);
  if (item->type == kMenuItemSlider) AddSlider(item, panel, containerId, sliderTextWidth);

  for (uint32_t flag : kSideButtons) {
    if ((item->flags & flag) == 0) continue;
    C3DContainer* button = AttachObject(panel, containerId | flag, m_pButtonObject);
    if (button == nullptr) continue;
    button->SetPosition(anchor(flag));
    SetupItemButton(flag, item, button);
    // Each side flag is used at three bit positions: as it stands the button exists, shifted by
    // kMenuButtonHitShift it gets extents, and shifted by kMenuButtonGreyShift it is drawn grey.
    if (!disabled && (item->flags & (flag << kMenuButtonHitShift)) != 0) {
      const float hit = IsInner(flag) ? 2.0f * m_innerButtonHitSize : m_outerButtonHitSize;
      const ContainerExtents box = {hit, hit, hit, hit};
      button->SetExtents(&box);
    }
    if ((item->flags & (flag << kMenuButtonGreyShift)) != 0) Colour(button, kMenuGrey);
  }

  if (item->state == kMenuItemGreyed) Colour(panel, kMenuGrey);
  if (disabled) Colour(panel, kMenuDisabled);
  return panel;
}

// Rebuilds the whole panel for a dialog kind. The order matters: items are measured, the two
// frames are sized from the result, and only then are the panels made and stacked from the frames'
// sizes.
void CMenusManager::Layout(int32_t kind) {
  m_dialogKind = kind;
  m_hoveredItem = -1;
  // ResetPanel clears the containers this may point into, so it is dropped first; AddItemText sets
  // it again if the new list has a text entry.
  m_pTextEntryTarget = nullptr;
  if (m_pHeaderFrame == nullptr || m_pBodyFrame == nullptr || Renderer() == nullptr) return;

  uint32_t count = 0;
  const MenuItem* items = BuildItems(&count);
  // Without items the panel is still reset and still gets its navigation buttons.
  if (items == nullptr) count = 0;
  const CManagedWorld* world = ManagedWorld();
  const float H = static_cast<float>(m_pWorld->virtualHeight);
  const float pw = world->m_menuTextStyle.width * m_widthMargin;
  const float ph = world->m_menuTextStyle.height * m_heightMargin;

  const MenuMeasure measure = MeasureItems(items, count);
  DialogFrameRect rect;
  // A wide item makes header and body frames equally wide. With a body of 300 and a header of 420,
  // both become 420 plus the margin; without one they stay 300 and 420 plus the margin.
  const float bodyWidth = measure.wide ? std::max(measure.bodyWidth, measure.headerWidth) : measure.bodyWidth;
  const float headerWidth = measure.wide ? bodyWidth : measure.headerWidth;
  m_pBodyFrame->Layout(&rect, bodyWidth + pw, measure.bodyHeight + ph / 2.0f, m_frameBorder, kMenuWhite, 0);
  m_pHeaderFrame->Layout(&rect, headerWidth + pw, ph, m_frameBorder, kMenuWhite, 0);

  C3DContainer* inner = ResetPanel();
  float y = 0.0f;
  float previousHeight = 0.0f;
  int32_t column = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const MenuItem* item = &items[i];
    const CDialogFrame* frame = item->type == kMenuItemHeader ? m_pHeaderFrame : m_pBodyFrame;
    const float hw = frame->GetWidth() / 2.0f;
    // An item whose panel fails still takes up its row or column below, so the others stay where
    // they belong.
    C3DContainer* panel = inner != nullptr ? AddItem(item, inner, frame, measure.sliderTextWidth) : nullptr;
    float x = 0.0f;
    // With a half width of 100 the two centres lie at -107.5 and 107.5, leaving 15 between the
    // frames.
    if (item->columns == 2) {
      x = (column != 0 ? 1.0f : -1.0f) * hw * kTwoColumnSpread;
    } else if (item->columns == 3) {
      x = static_cast<float>(column - 1) * hw * kThreeColumnSpread;
    } else {
      column = 0;
    }
    // Only the first item of a row moves y on, by the spacing plus half of each neighbouring
    // frame. With a spacing of 12 and frames 60 and 40 high, that is 12 + 50 = 62 from centre to
    // centre.
    if (i != 0 && column == 0) y += H * m_rowSpacing + (frame->GetHeight() + previousHeight) / 2.0f;
    // The item's own vertical offset is left out of y, so it shifts this item without moving the
    // rows after it.
    if (panel != nullptr) panel->Move({x, y + item->verticalOffset, 0.0f});
    previousHeight = frame->GetHeight();
    // The test also guards the remainder against a zero divisor. A change in the column count
    // closes an unfinished row: a lone two-column item followed by a three-column one sets column
    // back to 0, so the next item starts a new row.
    if (item->columns != 0) {
      column = (column + 1) % item->columns;
      if (i + 1 < count && items[i + 1].columns != item->columns) column = 0;
    }
  }
  // y is now the distance from the first row's centre to the last one's, and half of it centres
  // the block on the anchor. With the anchor at 300 and y = 200, the rows run from 200 to 400.
  if (inner != nullptr) inner->SetPosition({0.0f, H * GetVerticalAnchor() - y / 2.0f, 0.0f});
  if (m_pPanel != nullptr) {
    // Attached to the outer panel, so the centring shift above does not move them. The matrices
    // are updated last, once everything has its place.
    AddNavButtons(m_pPanel);
    m_pPanel->UpdateMatrix();
  }
}
