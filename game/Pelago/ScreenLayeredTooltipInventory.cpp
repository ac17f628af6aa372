/*
 * Lets the player use a selected item on the panel's targets, and does the bookkeeping that
 * follows. An item key packs its level in the high 16 bits and its element in the low 16, and each
 * key record lists the keys it accepts. SelectItem stores the key, and OnClick looks for a hit
 * target whose record accepts it. A match goes to UseItem, which counts uses down in every
 * inventory panel and then runs the pending combinations whose records are all used up; a target
 * that does not match answers through RejectItem.
 */
#include "Pelago/ScreenLayeredTooltipInventory.h"

#include "Pelago/GameData.h"
#include "Pelago/GameSound.h"
#include "Pelago/Hint.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Pelago/ScreenLayeredLevelVossik.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Bytes of a key record's fields after its accepted keys.
constexpr size_t kRecordTailBytes = 18;
// The least a combination takes: count, text, five empty lists, sound.
constexpr uint64_t kCombinationMinimumBytes = 13;
// Colours of the developer overlay in RenderPanel, where kAcceptingColor is drawn last, on top of
// the others.
constexpr uint32_t kTargetColor = 0xFFC8C800;
constexpr uint32_t kTabColor = 0xFFFFFFFF;
constexpr uint32_t kOtherColor = 0xFF808080;
constexpr uint32_t kAcceptingColor = 0xFF00FF00;

bool ReadBytes(CUtilsStream* stream, uint8_t* bytes, size_t count) { return stream->Read(bytes, 1, count); }

}  // namespace

CScreenLayeredTooltipInventory::CScreenLayeredTooltipInventory(CWorldData* world, uint16_t index)
    : CScreenLayeredTooltipBase(world, index) {
  m_TypeCode = kScreenTypeTooltipInventory;
}

// The records' accepted lists have to go here: the base destructor knows only the block, not what
// its records point at.
CScreenLayeredTooltipInventory::~CScreenLayeredTooltipInventory() { FreeRecordsAndCombinations(); }

TResult CScreenLayeredTooltipInventory::Release() {
  FreeRecordsAndCombinations();
  return CScreenLayeredTooltipBase::Release();
}

void CScreenLayeredTooltipInventory::FreeRecordsAndCombinations() {
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    // Runs before FreeKeyRecords, which clears the block and the count that Record depends on. A
    // record that was never filled holds a null list, because the block is allocated zeroed.
    if (InventoryKeyRecord* record = Record(i)) MemoryFree(record->accepted, __FILE__, __LINE__);
  }
  FreeKeyRecords();
  for (uint32_t i = 0; i < m_CombinationCount; ++i) {
    MemoryFree(m_pCombinations[i].records, __FILE__, __LINE__);
    delete m_pCombinations[i].actions;
  }
  MemoryFree(m_pCombinations, __FILE__, __LINE__);
  m_pCombinations = nullptr;
  m_CombinationCount = 0;
}

TResult CScreenLayeredTooltipInventory::AllocateStages(uint32_t count) { return AllocatePanelStages<TooltipStage>(count); }

LayeredStage* CScreenLayeredTooltipInventory::GetStage(uint32_t i) { return PanelStageRecord<TooltipStage>(i); }

TResult CScreenLayeredTooltipInventory::AllocateKeyRecords(uint32_t count) {
  // Clears the old contents and with them m_KeyRecordCount. This method does not set the new
  // count, so the caller has to do it after success; until then Record answers null.
  FreeRecordsAndCombinations();
  if (count == 0) return RESULT_OK;
  m_pKeyRecords = MemoryCalloc(count, sizeof(InventoryKeyRecord), __FILE__, __LINE__);
  return m_pKeyRecords != nullptr ? RESULT_OK : RESULT_FAILED;
}

InventoryKeyRecord* CScreenLayeredTooltipInventory::Record(uint32_t i) {
  if (m_pKeyRecords == nullptr || i >= m_KeyRecordCount) return nullptr;
  return &static_cast<InventoryKeyRecord*>(m_pKeyRecords)[i];
}

TooltipKeyRecord* CScreenLayeredTooltipInventory::GetKeyRecord(uint32_t i) {
  InventoryKeyRecord* record = Record(i);
  return record != nullptr ? &record->head : nullptr;
}

TResult CScreenLayeredTooltipInventory::ReadReleaseData(CUtilsStream* stream) {
  // Starts from an empty panel so a second read does not leak the first. If the inventory part
  // fails halfway, everything read so far is dropped, so no half-filled record or combination
  // remains.
  FreeRecordsAndCombinations();
  if (Failed(CScreenLayeredTooltipBase::ReadReleaseData(stream))) return RESULT_FAILED;
  if (Failed(ReadInventoryPart(stream))) {
    FreeRecordsAndCombinations();
    return RESULT_FAILED;
  }
  return RESULT_OK;
}

// Reads, for each record the base has already read, a 16-bit count, that many 32-bit keys and a
// fixed tail. A record accepting 3 keys takes 2 + 12 + 18 = 32 bytes. The base part must come
// first, since it supplies m_KeyRecordCount.
TResult CScreenLayeredTooltipInventory::ReadInventoryPart(CUtilsStream* stream) {
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    InventoryKeyRecord* record = Record(i);
    uint8_t count[2];
    if (!ReadBytes(stream, count, sizeof count)) return RESULT_FAILED;
    const uint16_t accepted = ReadLE16(count);
    // The count comes from the stream, so it is checked before it sets the size of an allocation.
    if (!CheckRecordCount(stream, accepted, 4, UINT16_MAX)) return RESULT_FAILED;
    if (accepted != 0) {
      record->accepted = static_cast<uint32_t*>(MemoryAlloc(uint64_t{accepted} * 4, __FILE__, __LINE__));
      if (record->accepted == nullptr) return RESULT_FAILED;
      record->acceptedCount = accepted;
    }
    for (uint16_t k = 0; k < accepted; ++k) {
      uint8_t key[4];
      if (!ReadBytes(stream, key, sizeof key)) return RESULT_FAILED;
      record->accepted[k] = ReadLE32(key);
    }
    uint8_t tail[kRecordTailBytes];
    if (!ReadBytes(stream, tail, sizeof tail)) return RESULT_FAILED;
    // The tail's fields are packed without padding at offsets 0, 2, 6, 8, 12 and 14, which is why
    // they are decoded one by one instead of copied into the struct.
    record->usesLeft = ReadLE16(tail);
    record->useText = static_cast<int32_t>(ReadLE32(tail + 2));
    record->useSound = ReadLE16(tail + 6);
    record->wrongText = static_cast<int32_t>(ReadLE32(tail + 8));
    record->wrongSound = ReadLE16(tail + 12);
    record->lastUseText = static_cast<int32_t>(ReadLE32(tail + 14));
  }
  return ReadCombinations(stream);
}

TResult CScreenLayeredTooltipInventory::ReadCombinations(CUtilsStream* stream) {
  uint8_t countBytes[4];
  if (!ReadBytes(stream, countBytes, sizeof countBytes)) return RESULT_FAILED;
  const uint32_t count = ReadLE32(countBytes);
  if (!CheckRecordCount(stream, count, kCombinationMinimumBytes, UINT32_MAX)) return RESULT_FAILED;
  if (count == 0) return RESULT_OK;
  m_pCombinations =
      static_cast<InventoryCombination*>(MemoryCalloc(count, sizeof(InventoryCombination), __FILE__, __LINE__));
  if (m_pCombinations == nullptr) return RESULT_FAILED;
  // Set before the combinations are filled, so a failure in the loop still lets
  // FreeRecordsAndCombinations reach all of them. The zeroed block makes the unread ones hold null
  // pointers.
  m_CombinationCount = count;
  for (uint32_t i = 0; i < count; ++i) {
    InventoryCombination& combination = m_pCombinations[i];
    uint8_t head[2];
    if (!ReadBytes(stream, head, sizeof head)) return RESULT_FAILED;
    const uint16_t records = ReadLE16(head);
    if (!CheckRecordCount(stream, records, 2, UINT16_MAX)) return RESULT_FAILED;
    if (records != 0) {
      combination.records = static_cast<uint16_t*>(MemoryAlloc(uint64_t{records} * 2, __FILE__, __LINE__));
      if (combination.records == nullptr) return RESULT_FAILED;
      combination.recordCount = records;
    }
    for (uint16_t r = 0; r < records; ++r) {
      uint8_t index[2];
      if (!ReadBytes(stream, index, sizeof index)) return RESULT_FAILED;
      combination.records[r] = ReadLE16(index);
      // The combination reads its records' uses.
      if (combination.records[r] >= m_KeyRecordCount) return RESULT_FAILED;
    }
    uint8_t text[4];
    if (!ReadBytes(stream, text, sizeof text)) return RESULT_FAILED;
    combination.text = static_cast<int32_t>(ReadLE32(text));
    // The combination owns its actions. They are stored before Load runs, so a failed load leaves
    // them to be freed with the combination.
    combination.actions = new CPanelActions(m_pWorld);
    uint8_t sound[2];
    if (combination.actions == nullptr || Failed(combination.actions->Load(stream)) ||
        !ReadBytes(stream, sound, sizeof sound)) {
      return RESULT_FAILED;
    }
    combination.sound = ReadLE16(sound);
  }
  return RESULT_OK;
}

// Writes, after the base's state, the selected key, one 16-bit use count per record and one 16-bit
// pending value per combination. With 3 records and 2 combinations that is 4 + 10 = 14 bytes. No
// counts are written, so LoadState relies on the panel having the same records and combinations,
// in the same order.
TResult CScreenLayeredTooltipInventory::SaveState(CUtilsStream* stream) {
  if (Failed(CScreenLayeredTooltipBase::SaveState(stream))) return RESULT_FAILED;
  uint8_t bytes[4];
  WriteLE32(bytes, static_cast<uint32_t>(m_SelectedKey));
  if (!stream->Write(bytes, 1, 4)) return RESULT_FAILED;
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    WriteLE16(bytes, Record(i)->usesLeft);
    if (!stream->Write(bytes, 1, 2)) return RESULT_FAILED;
  }
  for (uint32_t i = 0; i < m_CombinationCount; ++i) {
    WriteLE16(bytes, m_pCombinations[i].pending);
    if (!stream->Write(bytes, 1, 2)) return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CScreenLayeredTooltipInventory::LoadState(CUtilsStream* stream, int32_t version) {
  if (Failed(CScreenLayeredTooltipBase::LoadState(stream, version))) return RESULT_FAILED;
  uint8_t bytes[4];
  if (!stream->Read(bytes, 1, 4)) return RESULT_FAILED;
  const int32_t selected = static_cast<int32_t>(ReadLE32(bytes));
  // The selected item is drawn from its level: it must be an element of one.
  const CPelagoWorld* world = Game();
  if (selected != kNoItem && (world == nullptr || !IsItemOf(*world, static_cast<uint32_t>(selected)))) {
    return RESULT_FAILED;
  }
  // Summed in 64 bits, since two 32-bit counts could wrap.
  const uint64_t words = uint64_t{m_KeyRecordCount} + m_CombinationCount;
  if (!CheckRecordCount(stream, words, 2, UINT32_MAX)) return RESULT_FAILED;
  // Read whole before anything changes.
  uint16_t* values = words != 0 ? static_cast<uint16_t*>(MemoryAlloc(words * 2, __FILE__, __LINE__)) : nullptr;
  if (words != 0 && values == nullptr) return RESULT_FAILED;
  for (uint64_t i = 0; i < words; ++i) {
    if (!stream->Read(bytes, 1, 2)) {
      MemoryFree(values, __FILE__, __LINE__);
      return RESULT_FAILED;
    }
    values[i] = ReadLE16(bytes);
  }
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) Record(i)->usesLeft = values[i];
  // The combinations' values follow the records' in the buffer: with 3 records, combination 0
  // takes values[3].
  for (uint32_t i = 0; i < m_CombinationCount; ++i) m_pCombinations[i].pending = values[m_KeyRecordCount + i];
  MemoryFree(values, __FILE__, __LINE__);
  m_SelectedKey = selected;
  return RESULT_OK;
}

void CScreenLayeredTooltipInventory::OnStageStart() {
  if (m_Locked != 0) return;
  // Covers the sounds that a click on a target can start. The last use plays useSound as well, so
  // two per record are enough.
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    PrepareGameSound(m_pWorld, Record(i)->useSound);
    PrepareGameSound(m_pWorld, Record(i)->wrongSound);
  }
  for (uint32_t i = 0; i < m_CombinationCount; ++i) PrepareGameSound(m_pWorld, m_pCombinations[i].sound);
}

bool CScreenLayeredTooltipInventory::SelectItem(int32_t key) {
  Open();
  // With no item the panel still opens, and an earlier selection is kept rather than cleared.
  if (key == kNoItem) return false;
  m_SelectedKey = key;
  return true;
}

bool CScreenLayeredTooltipInventory::IsItemOf(const CPelagoWorld& world, uint32_t key) {
  // Key 0x0003000A stands for element 10 of level 3.
  return world.HasLevelElement(key >> 16, key & 0xFFFF);
}

bool CScreenLayeredTooltipInventory::IndicesExist(const CPelagoWorld& world) const {
  if (!CScreenLayeredTooltipBase::IndicesExist(world)) return false;
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    const InventoryKeyRecord* record = Record(i);
    for (uint16_t k = 0; k < record->acceptedCount; ++k) {
      if (!IsItemOf(world, record->accepted[k])) return false;
    }
  }
  for (uint32_t i = 0; i < m_CombinationCount; ++i) {
    // Every combination has its actions once ReadReleaseData has succeeded, so the pointer is used
    // without a test.
    if (!m_pCombinations[i].actions->TargetsExist(world)) return false;
  }
  return true;
}

bool CScreenLayeredTooltipInventory::Accepts(const InventoryKeyRecord& record, uint32_t key) {
  for (uint16_t k = 0; k < record.acceptedCount; ++k) {
    if (record.accepted[k] == key) return true;
  }
  return false;
}

// Several records may name the same target; the first one supplies the text and sound of a
// refusal.
const InventoryKeyRecord* CScreenLayeredTooltipInventory::FirstRecordOf(uint32_t target) {
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    if (Record(i)->head.element == target) return Record(i);
  }
  return nullptr;
}

// Null unless the current level exists and is a hidden object scene. A result that is not null
// also proves that Game() is not null, which the callers rely on.
CScreenLayeredLevelBase* CScreenLayeredTooltipInventory::CurrentScene() const {
  const CPelagoWorld* world = Game();
  if (world == nullptr || world->m_ppLevels == nullptr || world->m_CurrentLevel < 0 ||
      static_cast<uint32_t>(world->m_CurrentLevel) >= world->m_LevelCount) {
    return nullptr;
  }
  CScreenLayeredLevelBase* level = world->m_ppLevels[world->m_CurrentLevel];
  return level != nullptr && level->m_TypeCode == kScreenTypeHiddenObject ? level : nullptr;
}

TResult CScreenLayeredTooltipInventory::OnClick(float x, float y) {
  if (m_Locked != 0) return RESULT_FAILED;
  // Without an item in hand only the tab matters, and the base handles it.
  if (m_SelectedKey == kNoItem) return CScreenLayeredTooltipBase::OnClick(x, y);
  const CPelagoWorld* world = Game();
  if (m_pCollision != nullptr) {
    m_pCollision->UseOwnMatrix();
    m_pCollision->Identity();
  }
  const uint32_t selected = static_cast<uint32_t>(m_SelectedKey);
  // The item is used only in its own level.
  const bool inItsScene = CurrentScene() != nullptr && static_cast<int32_t>(selected >> 16) == world->m_CurrentLevel;
  int32_t candidate = -1;
  // Goes from the last element to the first, so a higher index takes the click before a lower one.
  // With a target at 1 under a cover at 2, a click on both ends at the cover. With the target at 3
  // it is noted first, and the cover no longer stops the search.
  for (uint32_t e = m_ElementCount; e-- > 0;) {
    const ScreenElement& element = m_pElements[e];
    if ((element.flags & kElementVisible) == 0 || !HitSlid(e, x, y)) continue;
    if (element.key == kElementKeyTarget) {
      // Later hits overwrite this, so when several targets under the pointer refuse the item, the
      // one with the lowest index answers.
      candidate = static_cast<int32_t>(e);
      const InventoryKeyRecord* accepting = nullptr;
      // Outside the item's own level the loop does not run, so even a target that lists the key
      // refuses it there.
      for (uint32_t i = 0; inItsScene && accepting == nullptr && i < m_KeyRecordCount; ++i) {
        if (Record(i)->head.element == e && Accepts(*Record(i), selected)) accepting = Record(i);
      }
      if (accepting != nullptr) {
        UseItem(e, selected);
        Close();
        // The item used counts as found in its scene.
        if (auto* scene = dynamic_cast<CScreenLayeredLevelVossik*>(CurrentScene())) {
          // The low half of the key is the element's index within the scene.
          scene->OnObjectFound(selected & 0xFFFF, false, kNoParent);
        }
        m_SelectedKey = kNoItem;
        return RESULT_OK;
      }
    } else if (element.key == kElementKeyTab) {
      // Reached even after a target was noted; closing by the tab then takes precedence and no
      // refusal is given.
      Close();
      return RESULT_OK;
    } else if (element.key == kElementKeyCover && candidate < 0) {
      return RESULT_FAILED;
    }
  }
  // A refused item stays selected, so the player can try it elsewhere. A click that hit no target
  // closes the panel without text or sound from here.
  if (candidate >= 0) RejectItem(FirstRecordOf(static_cast<uint32_t>(candidate)));
  Close();
  return RESULT_FAILED;
}

void CScreenLayeredTooltipInventory::ShowUseHint() {
  const CPelagoWorld* world = Game();
  if (world == nullptr || world->m_pHint == nullptr || m_SelectedKey == kNoItem || m_pWorld->math == nullptr) return;
  const uint32_t selected = static_cast<uint32_t>(m_SelectedKey);
  // Only the first element with an accepting record gets the hint; when none accepts the item,
  // nothing is shown.
  for (uint32_t e = 0; e < m_ElementCount; ++e) {
    bool accepts = false;
    for (uint32_t i = 0; !accepts && i < m_KeyRecordCount; ++i) {
      accepts = Record(i)->head.element == e && Accepts(*Record(i), selected);
    }
    if (!accepts) continue;
    // The glow is drawn through the scene matrix: hand it the scene point that lands on the
    // target where the open panel draws it.
    const C3DVector3& at = m_pElements[e].position;
    C3DMatrix toScene;
    float reciprocal = 0.0f;
    m_pWorld->math->MatrixInverse(&toScene, &reciprocal, &GetGameData(m_pWorld)->SceneMatrix);
    C3DVector3 point;
    // Adds the full travel rather than m_SlideOffset, so the point is right even if the panel is
    // still sliding: an element at x 30 with a width of 200 and a side column of 50 lies at 280
    // before the transform.
    m_pWorld->math->TransformPointXYZ(&point, at.x + m_PanelWidth + SideWidth(), at.y, at.z, &toScene);
    const float glowPoint[3] = {point.x, point.y, point.z};
    world->m_pHint->ShowHintAt(glowPoint, 0.0f, 0.0f, 1);
    return;
  }
}

TResult CScreenLayeredTooltipInventory::UseItem(uint32_t target, uint32_t key) {
  const CPelagoWorld* world = Game();
  // CountDown and RunCompleteCombinations push texts to the scene without testing it, so they
  // depend on this check.
  if (CurrentScene() == nullptr) return RESULT_FAILED;
  // Two separate passes: each inventory panel counts the item down before the actions of any
  // combination run.
  for (uint32_t p = 0; p < world->m_TooltipCount; ++p) {
    auto* panel = dynamic_cast<CScreenLayeredTooltipInventory*>(world->Panel(p));
    if (panel != nullptr) panel->CountDown(target, key, panel == this);
  }
  for (uint32_t p = 0; p < world->m_TooltipCount; ++p) {
    auto* panel = dynamic_cast<CScreenLayeredTooltipInventory*>(world->Panel(p));
    if (panel != nullptr) panel->RunCompleteCombinations();
  }
  return RESULT_OK;
}

// Applies one use to every record that accepts the key, on whichever target it sits. With 2 uses
// left, the first use leaves 1 and shows useText; the second leaves 0, hides the element and shows
// lastUseText unless that is -1. A count already at 0 stays there and does not wrap.
void CScreenLayeredTooltipInventory::CountDown(uint32_t target, uint32_t key, bool clicked) {
  CScreenLayeredLevelBase* scene = CurrentScene();
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    InventoryKeyRecord& record = *Record(i);
    if (!Accepts(record, key)) continue;
    if (record.usesLeft > 0) --record.usesLeft;
    if (record.usesLeft == 0 && record.head.element != kNoPanelElement) {
      // Cancels a running fade along with the visibility.
      m_pElements[record.head.element].flags &= ~(kElementVisible | kElementFadingIn | kElementFadingOut);
    }
    // Only the clicked target in the clicked panel speaks; other matching records count down
    // silently.
    if (!clicked || record.head.element != target) continue;
    const int32_t text = record.usesLeft == 0 && record.lastUseText != -1 ? record.lastUseText : record.useText;
    if (text != -1) scene->PushText(text);
    PlayGameSound(m_pWorld, record.useSound);
  }
}

void CScreenLayeredTooltipInventory::RunCompleteCombinations() {
  CScreenLayeredLevelBase* scene = CurrentScene();
  for (uint32_t i = 0; i < m_CombinationCount; ++i) {
    InventoryCombination& combination = m_pCombinations[i];
    bool usedUp = combination.pending != 0;
    // An empty record list leaves usedUp true, so such a combination needs only to be pending.
    for (uint16_t r = 0; usedUp && r < combination.recordCount; ++r) {
      usedUp = Record(combination.records[r])->usesLeft == 0;
    }
    if (!usedUp) continue;
    if (combination.text != -1) scene->PushText(combination.text);
    // Cleared before Execute, so the combination no longer counts as pending while its own actions
    // run.
    combination.pending = 0;
    combination.actions->Execute(true);
    PlayGameSound(m_pWorld, combination.sound);
  }
}

void CScreenLayeredTooltipInventory::RejectItem(const InventoryKeyRecord* record) {
  CScreenLayeredLevelBase* scene = CurrentScene();
  // A target without a record, or a level that is not a hidden object scene, gives no answer at
  // all.
  if (record == nullptr || scene == nullptr) return;
  if (record->wrongText != -1) scene->PushText(record->wrongText);
  PlayGameSound(m_pWorld, record->wrongSound);
}

void CScreenLayeredTooltipInventory::RenderPanel() {
  // The base makes the same test, but its return ends only its own drawing; without this one the
  // overlay would appear on a locked panel.
  if (m_Locked != 0) return;
  CScreenLayeredTooltipBase::RenderPanel();
  if (!ShowsOverlay()) return;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    const ScreenElement& element = m_pElements[i];
    const bool visible = (element.flags & kElementVisible) != 0;
    // Hidden elements keep this colour whatever their kind, so the overlay also shows where they
    // are.
    uint32_t color = kOtherColor;
    if (visible && element.key == kElementKeyTarget) color = kTargetColor;
    if (visible && element.key == kElementKeyTab) color = kTabColor;
    DrawCollisionGroup(i, color);
  }
  if (m_SelectedKey == kNoItem) return;
  // A second pass, so the accepting targets are painted over the colours just drawn. Visibility is
  // not tested here.
  for (uint32_t i = 0; i < m_KeyRecordCount; ++i) {
    if (Record(i)->head.element != kNoPanelElement && Accepts(*Record(i), static_cast<uint32_t>(m_SelectedKey))) {
      DrawCollisionGroup(Record(i)->head.element, kAcceptingColor);
    }
  }
}
