/*
 * Keeps a list of packed targets, moves it to and from a stream, and resolves targets for the
 * derived actions. Load and Save use the action's byte width, while memory holds 32 bits per
 * target. The lookups return null for a target that names nothing, which the Execute helpers skip
 * and the existence checks report as false.
 */
#include "Pelago/ParamActionList.h"

#include "Pelago/ElementRef.h"
#include "Pelago/PelagoWorld.h"
#include "Pelago/ScreenElement.h"
#include "Pelago/ScreenLayeredLevelBase.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// The count is stored in one byte, so no list can hold more.
constexpr uint32_t kMostTargets = 255;

}  // namespace

CParamActionList::~CParamActionList() { Clear(); }

void CParamActionList::Clear() {
  MemoryFree(m_pTargets, __FILE__, __LINE__);
  m_pTargets = nullptr;
  m_Count = 0;
}

TResult CParamActionList::Save(CUtilsStream* stream) const {
  if (stream == nullptr || !stream->Write(&m_Count, 1, 1)) return RESULT_FAILED;
  for (uint32_t i = 0; i < m_Count; ++i) {
    uint8_t bytes[4];
    // Low byte first: at width 2 the target 0x0305 is written as 05 03.
    for (uint32_t b = 0; b < m_Width; ++b) bytes[b] = static_cast<uint8_t>(m_pTargets[i] >> (8 * b));
    if (!stream->Write(bytes, 1, m_Width)) return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CParamActionList::Load(CUtilsStream* stream) {
  Clear();
  uint8_t count;
  if (stream == nullptr || !stream->Read(&count, 1, 1)) return RESULT_FAILED;
  // An empty list is valid and keeps a null target pointer; loops over m_Count then never touch
  // it.
  if (count == 0) return RESULT_OK;
  if (!CheckRecordCount(stream, count, m_Width, kMostTargets)) return RESULT_FAILED;
  // The bytes are ORed in below, so the block has to start zeroed.
  uint32_t* targets = static_cast<uint32_t*>(MemoryCalloc(count, sizeof(uint32_t), __FILE__, __LINE__));
  if (targets == nullptr) return RESULT_FAILED;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t bytes[4];
    if (!stream->Read(bytes, 1, m_Width)) {
      MemoryFree(targets, __FILE__, __LINE__);
      return RESULT_FAILED;
    }
    for (uint32_t b = 0; b < m_Width; ++b) targets[i] |= uint32_t{bytes[b]} << (8 * b);
  }
  // The members are set only after every read has succeeded; until then the list stays as Clear
  // left it.
  m_pTargets = targets;
  m_Count = count;
  return RESULT_OK;
}

CPelagoWorld* CParamActionList::World() const {
  // The cast gives null when the world is of another class, and callers must test for that.
  return m_pWorld != nullptr ? dynamic_cast<CPelagoWorld*>(m_pWorld->world) : nullptr;
}

ScreenElement* CParamActionList::ReferencedElement(uint32_t ref, bool* onPanel) const {
  const CPelagoWorld* world = World();
  ElementTarget target;
  if (world == nullptr || !DecodeElementRef(*world, static_cast<uint16_t>(ref), &target)) return nullptr;
  // Panel elements pass whatever their screen's type; the type test applies to levels only.
  if (!target.panel && target.screen->m_TypeCode != kScreenTypeHiddenObject) return nullptr;
  *onPanel = target.panel;
  return &target.screen->m_pElements[target.element];
}

CScreenLayeredLevelBase* CParamActionList::TargetLevel(const CPelagoWorld& world, uint32_t target) {
  // Target 0x0305 means level 3, and its low byte 5 is left to the caller as an element or a
  // stage.
  const uint32_t level = (target >> 8) & 0xFF;
  if (world.m_ppLevels == nullptr || level >= world.m_LevelCount) return nullptr;
  return world.m_ppLevels[level];
}

ScreenElement* CParamActionList::LevelByteElement(const CPelagoWorld& world, uint32_t target) {
  CScreenLayeredLevelBase* level = TargetLevel(world, target);
  const uint32_t element = target & 0xFF;
  if (level == nullptr || element >= level->m_ElementCount) return nullptr;
  return &level->m_pElements[element];
}

void CParamActionList::SetLevelByteFlag(uint32_t flag) const {
  const CPelagoWorld* world = World();
  // A null world ends the loop before the first target is read.
  for (uint32_t i = 0; world != nullptr && i < m_Count; ++i) {
    if (ScreenElement* element = LevelByteElement(*world, m_pTargets[i])) element->flags |= flag;
  }
}

bool CParamActionList::LevelByteElementsExist(const CPelagoWorld& world) const {
  for (uint32_t i = 0; i < m_Count; ++i) {
    if (LevelByteElement(world, m_pTargets[i]) == nullptr) return false;
  }
  return true;
}

bool CParamActionList::ElementRefsExist(const CPelagoWorld& world) const {
  for (uint32_t i = 0; i < m_Count; ++i) {
    ElementTarget target;
    // This asks only that the reference decodes; the level's type, which ReferencedElement also
    // tests, plays no part.
    if (!DecodeElementRef(world, static_cast<uint16_t>(m_pTargets[i]), &target)) return false;
  }
  return true;
}

bool CParamActionList::PanelIndicesExist(const CPelagoWorld& world, uint32_t shift) const {
  for (uint32_t i = 0; i < m_Count; ++i) {
    // A shift of 16 takes the upper half of a four-byte target, a shift of 0 the whole value.
    if (world.Panel(m_pTargets[i] >> shift) == nullptr) return false;
  }
  return true;
}
