/*
 * Gives a shader its default behaviour: the loading calls only record a name, and the drawing
 * calls report success without using their arguments. The names pass through KeepName, which holds
 * its own copy until the next name, Release or the destructor frees it.
 */
#include "Tarnel3D/3DShader.h"

#include "Tarnel3D/3DDataName.h"
#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

C3DShader::~C3DShader() { KeepName(nullptr); }

TResult C3DShader::Init() { return RESULT_OK; }

TResult C3DShader::Release() {
  KeepName(nullptr);
  return RESULT_OK;
}

void C3DShader::Reserved3() {}

TResult C3DShader::CaptureScreen(C3DTexture*, uint32_t) { return RESULT_OK; }

TResult C3DShader::Begin(C3DTexture*, C3DTexture*, C3DTexture*) { return RESULT_OK; }

TResult C3DShader::End() { return RESULT_OK; }

TResult C3DShader::MakeFromAddress(const uint8_t*, uint32_t, const char16_t* name) {
  // A null name keeps the earlier one, whereas a null archive in LoadFromPacker clears it.
  if (name != nullptr) KeepName(GetFileName(name));
  return RESULT_OK;
}

TResult C3DShader::LoadFromPacker(PackerEntry* archive) {
  KeepName(archive != nullptr ? archive->entryName : nullptr);
  return RESULT_OK;
}

TResult C3DShader::LoadFromFile(const char16_t* path) {
  KeepName(GetDataRelativeName(m_pWorld, path));
  return RESULT_OK;
}

TResult C3DShader::NotSupported(uintptr_t) { return RESULT_FAILED; }

TResult C3DShader::ReadSource(FILE* file, uint32_t size, char** source) {
  *source = nullptr;
  // The 64-bit sum keeps the largest size from wrapping to 0 when the terminator is added. On
  // success the caller owns the buffer.
  char* text = static_cast<char*>(MemoryAlloc(uint64_t{size} + 1, __FILE__, __LINE__));
  if (text == nullptr) return RESULT_OUT_OF_MEMORY;
  // A short read counts as failure, and the caller's pointer stays null.
  if (fread(text, 1, size, file) != size) {
    MemoryFree(text, __FILE__, __LINE__);
    return RESULT_FAILED;
  }
  text[size] = '\0';
  *source = text;
  return RESULT_OK;
}

void C3DShader::KeepName(const char16_t* name) {
  // Copied before the old name goes: the new name may lie inside it.
  char16_t* copy = name != nullptr ? StringDuplicate(name) : nullptr;
  MemoryFree(m_pName, __FILE__, __LINE__);
  m_pName = copy;
}
