#include "Tarnel3D/3DTexture.h"

#include "TarnelUtils/UtilsMemory.h"
#include "TarnelUtils/UtilsString.h"

C3DTexture::~C3DTexture() { MemoryFree(m_pName, __FILE__, __LINE__); }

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
