#pragma once
// The renderer-neutral video: a 24-bit texture that shows the current picture, an optional
// streaming sound, a size, a name and a playing flag. The renderer creates it (CreateVideo) and
// its owner hands it back through the renderer's DeleteVideo. The owner calls Update once a frame
// while the video shows, draws its texture like any other texture, and asks IsFinished.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;
class C3DTexture;
class CAudioObject;

// Creation flag: the picture must have power-of-two sides when the world requires them.
constexpr uint32_t kVideoPowerOfTwo = 0x1;
// Value flag: start again at the end.
constexpr uint32_t kVideoLoop = 0x1;

class C3DVideo : public CRootObject {
 public:
  explicit C3DVideo(CWorldData* world) : m_pWorld(world) {}
  ~C3DVideo() override;
  C3DVideo(const C3DVideo&) = delete;
  C3DVideo& operator=(const C3DVideo&) = delete;

  // Runs once the flags and value are stored.
  virtual TResult Init() { return RESULT_OK; }
  // Drops the size, deletes the sound through the audio engine and the texture through the
  // renderer (forced). Safe to repeat.
  virtual TResult Unload();
  // One frame of playing: true while the video plays with its sound.
  virtual bool Update() { return false; }
  virtual void NoOp() {}
  virtual TResult LoadFromAddress(const uint8_t* data, uint32_t size, const char16_t* name);
  virtual TResult LoadFromPacker(PackerEntry* archive);
  virtual TResult LoadFromFile(const char16_t* path);
  virtual bool HasSize() { return m_bitsPerPixel != 0 || m_width != 0 || m_height != 0; }
  virtual bool IsFinished() { return m_playing == 0; }
  virtual void Stop() { m_playing = 0; }

  void SetCreation(uint32_t flags, uint32_t value) {
    m_flags = flags;
    m_value = value;
  }
  uint32_t GetFlags() const { return m_flags; }
  uint32_t GetValue() const { return m_value; }
  // The picture, null until loaded.
  C3DTexture* GetTexture() const { return m_pTexture; }
  // Null for a silent video.
  CAudioObject* GetSound() const { return m_pSound; }
  uint16_t GetWidth() const { return m_width; }
  uint16_t GetHeight() const { return m_height; }
  uint8_t GetBitsPerPixel() const { return m_bitsPerPixel; }
  const char16_t* GetName() const { return m_pName; }

 protected:
  // Keeps a copy of name; null keeps the previous one.
  TResult KeepName(const char16_t* name);

  CWorldData* m_pWorld;
  C3DTexture* m_pTexture = nullptr;
  CAudioObject* m_pSound = nullptr;
  uint32_t m_flags = 0;  // kVideoPowerOfTwo; bit 1: shareable
  uint32_t m_value = 0;  // kVideoLoop
  uint8_t m_bitsPerPixel = 0;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  char16_t* m_pName = nullptr;
  uint8_t m_playing = 1;
};
