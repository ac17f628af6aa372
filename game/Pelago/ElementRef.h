#pragma once
// Element references of the action lists: 16 bits, bit 15 set for an element of a tooltip panel
// (clear: of a level), bits 8-14 the panel's or the level's index, bits 0-7 the element.
#include <cstdint>

class CPelagoWorld;
class CScreenLayeredBase;

constexpr uint16_t kElementRefPanelBit = 0x8000;

struct ElementTarget {
  CScreenLayeredBase* screen;
  uint32_t element;
  bool panel;
};

// The screen and element the reference names; false, with *out untouched, when the level or
// panel is not one of the world's (or not made) or the element is not one of its elements.
bool DecodeElementRef(const CPelagoWorld& world, uint16_t ref, ElementTarget* out);
