#pragma once
// The base of the keyframe modifiers: a table of regular steps through a list of keys, the time
// that advances through it by the world's time factor, the play range and mode, and the common
// head of the modifier record. The kinds hold the key values, interpolate them and move their key
// data to and from the record.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class C3DObject;
class CUtilsStream;
struct CWorldData;

// Play modes.
constexpr int32_t kModifierPlayOnce = 0;
constexpr int32_t kModifierLoop = 2;
constexpr int32_t kModifierFrozen = 3;

// The only record version there is.
constexpr uint32_t kModifierRecordVersion = 2;

// One entry of the step table: a key and a time inside it.
struct ModifierStep {
  uint32_t key;
  float time;
};

// Duration of key number key of whatever holds the keys.
using ModifierKeyDuration = float (*)(const void* context, uint32_t key);

class C3DObjectModifier : public CRootObject {
 public:
  explicit C3DObjectModifier(CWorldData* world) : m_pWorld(world) {}
  // Frees nothing: the owner calls ReleaseKeys first.
  ~C3DObjectModifier() override = default;
  C3DObjectModifier(const C3DObjectModifier&) = delete;
  C3DObjectModifier& operator=(const C3DObjectModifier&) = delete;

  // Stores the five values and builds a step table of stepCount entries from the key durations.
  // RESULT_FAILED for no keys or no steps; RESULT_OUT_OF_MEMORY (also the world's last result).
  virtual TResult SetKeys(C3DObject* target, int32_t group, uint32_t keyCount, uint32_t stepCount,
                          float stepLength);
  // Frees the step table; the kinds also free their key data.
  virtual TResult ReleaseKeys();
  // Advances the time by one frame and returns the fraction of the current key elapsed.
  virtual float UpdateTime();
  // Reads the record head that follows its first word, the key count, which the caller has read.
  virtual TResult Load(CUtilsStream* stream, uint32_t keyCount);
  // Writes the record head, key count first.
  virtual TResult Save(CUtilsStream* stream);
  // Plays steps from to to (to excluded) in seconds (the speed stays 1.0 for 0 or less); returns
  // the step count.
  virtual uint32_t Play(uint32_t from, uint32_t to, float seconds, uint8_t restart);
  virtual void SetMode(int32_t mode);
  virtual float GetKeyDuration(uint32_t key) const;
  // Takes keys from memory, in the kind's key record form; restarts play over the whole table.
  virtual TResult SetKeyData(C3DObject* target, int32_t group, void* keys, uint32_t keyCount,
                             uint32_t stepCount, float stepLength) = 0;

  // The step table of keys with the given durations and step length L: for each key j a step
  // (j, 0), then (j, L), (j, 2L), ... while the time stays below the key's duration. Writes at
  // most capacity steps to steps (which may be null) and returns how many the whole table holds,
  // counting no further than limit + 1, so a step length of 0 or less cannot walk for ever.
  // SetKeys and the model tools build every table with it.
  static uint64_t BuildSteps(ModifierKeyDuration duration, const void* context, uint32_t keyCount,
                             float stepLength, ModifierStep* steps, uint64_t capacity, uint64_t limit);

  void SetTarget(C3DObject* target) { m_pTarget = target; }
  C3DObject* GetTarget() const { return m_pTarget; }
  int32_t GetMode() const { return m_mode; }
  int32_t GetGroup() const { return m_group; }
  float GetStepLength() const { return m_stepLength; }
  float GetSpeed() const { return m_speed; }
  uint32_t GetStepCount() const { return m_stepCount; }
  const ModifierStep* GetSteps() const { return m_pSteps; }
  uint32_t GetRangeStart() const { return m_rangeStart; }
  uint32_t GetRangeEnd() const { return m_rangeEnd; }
  uint32_t GetKeyCount() const { return m_keyCount; }
  uint32_t GetCurrentKey() const { return m_currentKey; }
  float GetTimeInKey() const { return m_timeInKey; }

 protected:
  // The key after the current one; key 0 follows the last.
  uint32_t NextKey() const { return m_keyCount != 0 ? (m_currentKey + 1) % m_keyCount : 0; }
  // MemoryCalloc of count x size bytes; on failure RESULT_OUT_OF_MEMORY becomes the world's last
  // result and null comes back.
  void* AllocateTable(uint64_t count, uint64_t size);
  // The end of a Load of the kinds: the checks that need the whole record, then play restarts.
  TResult FinishLoad();

  CWorldData* m_pWorld;
  int32_t m_mode = kModifierLoop;
  uint8_t m_applied = 0;
  float m_stepLength = 1.0f;
  float m_speed = 1.0f;
  uint32_t m_stepCount = 0;
  ModifierStep* m_pSteps = nullptr;
  uint32_t m_rangeStart = 0;
  uint32_t m_rangeEnd = 0;
  uint32_t m_keyCount = 0;
  uint32_t m_currentKey = 0;
  float m_timeInKey = 0.0f;
  C3DObject* m_pTarget = nullptr;
  int32_t m_group = 0;
  void* m_pKeyData = nullptr;

 private:
  // Back to the range's start step once the end step's time has passed.
  void JumpToRangeStart(float endTime);
  void FreeSteps();
};
