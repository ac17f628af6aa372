#include "Tarnel3D/3DObjectModifier.h"

#include <bit>
#include <cmath>

#include "3DRecordIO.h"
#include "Tarnel3D/3DModelValidator.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsRandom.h"

namespace {

// Keys a single frame may walk through. Ordinary frames pass a handful; the bound only matters
// for times far beyond the whole table (a huge speed) and for steps from damaged data, whose
// jumps back to the range start need not bring the time down.
constexpr uint32_t kMaxKeysWalkedPerFrame = 4096;

float DurationOfModifierKey(const void* context, uint32_t key) {
  return static_cast<const C3DObjectModifier*>(context)->GetKeyDuration(key);
}

}  // namespace

uint64_t C3DObjectModifier::BuildSteps(ModifierKeyDuration duration, const void* context, uint32_t keyCount,
                                       float stepLength, ModifierStep* steps, uint64_t capacity, uint64_t limit) {
  uint64_t count = 0;
  for (uint32_t key = 0; key < keyCount && count <= limit; ++key) {
    const float keyDuration = duration(context, key);
    for (uint64_t k = 0; count <= limit; ++k) {
      const float time = static_cast<float>(k) * stepLength;
      // The first step of a key is always there; the further ones while the time stays below the
      // duration, and only when the duration exceeds the step length.
      if (k != 0 && !(keyDuration > stepLength && time < keyDuration)) break;
      if (steps != nullptr && count < capacity) steps[count] = ModifierStep{key, k != 0 ? time : 0.0f};
      ++count;
    }
  }
  return count;
}

void* C3DObjectModifier::AllocateTable(uint64_t count, uint64_t size) {
  void* table = count <= SIZE_MAX / (size != 0 ? size : 1)
                    ? MemoryCalloc(static_cast<size_t>(count), static_cast<size_t>(size), __FILE__, __LINE__)
                    : nullptr;
  if (table == nullptr) m_pWorld->lastResult = RESULT_OUT_OF_MEMORY;
  return table;
}

void C3DObjectModifier::FreeSteps() {
  MemoryFree(m_pSteps, __FILE__, __LINE__);
  m_pSteps = nullptr;
  m_stepCount = 0;
}

TResult C3DObjectModifier::SetKeys(C3DObject* target, int32_t group, uint32_t keyCount, uint32_t stepCount,
                                   float stepLength) {
  m_pTarget = target;
  m_group = group;
  m_keyCount = keyCount;
  m_stepLength = stepLength;
  FreeSteps();
  if (keyCount == 0 || stepCount == 0) return RESULT_FAILED;
  ModifierStep* steps = static_cast<ModifierStep*>(AllocateTable(stepCount, sizeof(ModifierStep)));
  if (steps == nullptr) return RESULT_OUT_OF_MEMORY;
  BuildSteps(DurationOfModifierKey, this, keyCount, stepLength, steps, stepCount, stepCount);
  m_pSteps = steps;
  m_stepCount = stepCount;
  return RESULT_OK;
}

TResult C3DObjectModifier::ReleaseKeys() {
  FreeSteps();
  return RESULT_OK;
}

void C3DObjectModifier::JumpToRangeStart(float endTime) {
  const ModifierStep& start = m_pSteps[m_rangeStart];
  m_currentKey = start.key < m_keyCount ? start.key : 0;
  m_timeInKey = (m_timeInKey - endTime) + start.time;
}

float C3DObjectModifier::UpdateTime() {
  if (m_mode == kModifierFrozen || m_keyCount == 0 || m_pSteps == nullptr) return 0.0f;
  // A range that runs to the last step ends at a key that is never reached.
  uint32_t endKey = m_keyCount;
  float endTime = 0.0f;
  if (m_rangeEnd < m_stepCount) {
    endKey = m_pSteps[m_rangeEnd].key;
    endTime = m_pSteps[m_rangeEnd].time;
  }
  m_timeInKey += static_cast<float>(m_pWorld->timeFactor * m_speed);
  if (!std::isfinite(m_timeInKey)) m_timeInKey = 0.0f;
  if (m_currentKey == endKey && m_timeInKey > endTime && m_mode != kModifierPlayOnce) JumpToRangeStart(endTime);
  // A key whose duration is 0 or less is passed without using up time; a walk that passes every
  // key without using any up, or that runs out of its bound, holds the key it stands in.
  uint32_t passedEmpty = 0;
  for (uint32_t walked = 0;; ++walked) {
    const float duration = GetKeyDuration(m_currentKey);
    if (!(duration < m_timeInKey)) break;
    if (walked == kMaxKeysWalkedPerFrame || passedEmpty > m_keyCount) {
      m_timeInKey = duration > 0.0f ? duration : 0.0f;
      break;
    }
    if (duration > 0.0f) {
      m_timeInKey -= duration;
      passedEmpty = 0;
    } else {
      ++passedEmpty;
    }
    // Play once ends in the key before the end key and goes on inside it on the next frames.
    if (m_mode == kModifierPlayOnce && m_currentKey + 1 == endKey) return 0.0f;
    m_currentKey = (m_currentKey + 1) % m_keyCount;
    if (m_currentKey == endKey && m_timeInKey > endTime) JumpToRangeStart(endTime);
  }
  // Times below the key's start (steps of damaged data) give 0, never a fraction outside 0 to 1.
  const float duration = GetKeyDuration(m_currentKey);
  const float fraction = duration > 0.0f ? m_timeInKey / duration : 0.0f;
  return fraction >= 0.0f ? (fraction <= 1.0f ? fraction : 1.0f) : 0.0f;
}

uint32_t C3DObjectModifier::Play(uint32_t from, uint32_t to, float seconds, uint8_t restart) {
  if (from >= m_stepCount) from = 0;
  if (to == 0 || to >= m_stepCount || to <= from) to = m_stepCount;
  if ((restart != 0 || from != m_rangeStart || to != m_rangeEnd) && m_pSteps != nullptr) {
    m_currentKey = m_pSteps[from].key < m_keyCount ? m_pSteps[from].key : 0;
    m_timeInKey = m_pSteps[from].time;
  }
  m_applied = 0;
  m_rangeStart = from;
  m_rangeEnd = to;
  m_speed = seconds > 0.0f ? static_cast<float>(to - from - 1) * m_stepLength / (seconds * 30.0f) : 1.0f;
  return m_stepCount;
}

void C3DObjectModifier::SetMode(int32_t mode) {
  m_mode = mode;
  m_applied = 0;
}

float C3DObjectModifier::GetKeyDuration(uint32_t) const { return 0.0f; }

TResult C3DObjectModifier::Load(CUtilsStream* stream, uint32_t keyCount) {
  uint32_t version;
  if (!ReadRecordWord(stream, &version) || version != kModifierRecordVersion) return RESULT_FAILED;
  m_keyCount = keyCount;
  const uint32_t draw = NextRandom(&m_pWorld->random);
  m_currentKey = static_cast<uint32_t>((static_cast<uint64_t>(draw) * keyCount) >> 32);
  uint32_t group;
  uint32_t stepCount;
  if (!ReadRecordWord(stream, &group) || !ReadRecordFloat(stream, &m_stepLength) || !ReadRecordWord(stream, &stepCount) ||
      stepCount == 0) {
    return RESULT_FAILED;
  }
  m_group = static_cast<int32_t>(group);
  if (!CheckRecordCount(stream, stepCount, kModifierStepBytes, kModifierMaxSteps)) return RESULT_FAILED;
  FreeSteps();
  ModifierStep* steps = static_cast<ModifierStep*>(AllocateTable(stepCount, sizeof(ModifierStep)));
  if (steps == nullptr) return RESULT_OUT_OF_MEMORY;
  m_pSteps = steps;
  m_stepCount = stepCount;
  // The steps arrive as one block of 8-byte elements and are decoded field by field in place.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(steps);
  if (!stream->Read(bytes, kModifierStepBytes, stepCount)) return RESULT_FAILED;
  for (uint32_t i = 0; i < stepCount; ++i) {
    const uint8_t* record = bytes + static_cast<size_t>(i) * kModifierStepBytes;
    const uint32_t key = ReadLE32(record);
    const float time = std::bit_cast<float>(ReadLE32(record + 4));
    steps[i] = ModifierStep{key, time};
  }
  return RESULT_OK;
}

TResult C3DObjectModifier::FinishLoad() {
  if (!ValidateModifier(*this)) return RESULT_FAILED;
  Play(0, 0, 0.0f, 1);
  return RESULT_OK;
}

TResult C3DObjectModifier::Save(CUtilsStream* stream) {
  if (m_keyCount == 0 || m_stepCount == 0 || m_pSteps == nullptr) return RESULT_FAILED;
  if (!WriteRecordWord(stream, m_keyCount) || !WriteRecordWord(stream, kModifierRecordVersion) ||
      !WriteRecordWord(stream, static_cast<uint32_t>(m_group)) || !WriteRecordFloat(stream, m_stepLength) ||
      !WriteRecordWord(stream, m_stepCount)) {
    return RESULT_FAILED;
  }
  for (uint32_t i = 0; i < m_stepCount; ++i) {
    uint8_t record[kModifierStepBytes];
    WriteLE32(record, m_pSteps[i].key);
    WriteLE32(record + 4, std::bit_cast<uint32_t>(m_pSteps[i].time));
    if (!stream->Write(record, kModifierStepBytes, 1)) return RESULT_FAILED;
  }
  return RESULT_OK;
}
