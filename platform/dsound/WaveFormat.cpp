/*
 * Validates a caller's format and keeps it in one fixed-size record, from which CopyKeptFormat
 * later hands back as many bytes as were kept or as fit.
 */
#include "platform/dsound/WaveFormat.h"

#include <cstring>

namespace platform::dsound {
namespace {

bool IsPlayableShape(const WAVEFORMATEX& head) {
  const bool shapeKnown = (head.nChannels == 1 || head.nChannels == 2) &&
                          (head.wBitsPerSample == 8 || head.wBitsPerSample == 16);
  return shapeKnown && head.nSamplesPerSec >= DSBFREQUENCY_MIN &&
         head.nSamplesPerSec <= DSBFREQUENCY_MAX &&
         head.nBlockAlign == head.nChannels * head.wBitsPerSample / 8;
}

}  // namespace

HRESULT KeepFormat(const WAVEFORMATEX* format, KeptFormat* kept) {
  if (!format) return DSERR_INVALIDPARAM;
  // Only the head is read at first, because a plain PCM format may have nothing behind it.
  const WAVEFORMATEX head = *format;
  if (!IsPlayableShape(head)) return DSERR_BADFORMAT;
  if (head.wFormatTag == WAVE_FORMAT_PCM) {
    kept->record = WAVEFORMATEXTENSIBLE{};
    kept->record.Format = head;
    kept->record.Format.cbSize = 0;
    kept->size = sizeof(WAVEFORMATEX);
    return DS_OK;
  }
  // cbSize must vouch for the extension before the cast below reads it.
  if (head.wFormatTag != WAVE_FORMAT_EXTENSIBLE || head.cbSize < kExtensibleExtraBytes) {
    return DSERR_BADFORMAT;
  }
  const auto* extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format);
  if (!(extensible->SubFormat == KSDATAFORMAT_SUBTYPE_PCM) ||
      extensible->wValidBitsPerSample > head.wBitsPerSample) {
    return DSERR_BADFORMAT;
  }
  kept->record = *extensible;
  // Extra bytes beyond the known extension are not kept, so cbSize is set to match the record.
  kept->record.Format.cbSize = kExtensibleExtraBytes;
  kept->size = sizeof(WAVEFORMATEXTENSIBLE);
  return DS_OK;
}

HRESULT CopyKeptFormat(const KeptFormat& kept, WAVEFORMATEX* out, uint32_t sizeAllocated,
                       uint32_t* sizeWritten) {
  if (!out && !sizeWritten) return DSERR_INVALIDPARAM;
  uint32_t size = kept.size;
  if (out) {
    // A small buffer gets a truncated format and still DS_OK; sizeWritten tells how much. Without
    // out, it reports the full size needed.
    if (sizeAllocated < size) size = sizeAllocated;
    std::memcpy(out, &kept.record, size);
  }
  if (sizeWritten) *sizeWritten = size;
  return DS_OK;
}

}  // namespace platform::dsound
