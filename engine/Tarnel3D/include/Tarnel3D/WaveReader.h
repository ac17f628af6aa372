#pragma once
// Reads the format and the samples of a RIFF WAVE file for the sound loader, through the
// platform's RIFF chunk reader. Every size in the file is outside input: the chunk reader cuts a
// chunk to what its parent and the file hold, and the reader never reads past the "data" chunk.
// In memory mode it hands out a block of raw samples instead (no header is parsed there).
//
// One reader serves one load: Open (or OpenFromMemory), the format, Reset and Read as often as
// needed, then Release.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"
// The format record is the sound layer's WAVEFORMATEX; the header holds types only.
#include "platform/dsound/DSoundTypes.h"
#include "platform/riff/RiffFile.h"

struct CWorldData;

class CWaveReader : public CRootObject {
 public:
  explicit CWaveReader(CWorldData* world) : m_pWorld(world) {}
  // Gives back whatever Release has not.
  ~CWaveReader() override;
  CWaveReader(const CWaveReader&) = delete;
  CWaveReader& operator=(const CWaveReader&) = delete;

  virtual TResult Init();
  // Closes the file and frees the format.
  virtual TResult Release();
  // Memory mode over size bytes of raw samples (kept by the caller); reserved is ignored.
  virtual TResult OpenFromMemory(const uint8_t* data, uint32_t size, uint32_t reserved);
  // Not supported: RESULT_FAILED.
  virtual TResult OpenFromPacker(const PackerEntry* entry);
  // Opens a WAVE file, reads its format and finds its samples. Fails, with nothing left open,
  // for a file that is not RIFF/WAVE, lacks a "fmt " chunk of at least 16 bytes, is cut short
  // inside it, or has no samples.
  virtual TResult Open(const char16_t* path);
  // Copies up to count of the sample bytes not yet read; *read gets how many (0 at the end).
  virtual TResult Read(uint8_t* destination, uint32_t count, uint32_t* read);

  // The format from the file's "fmt " chunk: 18 + cbSize bytes, cbSize being the extra bytes
  // kept (0 for PCM and for a chunk under 18 bytes; never more than the chunk holds).
  TResult ReadHeader();
  // Back to the first sample byte; everything becomes readable again.
  TResult Reset();

  // Null until Open succeeds, and in memory mode.
  platform::dsound::WAVEFORMATEX* GetFormat() { return m_pFormat; }
  // Sample bytes of the file's "data" chunk, as far as the file holds them.
  uint32_t GetDataSize() const { return m_dataSize; }

 protected:
  void FreeFormat();

  CWorldData* m_pWorld;
  platform::dsound::WAVEFORMATEX* m_pFormat = nullptr;
  platform::riff::RiffFile* m_pFile = nullptr;
  platform::riff::ChunkInfo m_dataChunk;  // its size counts the sample bytes not yet read
  platform::riff::ChunkInfo m_riffChunk;
  uint32_t m_dataSize = 0;
  int32_t m_memoryMode = 0;
  const uint8_t* m_pMemoryStart = nullptr;
  const uint8_t* m_pMemoryCursor = nullptr;
  uint32_t m_memorySize = 0;
};
