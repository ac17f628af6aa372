#pragma once
// The renderer-neutral shader. The base keeps the shader's name for its three loaders; the
// renderer classes call the base loader first and then compile the source and drive the device.
// The renderer creates, initialises and lists shaders; callers hand them back through its
// DeleteShader.
#include <cstdint>
#include <cstdio>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;
class C3DTexture;

class C3DShader : public CRootObject {
 public:
  explicit C3DShader(CWorldData* world) : m_pWorld(world) {}
  ~C3DShader() override;
  C3DShader(const C3DShader&) = delete;
  C3DShader& operator=(const C3DShader&) = delete;

  // A failure leaves the shader to be released and deleted by whoever made it.
  virtual TResult Init();
  // Drops the name; a loader may fill the shader again afterwards.
  virtual TResult Release();
  virtual void Reserved3();
  // Fills the texture from the picture drawn so far.
  virtual TResult CaptureScreen(C3DTexture* texture, uint32_t level);
  // Begin and End bracket the drawing that uses the shader.
  virtual TResult Begin(C3DTexture* texture0, C3DTexture* texture1, C3DTexture* texture2);
  virtual TResult End();
  // The base loaders only keep the name and always answer 0; a copy that cannot be allocated
  // leaves the shader without a name. A null name leaves the old one.
  virtual TResult MakeFromAddress(const uint8_t* data, uint32_t size, const char16_t* name);
  // The name of the entry last found in the archive.
  virtual TResult LoadFromPacker(PackerEntry* archive);
  // The path relative to the data folder.
  virtual TResult LoadFromFile(const char16_t* path);
  virtual TResult NotSupported(uintptr_t value);

  // Null until a loader named the shader.
  const char16_t* GetName() const { return m_pName; }

 protected:
  // The `size` bytes at the file's position, ended by a 0, in a block for MemoryFree:
  // RESULT_OUT_OF_MEMORY or RESULT_FAILED (a short read) leave *source null.
  static TResult ReadSource(FILE* file, uint32_t size, char** source);

  CWorldData* m_pWorld;

 private:
  // Replaces the name with a copy of name (null when name is null or out of memory).
  void KeepName(const char16_t* name);

  char16_t* m_pName = nullptr;
};
