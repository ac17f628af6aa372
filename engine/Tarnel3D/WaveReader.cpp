/*
 * Supplies wave data in pieces from either a RIFF file or a block of memory. Open parses the
 * header into an allocated format record, then uses Reset to find the data chunk; each Read takes
 * its bytes from what m_dataChunk.size says is left, while m_dataSize keeps the total. A memory
 * block is not parsed: Read copies its raw bytes from a cursor that Reset rewinds. Both ways of
 * opening call Release first, and m_memoryMode selects the branch.
 */
#include "Tarnel3D/WaveReader.h"

#include <cstring>

#include "TarnelUtils/UtilsBytes.h"
#include "TarnelUtils/UtilsMemory.h"

namespace riff = platform::riff;
using platform::dsound::WAVE_FORMAT_PCM;
using platform::dsound::WAVEFORMATEX;

namespace {

// The PCM part of the format, then its extra-size field.
constexpr uint32_t kPcmFormatBytes = 16;
constexpr uint32_t kFormatHeadBytes = sizeof(WAVEFORMATEX);

}  // namespace

CWaveReader::~CWaveReader() { Release(); }

TResult CWaveReader::Init() { return RESULT_OK; }

void CWaveReader::FreeFormat() {
  MemoryFree(m_pFormat, __FILE__, __LINE__);
  m_pFormat = nullptr;
}

TResult CWaveReader::Release() {
  if (m_pFile != nullptr) riff::Close(m_pFile);
  m_pFile = nullptr;
  FreeFormat();
  return RESULT_OK;
}

TResult CWaveReader::OpenFromMemory(const uint8_t* data, uint32_t size, uint32_t) {
  Release();
  m_memoryMode = 1;
  // The block is borrowed, not copied, so it must outlive the reading. Null data still opens, with
  // size 0, but Read then fails on the null cursor.
  m_pMemoryStart = data;
  m_pMemoryCursor = data;
  m_memorySize = data != nullptr ? size : 0;
  return RESULT_OK;
}

TResult CWaveReader::OpenFromPacker(const PackerEntry*) { return RESULT_FAILED; }

TResult CWaveReader::Open(const char16_t* path) {
  Release();
  // Pointers from an earlier memory block stay set; this flag keeps Reset and Read away from them.
  m_memoryMode = 0;
  m_dataSize = 0;
  if (path == nullptr) return RESULT_FAILED;
  m_pFile = riff::Open(path, riff::kAllocBuffer | riff::kRead);
  if (m_pFile == nullptr) return RESULT_FAILED;
  // The order matters: Reset searches inside the RIFF chunk that ReadHeader fills in. An empty
  // data chunk counts as a failure.
  if (Failed(ReadHeader()) || Failed(Reset()) || m_dataChunk.size == 0) {
    Release();
    return RESULT_FAILED;
  }
  m_dataSize = m_dataChunk.size;
  return RESULT_OK;
}

TResult CWaveReader::ReadHeader() {
  FreeFormat();
  m_riffChunk = {};
  if (riff::Descend(m_pFile, &m_riffChunk, nullptr, 0) != riff::kOk ||
      m_riffChunk.id != riff::kFourCCRiff || m_riffChunk.type != riff::kFourCCWave) {
    return RESULT_FAILED;
  }
  riff::ChunkInfo fmt;
  fmt.id = riff::kFourCCFmt;
  if (riff::Descend(m_pFile, &fmt, &m_riffChunk, riff::kFindChunk) != riff::kOk ||
      fmt.size < kPcmFormatBytes) {
    return RESULT_FAILED;
  }
  uint8_t head[kFormatHeadBytes];
  if (riff::Read(m_pFile, head, kPcmFormatBytes) != static_cast<int32_t>(kPcmFormatBytes)) {
    return RESULT_FAILED;
  }
  const uint16_t tag = ReadLE16(head);
  // Only a chunk that holds the extra-size field has extra bytes, and only as many as it holds.
  uint16_t extra = 0;
  if (tag != WAVE_FORMAT_PCM && fmt.size >= kFormatHeadBytes) {
    if (riff::Read(m_pFile, head + kPcmFormatBytes, 2) != 2) return RESULT_FAILED;
    const uint32_t held = fmt.size - kFormatHeadBytes;
    const uint16_t claimed = ReadLE16(head + kPcmFormatBytes);
    // With 22 bytes held, a claim of 30 gives 22 and a claim of 10 gives 10. The cast loses
    // nothing, as held is here no larger than a 16-bit claim.
    extra = claimed < held ? claimed : static_cast<uint16_t>(held);
  }

  void* block = MemoryAlloc(kFormatHeadBytes + extra, __FILE__, __LINE__);
  if (block == nullptr) return RESULT_FAILED;
  auto* format = static_cast<WAVEFORMATEX*>(block);
  format->wFormatTag = tag;
  format->nChannels = ReadLE16(head + 2);
  format->nSamplesPerSec = ReadLE32(head + 4);
  format->nAvgBytesPerSec = ReadLE32(head + 8);
  format->nBlockAlign = ReadLE16(head + 12);
  format->wBitsPerSample = ReadLE16(head + 14);
  format->cbSize = extra;
  // The extension keeps the bytes of the file, as the format record is defined.
  uint8_t* extension = static_cast<uint8_t*>(block) + kFormatHeadBytes;
  // Until both steps succeed the block belongs to this method alone, so failure frees it here and
  // m_pFormat stays null.
  if ((extra > 0 && riff::Read(m_pFile, extension, extra) != extra) ||
      riff::Ascend(m_pFile, &fmt, 0) != riff::kOk) {
    MemoryFree(block, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  m_pFormat = format;
  return RESULT_OK;
}

TResult CWaveReader::Reset() {
  if (m_memoryMode != 0) {
    m_pMemoryCursor = m_pMemoryStart;
    return RESULT_OK;
  }
  if (m_pFile == nullptr) return RESULT_FAILED;
  // "data" is searched from the first chunk behind the form type, so it may stand before
  // "fmt ". The chunk reader cuts its size to what the RIFF chunk and the file hold.
  riff::ChunkInfo data;
  data.id = riff::kFourCCData;
  // The 4 bytes skipped are the form type at the start of the RIFF chunk's data.
  if (riff::Seek(m_pFile, m_riffChunk.dataOffset + 4, riff::kSeekSet) < 0 ||
      riff::Descend(m_pFile, &data, &m_riffChunk, riff::kFindChunk) != riff::kOk) {
    m_dataChunk.size = 0;
    return RESULT_FAILED;
  }
  m_dataChunk = data;
  return RESULT_OK;
}

TResult CWaveReader::Read(uint8_t* destination, uint32_t count, uint32_t* read) {
  if (m_pFile != nullptr && destination != nullptr && read != nullptr) {
    *read = 0;
    riff::BufferInfo info;
    if (riff::GetInfo(m_pFile, &info, 0) != riff::kOk) return RESULT_FAILED;
    const uint32_t wanted = count < m_dataChunk.size ? count : m_dataChunk.size;
    // Taken off before copying, so a failed read uses up its share too; Reset finds the full size
    // again.
    m_dataChunk.size -= wanted;
    uint32_t copied = 0;
    while (copied < wanted) {
      // An empty buffer is refilled; if it is still empty afterwards the file has ended, and the
      // loop must stop.
      if (info.next == info.endRead &&
          (riff::Advance(m_pFile, &info, riff::kRead) != riff::kOk || info.next == info.endRead)) {
        break;
      }
      const size_t held = static_cast<size_t>(info.endRead - info.next);
      const size_t run = wanted - copied < held ? wanted - copied : held;
      std::memcpy(destination + copied, info.next, run);
      info.next += run;
      copied += static_cast<uint32_t>(run);
    }
    // Hands the moved position back to the file even after a short copy, so the next read
    // continues from there.
    if (riff::SetInfo(m_pFile, &info, 0) != riff::kOk || copied < wanted) return RESULT_FAILED;
    *read = wanted;
    return RESULT_OK;
  }
  if (m_memoryMode != 0 && m_pMemoryCursor != nullptr) {
    // With 100 bytes and the cursor at 60, a request for 64 copies 40. At the end it copies 0 and
    // still returns RESULT_OK.
    const uint32_t left = m_memorySize - static_cast<uint32_t>(m_pMemoryCursor - m_pMemoryStart);
    const uint32_t wanted = count < left ? count : left;
    if (wanted > 0 && destination == nullptr) return RESULT_FAILED;
    if (wanted > 0) std::memcpy(destination, m_pMemoryCursor, wanted);
    m_pMemoryCursor += wanted;
    if (read != nullptr) *read = wanted;
    return RESULT_OK;
  }
  return RESULT_FAILED;
}
