// The toolbar's list of a search mode: the candidates grouped by name, in the mode's element list
// or the scene's element order, and for a random-subset mode a random few of them in random slots.
#include "Pelago/GameData.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Pelago/Toolbar.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

struct ListEntry {
  uint32_t key;
  uint32_t count;
  uint32_t element;  // the first of its name
  uint32_t slot;
  bool kept;
};

// The entries of the candidates, grouped by name in the order given; the entry count.
class ListEntries {
 public:
  explicit ListEntries(uint32_t capacity)
      : m_pEntries(capacity != 0 ? static_cast<ListEntry*>(MemoryAlloc(uint64_t{capacity} * sizeof(ListEntry), __FILE__, __LINE__))
                                 : nullptr) {}
  ~ListEntries() { MemoryFree(m_pEntries, __FILE__, __LINE__); }
  ListEntries(const ListEntries&) = delete;
  ListEntries& operator=(const ListEntries&) = delete;

  bool IsMade() const { return m_pEntries != nullptr; }
  void Add(uint32_t key, uint32_t element) {
    for (uint32_t i = 0; i < m_Count; ++i) {
      if (m_pEntries[i].key == key) {
        ++m_pEntries[i].count;
        return;
      }
    }
    m_pEntries[m_Count++] = ListEntry{key, 1, element, 0, true};
  }
  uint32_t Count() const { return m_Count; }
  ListEntry& operator[](uint32_t i) { return m_pEntries[i]; }

 private:
  ListEntry* m_pEntries;
  uint32_t m_Count = 0;
};

uint32_t Draw(CWorldData* world, uint32_t n) {
  return static_cast<uint32_t>((uint64_t{NextRandom(&world->random)} * n) >> 32);
}

bool SlotTaken(ListEntries& entries, uint32_t placed, uint32_t slot) {
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    if (entries[i].kept && i < placed && entries[i].slot == slot) return true;
  }
  return false;
}

// Keeps limit of the entries at random and gives each kept one a slot among limit: a drawn slot
// that is taken gives way to the lowest free one below it, or else from it up. Only the taken
// slots are kept, so a large limit costs nothing.
void PickSubset(CWorldData* world, ListEntries& entries, uint32_t limit) {
  uint32_t kept = entries.Count();
  while (kept > limit) {
    ListEntry& entry = entries[Draw(world, entries.Count())];
    if (!entry.kept) continue;
    entry.kept = false;
    --kept;
  }
  for (uint32_t i = 0; i < entries.Count(); ++i) {
    if (!entries[i].kept) continue;
    const uint32_t drawn = Draw(world, limit);
    uint32_t slot = drawn;
    if (SlotTaken(entries, i, drawn)) {
      slot = 0;
      while (slot < drawn && SlotTaken(entries, i, slot)) ++slot;
      if (slot == drawn) {
        while (SlotTaken(entries, i, slot)) ++slot;
      }
    }
    entries[i].slot = slot;
  }
}

}  // namespace

TResult CScreenLayeredLevelVossik::FillList(VossikStage* stage, int32_t state) {
  CPelagoWorld* world = PelagoWorld();
  ModeRecord& mode = stage->modes[state];
  ListEntries entries(m_ElementCount);
  if (m_ElementCount == 0 || !entries.IsMade()) return RESULT_FAILED;
  if (mode.elementCount != 0) {
    for (uint16_t i = 0; i < mode.elementCount; ++i) {
      const uint32_t e = mode.elements[i];
      if (IsCandidate(e)) entries.Add(m_pElements[e].itemId, e);
    }
    if (entries.Count() == 0) return RESULT_FAILED;
    if (world != nullptr && world->m_pToolbar != nullptr && Succeeded(world->m_pToolbar->SetMode(1))) {
      world->ResetCamera();
    }
  } else {
    for (uint32_t i = 0; i < m_ElementCount; ++i) {
      const uint32_t e = m_pElementOrder != nullptr ? m_pElementOrder[i] : i;
      if (e < m_ElementCount && m_pElements[e].key == static_cast<uint32_t>(state) && IsCandidate(e) &&
          LinkFlag(*stage, e) == 0) {
        entries.Add(m_pElements[e].itemId, e);
      }
    }
    if (entries.Count() == 0) return RESULT_FAILED;
  }
  const CGameData* game = GetGameData(m_pWorld);
  const bool subset = mode.randomSubset != 0;
  if (subset) PickSubset(m_pWorld, entries, game != nullptr && game->DeveloperMode != 0 ? entries.Count() : stage->pickCount);
  CToolbar* toolbar = world != nullptr ? world->m_pToolbar : nullptr;
  if (toolbar == nullptr) return RESULT_OK;
  const bool show = stage->hidesObjectList == 0;
  uint32_t listed = 0;
  auto add = [&](const ListEntry& entry) {
    ++listed;
    const float none[2] = {0.0f, 0.0f};
    const float* size = m_pListRecords != nullptr ? &m_pListRecords[entry.element].width : none;
    for (uint32_t n = 0; n < entry.count; ++n) {
      toolbar->AddEntry(static_cast<int32_t>(entry.key), m_Index, static_cast<uint16_t>(entry.element), size, show);
    }
  };
  if (subset) {
    // The kept entries in slot order.
    for (uint32_t last = 0, done = 0;; ++done) {
      int32_t next = -1;
      for (uint32_t i = 0; i < entries.Count(); ++i) {
        if (!entries[i].kept || (done != 0 && entries[i].slot <= last)) continue;
        if (next < 0 || entries[i].slot < entries[static_cast<uint32_t>(next)].slot) next = static_cast<int32_t>(i);
      }
      if (next < 0) break;
      last = entries[static_cast<uint32_t>(next)].slot;
      add(entries[static_cast<uint32_t>(next)]);
    }
  } else {
    for (uint32_t i = 0; i < entries.Count(); ++i) add(entries[i]);
  }
  toolbar->ResetScroll();
  toolbar->m_Centred = listed == 1 || stage->shownMaximum == 1 ? 1 : 0;
  toolbar->m_ListShown = show ? 1 : 0;
  return RESULT_OK;
}
