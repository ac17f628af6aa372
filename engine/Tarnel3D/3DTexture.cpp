/*
 * Gives a texture its default behaviour: it holds a name and a size but no pixels, so drawing
 * calls do nothing and pixel access returns zero or failure. Images come in through three loaders,
 * for a memory block, an archive entry and a file. Each decodes into a temporary C3DTextureRaw and
 * hands it to TakeDecoded, which empties this texture, passes the pixels to MakeFromRaw and
 * destroys the temporary.
 */
#include "Tarnel3D/3DTexture.h"

#include "Tarnel3D/3DDataName.h"
#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

C3DTexture::~C3DTexture() { MemoryFree(m_pName, __FILE__, __LINE__); }

TResult C3DTexture::Release() { return ClearSize(); }

void C3DTexture::ApplyStates(uint32_t objectFlags, uint32_t stage) { (void)objectFlags, (void)stage; }

void C3DTexture::Bind(uint32_t stage) { (void)stage; }

TResult C3DTexture::CopyFromScreen(uint8_t subImage, uint8_t windowSize, uint8_t alpha, int32_t level) {
  (void)subImage, (void)windowSize, (void)alpha, (void)level;
  return RESULT_FAILED;
}

void C3DTexture::NoOp3(uint32_t first, uint32_t second, uint32_t third) { (void)first, (void)second, (void)third; }

uint32_t C3DTexture::GetPixel(float u, float v) {
  (void)u, (void)v;
  return 0;
}

TResult C3DTexture::MakeFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels,
                                const char16_t* name) {
  (void)width, (void)height, (void)bitsPerPixel, (void)pixels;
  // Without a name the present one stays; passing null on to SetName would erase it.
  if (name == nullptr) return RESULT_OK;
  return SetName(GetDataRelativeName(m_pWorld, name));
}

namespace {

C3DTextureRaw* NewDecodedImage(CWorldData* world) {
  C3DTextureRaw* raw = new C3DTextureRaw(world);
  if (raw == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return raw;
}

}  // namespace

// Takes over raw and deletes it on success and failure alike, so callers must not touch it
// afterwards. The decoding runs as an argument, before this body starts.
TResult C3DTexture::TakeDecoded(C3DTextureRaw* raw, TResult decoded, const char16_t* name) {
  TResult result = RESULT_FAILED;
  // The old content is released only once decoding has succeeded, so an unreadable image leaves
  // this texture as it was.
  if (Succeeded(decoded) && Succeeded(Release())) {
    const TResult made = MakeFromRaw(raw->GetWidth(), raw->GetHeight(), raw->GetBitsPerPixel(), raw->GetPixels(), name);
    result = Succeeded(made) ? RESULT_OK : RESULT_FAILED;
    m_downscaleShift = raw->GetDownscaleShift();
  }
  raw->Release();
  delete raw;
  return result;
}

TResult C3DTexture::MakeFromAddress(const uint8_t* data, uint32_t size, const char16_t* name) {
  // The decoder takes a signed size, in which a larger value would not fit.
  if (size > INT32_MAX) return RESULT_FAILED;
  C3DTextureRaw* raw = NewDecodedImage(m_pWorld);
  if (raw == nullptr) return RESULT_FAILED;
  return TakeDecoded(raw, raw->MakeFromAddress(data, static_cast<int32_t>(size), name), name);
}

TResult C3DTexture::LoadFromPacker(PackerEntry* archive) {
  C3DTextureRaw* raw = NewDecodedImage(m_pWorld);
  if (raw == nullptr || archive == nullptr) {
    delete raw;
    return RESULT_FAILED;
  }
  return TakeDecoded(raw, raw->LoadFromPacker(archive), archive->entryName);
}

TResult C3DTexture::LoadFromFile(const char16_t* path) {
  C3DTextureRaw* raw = NewDecodedImage(m_pWorld);
  if (raw == nullptr) return RESULT_FAILED;
  return TakeDecoded(raw, raw->LoadFromFile(path), path);
}

TResult C3DTexture::NotSupported(uintptr_t argument) {
  (void)argument;
  return RESULT_FAILED;
}

// One non-zero field is enough, so only a fully cleared size counts as none.
bool C3DTexture::HasSize() { return m_width != 0 || m_height != 0 || m_bitsPerPixel != 0; }

TResult C3DTexture::ClearSize() {
  m_width = 0;
  m_height = 0;
  m_bitsPerPixel = 0;
  return RESULT_OK;
}

TResult C3DTexture::UpdateFromRaw(uint16_t width, uint16_t height, uint8_t bitsPerPixel, const uint8_t* pixels) {
  (void)width, (void)height, (void)bitsPerPixel, (void)pixels;
  return RESULT_FAILED;
}

// Null removes the name. The copy is made before the old name is freed, so running out of memory
// keeps the old one and name may even point at m_pName.
TResult C3DTexture::SetName(const char16_t* name) {
  char16_t* copy = nullptr;
  if (name != nullptr) {
    copy = StringDuplicate(name);
    if (copy == nullptr) return RESULT_OUT_OF_MEMORY;
  }
  MemoryFree(m_pName, __FILE__, __LINE__);
  m_pName = copy;
  return RESULT_OK;
}
