/*
 * Keeps a sound's name and leaves its audio data untouched: the load methods only work out a name
 * and hand it to KeepName, which stores an owned copy.
 */
#include "Tarnel3D/AudioObject.h"

#include "Tarnel3D/3DDataName.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

CAudioObject::~CAudioObject() { MemoryFree(m_pName, __FILE__, __LINE__); }

TResult CAudioObject::Init() { return RESULT_OK; }

TResult CAudioObject::Release() {
  MemoryFree(m_pName, __FILE__, __LINE__);
  // Cleared because the destructor frees the same pointer, and the audio engine deletes a sound
  // right after releasing it.
  m_pName = nullptr;
  return RESULT_OK;
}

// The old name is freed before the new one is copied, so name must not point into it.
TResult CAudioObject::KeepName(const char16_t* name) {
  MemoryFree(m_pName, __FILE__, __LINE__);
  m_pName = nullptr;
  if (name == nullptr) return RESULT_OK;
  m_pName = StringDuplicate(name);
  return m_pName != nullptr ? RESULT_OK : RESULT_OUT_OF_MEMORY;
}

// A null name leaves the earlier one standing, whereas KeepName would drop it.
TResult CAudioObject::MakeFromRaw(uint16_t, uint32_t, uint32_t, const int16_t*,
                                  const char16_t* name) {
  return name != nullptr ? KeepName(GetFileName(name)) : RESULT_OK;
}

TResult CAudioObject::UpdateAudioFromRaw(uint16_t, uint32_t, uint32_t, const int16_t*) {
  return RESULT_FAILED;
}

int32_t CAudioObject::GetStreamSeconds() { return 0; }

TResult CAudioObject::LoadFromMemory(const uint8_t*, uint32_t, const char16_t* name) {
  return name != nullptr ? KeepName(GetFileName(name)) : RESULT_OK;
}

TResult CAudioObject::LoadFromPacker(const PackerEntry* entry) {
  if (entry == nullptr) return RESULT_FAILED;
  return KeepName(entry->entryName);
}

TResult CAudioObject::LoadFromFile(const char16_t* path, uint8_t) {
  if (path == nullptr) return RESULT_FAILED;
  return KeepName(GetDataRelativeName(m_pWorld, path));
}

TResult CAudioObject::Unsupported(void*) { return RESULT_FAILED; }
