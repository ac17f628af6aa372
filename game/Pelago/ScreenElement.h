#pragma once
// The records of a layered screen: its elements (element i is draw group i of the screen's model
// and of its collision mesh), and the per-element entries of a stage.
#include <cstddef>
#include <cstdint>

#include "Tarnel3D/3DTypes.h"

// Element flags.
constexpr uint32_t kElementVisible = 0x1;
constexpr uint32_t kElementActive = 0x2;
constexpr uint32_t kElementPendingToggle = 0x4;
constexpr uint32_t kElementFadingIn = 0x8;
constexpr uint32_t kElementFadingOut = 0x10;
constexpr uint32_t kElementNegative = 0x20;
constexpr uint32_t kElementInterface = 0x40;

// Element keys with a fixed meaning.
constexpr uint32_t kElementKeyLeaveStage = 1;  // a pending toggle applied at once when a stage is left
constexpr uint32_t kElementKeyTab = 4;         // the tab of a tooltip panel
constexpr uint32_t kElementKeyLink = 6;        // a link to another level
constexpr uint32_t kElementKeyAny = 8;         // started by every key

// The seven animation slots of an element: the engine's modifier kinds.
constexpr uint32_t kAnimationScale = 0;
constexpr uint32_t kAnimationPosition = 1;
constexpr uint32_t kAnimationRotation = 2;
constexpr uint32_t kAnimationDirectAlpha = 3;
constexpr uint32_t kAnimationDirectColor = 4;
constexpr uint32_t kAnimationVertexPosition = 5;
constexpr uint32_t kAnimationVertexTexture = 6;

// Bytes of one element in a description file.
constexpr size_t kElementRecordBytes = 71;

struct ScreenElement {
  uint8_t spare0;
  uint32_t key;     // the element's group key; the hidden-object scene's element kind
  uint32_t itemId;  // its object in the list of objects to find
  uint32_t flags;
  float fade;  // 0..1 while fading; not in the description
  C3DVector3 position;
  C3DVector3 hitOffset;
  uint8_t coverFlag1;
  float hintRadius;
  uint16_t panel;  // 0 none, n: tooltip panel n - 1 takes the element when found
  C3DVector2 parallax;  // factors of the camera's parallax offset
  uint8_t coverFlag2;
  uint8_t spare65;
  uint8_t silhouette;
  float bounds[4];  // left, top, right, bottom in design units
};

// One element's entry in a stage; the level that reads a stage gives the values their meaning.
struct ElementEntry {
  uint8_t entryFlag;
  uint32_t* values;  // count values, owned by the screen that read them
  uint16_t count;
};

// The head of every stage record: the stage's entries, one per element, or null when the
// description gave none. The screen owns the entries; the record only points at them.
struct LayeredStage {
  ElementEntry* entries;
};
