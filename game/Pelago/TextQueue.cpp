/*
 * Keeps the waiting indices packed from the start of one fixed-size buffer, so the oldest is at
 * index 0. Push allocates that buffer on first use, and Load builds a replacement before it lets
 * the old one go.
 */
#include "Pelago/TextQueue.h"

#include <cstring>

#include "Tarnel3D/3DModelValidator.h"
#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsStream.h"

namespace {

// The buffer has room for kMost entries however few are stored, so Push never has to grow it, even
// after Load.
int32_t* NewTexts() { return static_cast<int32_t*>(MemoryAlloc(CTextQueue::kMost * sizeof(int32_t), __FILE__, __LINE__)); }

}  // namespace

CTextQueue::~CTextQueue() { Clear(); }

void CTextQueue::Clear() {
  MemoryFree(m_pTexts, __FILE__, __LINE__);
  m_pTexts = nullptr;
  m_Count = 0;
}

bool CTextQueue::Push(int32_t text) {
  if (m_Count == kMost) return false;
  if (m_pTexts == nullptr) m_pTexts = NewTexts();
  if (m_pTexts == nullptr) return false;
  m_pTexts[m_Count++] = text;
  return true;
}

void CTextQueue::Pop() {
  if (m_Count == 0) return;
  --m_Count;
  // The ranges overlap, hence memmove: 5, 7, 9 becomes 7, 9.
  memmove(m_pTexts, m_pTexts + 1, m_Count * sizeof(int32_t));
}

TResult CTextQueue::Save(CUtilsStream* stream) const {
  uint8_t bytes[4];
  WriteLE32(bytes, m_Count);
  if (stream == nullptr || !stream->Write(bytes, 1, sizeof bytes)) return RESULT_FAILED;
  for (uint32_t i = 0; i < m_Count; ++i) {
    WriteLE32(bytes, static_cast<uint32_t>(m_pTexts[i]));
    if (!stream->Write(bytes, 1, sizeof bytes)) return RESULT_FAILED;
  }
  return RESULT_OK;
}

TResult CTextQueue::Load(CUtilsStream* stream) {
  uint8_t bytes[4];
  if (stream == nullptr || !stream->Read(bytes, 1, sizeof bytes)) return RESULT_FAILED;
  const uint32_t count = ReadLE32(bytes);
  // The count comes from the stream and must be checked before the loop, which would otherwise
  // write past kMost entries.
  if (!CheckRecordCount(stream, count, 4, kMost)) return RESULT_FAILED;
  int32_t* texts = count != 0 ? NewTexts() : nullptr;
  if (count != 0 && texts == nullptr) return RESULT_FAILED;
  for (uint32_t i = 0; i < count; ++i) {
    if (!stream->Read(bytes, 1, sizeof bytes)) {
      MemoryFree(texts, __FILE__, __LINE__);
      return RESULT_FAILED;
    }
    texts[i] = static_cast<int32_t>(ReadLE32(bytes));
  }
  // The old queue goes only now that the whole new one has been read.
  Clear();
  m_pTexts = texts;
  m_Count = count;
  return RESULT_OK;
}
