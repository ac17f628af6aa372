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

void C3DShader::KeepName(const char16_t* name) {
  // Copied before the old name goes: the new name may lie inside it.
  char16_t* copy = name != nullptr ? StringDuplicate(name) : nullptr;
  MemoryFree(m_pName, __FILE__, __LINE__);
  m_pName = copy;
}
