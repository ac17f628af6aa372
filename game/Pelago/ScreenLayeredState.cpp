// The layered screen's blocks in the profile saves: element flags and fades, and the flags
// snapshot of the current level.
#include <bit>

#include "Pelago/ScreenLayeredBase.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// Bytes of one element's saved flags and fade.
constexpr uint64_t kSavedElementBytes = 8;

bool WriteWord(CUtilsStream* stream, uint32_t value) {
  uint8_t bytes[4];
  WriteLE32(bytes, value);
  return stream->Write(bytes, 1, sizeof bytes);
}

bool ReadWord(CUtilsStream* stream, uint32_t* value) {
  uint8_t bytes[4];
  if (!stream->Read(bytes, 1, sizeof bytes)) return false;
  *value = ReadLE32(bytes);
  return true;
}

// A fade outside 0..1 (NaN included) would draw at an alpha no element can have.
bool IsFade(float fade) { return fade >= 0.0f && fade <= 1.0f; }

}  // namespace

TResult CScreenLayeredBase::SaveState(CUtilsStream* stream) {
  if (stream == nullptr || !WriteWord(stream, m_ElementCount)) return RESULT_FAILED;
  for (uint32_t i = 0; i < m_ElementCount; ++i) {
    if (!WriteWord(stream, m_pElements[i].flags) || !WriteWord(stream, std::bit_cast<uint32_t>(m_pElements[i].fade))) {
      return RESULT_FAILED;
    }
  }
  return RESULT_OK;
}

TResult CScreenLayeredBase::LoadState(CUtilsStream* stream, int32_t version) {
  (void)version;
  uint32_t count;
  if (stream == nullptr || !ReadWord(stream, &count) || count != m_ElementCount) return RESULT_FAILED;
  if (count == 0) return RESULT_OK;
  if (!CheckRecordCount(stream, count, kSavedElementBytes, UINT32_MAX)) return RESULT_FAILED;
  // Read whole before anything changes, so a damaged block leaves the elements as they were.
  uint32_t* words = static_cast<uint32_t*>(MemoryAlloc(uint64_t{count} * kSavedElementBytes, __FILE__, __LINE__));
  if (words == nullptr) return RESULT_FAILED;
  bool valid = true;
  for (uint32_t i = 0; valid && i < count; ++i) {
    valid = ReadWord(stream, &words[2 * i]) && ReadWord(stream, &words[2 * i + 1]) &&
            IsFade(std::bit_cast<float>(words[2 * i + 1]));
  }
  for (uint32_t i = 0; valid && i < count; ++i) {
    m_pElements[i].flags = words[2 * i];
    m_pElements[i].fade = std::bit_cast<float>(words[2 * i + 1]);
  }
  MemoryFree(words, __FILE__, __LINE__);
  return valid ? RESULT_OK : RESULT_FAILED;
}

TResult CScreenLayeredBase::SaveCurrentState(CUtilsStream* stream) {
  if (stream == nullptr) return RESULT_FAILED;
  const bool drawn = m_pModel != nullptr && m_pModel->GetGroupCount() != 0;
  const uint32_t count = drawn && m_pFlagsSnapshot != nullptr ? m_ElementCount : 0;
  if (!WriteWord(stream, count)) return RESULT_FAILED;
  for (uint32_t i = 0; i < count; ++i) {
    if (!WriteWord(stream, m_pFlagsSnapshot[i])) return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CScreenLayeredBase::LoadCurrentState(CUtilsStream* stream, int32_t version) {
  (void)version;
  FreeSnapshot();
  uint32_t count;
  if (stream == nullptr || !ReadWord(stream, &count)) return RESULT_FAILED;
  if (count == 0) return RESULT_OK;
  // A snapshot is one word per element, or ShowElements would read past it.
  if (count != m_ElementCount || !CheckRecordCount(stream, count, 4, UINT32_MAX)) return RESULT_FAILED;
  uint32_t* snapshot = static_cast<uint32_t*>(MemoryAlloc(uint64_t{count} * 4, __FILE__, __LINE__));
  if (snapshot == nullptr) return RESULT_FAILED;
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadWord(stream, &snapshot[i])) {
      MemoryFree(snapshot, __FILE__, __LINE__);
      return RESULT_FAILED;
    }
  }
  m_pFlagsSnapshot = snapshot;
  return RESULT_OK;
}
