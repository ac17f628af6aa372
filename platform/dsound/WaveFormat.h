#pragma once
// Checking and keeping the sample formats that buffers are made with.
#include <cstdint>

#include "platform/dsound/DSoundTypes.h"

namespace platform::dsound {

// A format as the layer keeps it: the head and, for an extensible format, its 22 extension
// bytes; size is 18 or 40.
struct KeptFormat {
  WAVEFORMATEXTENSIBLE record;
  uint32_t size;
};

// DS_OK and the kept copy for PCM or extensible PCM with 1 or 2 channels, 8 or 16 bits, a rate
// of DSBFREQUENCY_MIN..MAX and a block align of channels x bits / 8; DSERR_BADFORMAT for any
// other format, DSERR_INVALIDPARAM for none. An extensible format is read as far as its cbSize
// says it goes.
HRESULT KeepFormat(const WAVEFORMATEX* format, KeptFormat* kept);

// The format's first sizeAllocated bytes into out (see IDirectSoundBuffer::GetFormat).
HRESULT CopyKeptFormat(const KeptFormat& kept, WAVEFORMATEX* out, uint32_t sizeAllocated,
                       uint32_t* sizeWritten);

}  // namespace platform::dsound
