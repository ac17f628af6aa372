#pragma once
// A tooltip panel: a layered screen beside the scene that slides in and out. Key records map a
// (key, second key) pair to one of the panel's elements; the panel classes extend the record
// and allocate the records.
#include "Pelago/ScreenLayeredBase.h"

// Panel states.
constexpr int32_t kPanelOpen = 0;
constexpr int32_t kPanelClosed = 1;
constexpr int32_t kPanelOpening = 2;
constexpr int32_t kPanelClosing = 3;

// The element that stands for none in a key record.
constexpr uint16_t kNoPanelElement = 0xFFFF;

// The head of every panel class's key record.
struct TooltipKeyRecord {
  uint16_t element;
  uint16_t key;
  uint16_t key2;
};

class CScreenLayeredTooltipBase : public CScreenLayeredBase {
 public:
  CScreenLayeredTooltipBase(CWorldData* world, uint16_t index) : CScreenLayeredBase(world, index) {
    m_TypeCode = kScreenTypeTooltip;
  }

  bool IsOpen() const { return m_State == kPanelOpen || m_State == kPanelOpening; }
  // Key record i, or null; the panel classes keep the records.
  virtual TooltipKeyRecord* GetKeyRecord(uint32_t i) {
    (void)i;
    return nullptr;
  }
  // The element of the first key record with an element and this pair; -1 when none.
  virtual int32_t IsKeyHandled(uint16_t key, uint16_t key2);
  // Toggles the pair's element, with a fade or at once, marks it pending and, unless locked or
  // open, starts opening; the element, or -1 when the pair has none.
  virtual int32_t ShowKey(uint16_t key, uint16_t key2, bool fade);

  uint8_t m_Locked = 0;  // a locked panel neither draws nor takes clicks
  uint8_t m_Done = 0;    // set by the panel classes once their task is complete
  int32_t m_State = kPanelClosed;
  uint32_t m_KeyRecordCount = 0;
};
