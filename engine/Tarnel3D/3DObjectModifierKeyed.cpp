/*
 * Keeps the key table for modifiers whose keys are a duration and a few plain values, and feeds
 * the base class's timing from it. A table arrives through TakeKeyCopy or Load, and both end by
 * starting playback over the whole step range. After that UpdateTime reads the durations through
 * GetKeyDuration, and KeyPair hands the two keys to blend to the derived classes. The object owns
 * the table, and the key count has to change together with it.
 */
#include "Tarnel3D/3DObjectModifierKeyed.h"

#include "3DRecordIO.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsMemory.h"

namespace {

// Bytes of one key in the record, and its value fields after the duration.
constexpr uint32_t RecordBytes(const ModifierValueKey*) { return 8; }
constexpr uint32_t RecordBytes(const ModifierColorKey*) { return 8; }
// One float of duration and three of values. Load gives this to CheckRecordCount as the size of
// one key, so it has to match what ReadValues takes.
constexpr uint32_t RecordBytes(const ModifierVectorKey*) { return 16; }

bool ReadValues(CUtilsStream* stream, ModifierValueKey* key) { return ReadRecordFloat(stream, &key->value); }
bool ReadValues(CUtilsStream* stream, ModifierColorKey* key) { return ReadRecordWord(stream, &key->color); }
bool ReadValues(CUtilsStream* stream, ModifierVectorKey* key) {
  return ReadRecordFloat(stream, &key->x) && ReadRecordFloat(stream, &key->y) && ReadRecordFloat(stream, &key->z);
}

bool WriteValues(CUtilsStream* stream, const ModifierValueKey& key) { return WriteRecordFloat(stream, key.value); }
bool WriteValues(CUtilsStream* stream, const ModifierColorKey& key) { return WriteRecordWord(stream, key.color); }
bool WriteValues(CUtilsStream* stream, const ModifierVectorKey& key) {
  return WriteRecordFloat(stream, key.x) && WriteRecordFloat(stream, key.y) && WriteRecordFloat(stream, key.z);
}

}  // namespace

template <typename Key>
void C3DObjectModifierKeyed<Key>::FreeKeys() {
  MemoryFree(m_pKeyData, __FILE__, __LINE__);
  m_pKeyData = nullptr;
}

template <typename Key>
TResult C3DObjectModifierKeyed<Key>::ReleaseKeys() {
  C3DObjectModifier::ReleaseKeys();
  FreeKeys();
  m_keyCount = 0;
  return RESULT_OK;
}

// A missing table or a key out of range gives 0, which UpdateTime passes without using up time.
template <typename Key>
float C3DObjectModifierKeyed<Key>::GetKeyDuration(uint32_t key) const {
  return GetKeys() != nullptr && key < m_keyCount ? GetKeys()[key].duration : 0.0f;
}

// On false neither pointer is written, so callers must return their own neutral value.
template <typename Key>
bool C3DObjectModifierKeyed<Key>::KeyPair(const Key** current, const Key** next) const {
  if (GetKeys() == nullptr || m_currentKey >= m_keyCount) return false;
  *current = &GetKeys()[m_currentKey];
  *next = &GetKeys()[NextKey()];
  return true;
}

template <typename Key>
TResult C3DObjectModifierKeyed<Key>::Load(CUtilsStream* stream, uint32_t keyCount) {
  const TResult head = C3DObjectModifier::Load(stream, keyCount);
  if (Failed(head)) return head;
  FreeKeys();
  // GetKeys only picks the RecordBytes overload by its type here; the pointer is not read.
  if (!CheckRecordCount(stream, keyCount, RecordBytes(GetKeys()), kModifierMaxKeys)) return RESULT_FAILED;
  Key* keys = static_cast<Key*>(AllocateTable(keyCount, sizeof(Key)));
  if (keys == nullptr) return RESULT_OUT_OF_MEMORY;
  // Stored before the keys are read, so a table that is cut short by a failing stream still
  // belongs to the object and goes with the next FreeKeys.
  m_pKeyData = keys;
  for (uint32_t i = 0; i < keyCount; ++i) {
    if (!ReadRecordFloat(stream, &keys[i].duration) || !ReadValues(stream, &keys[i])) return RESULT_FAILED;
  }
  return FinishLoad();
}

template <typename Key>
TResult C3DObjectModifierKeyed<Key>::Save(CUtilsStream* stream) {
  if (GetKeys() == nullptr) return RESULT_FAILED;
  const TResult head = C3DObjectModifier::Save(stream);
  if (Failed(head)) return head;
  for (uint32_t i = 0; i < m_keyCount; ++i) {
    if (!WriteRecordFloat(stream, GetKeys()[i].duration) || !WriteValues(stream, GetKeys()[i])) return RESULT_FAILED;
  }
  return RESULT_OK;
}

template <typename Key>
TResult C3DObjectModifierKeyed<Key>::TakeKeyCopy(C3DObject* target, int32_t group, const Key* keys,
                                                 uint32_t keyCount, uint32_t stepCount, float stepLength) {
  // The caller keeps its array. It must not be the table already held here, which is freed before
  // the copy is made.
  if (keys == nullptr && keyCount != 0) return RESULT_FAILED;
  FreeKeys();
  Key* copy = static_cast<Key*>(AllocateTable(keyCount, sizeof(Key)));
  if (copy == nullptr) return RESULT_OUT_OF_MEMORY;
  for (uint32_t i = 0; i < keyCount; ++i) copy[i] = keys[i];
  // Has to be in place before SetKeys, which builds the steps from GetKeyDuration: without the
  // table each duration would read as 0 and each key would get a single step.
  m_pKeyData = copy;
  if (Failed(SetKeys(target, group, keyCount, stepCount, stepLength))) return RESULT_FAILED;
  Play(0, 0, 0.0f, 1);
  return RESULT_OK;
}

// The template bodies are in this file, so a further key type needs its own line here.
template class C3DObjectModifierKeyed<ModifierValueKey>;
template class C3DObjectModifierKeyed<ModifierColorKey>;
template class C3DObjectModifierKeyed<ModifierVectorKey>;
