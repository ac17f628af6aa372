/*
 * Allocates zeroed byte blocks and frees them with their object; a size of 0 still gets one byte,
 * so null means failure.
 */
#include "platform/d3d8/ID3DXBuffer.h"

#include <cstdlib>
#include <new>

namespace platform::d3d8 {

ID3DXBuffer* ID3DXBuffer::Create(size_t size) {
  void* bytes = calloc(size != 0 ? size : 1, 1);
  if (bytes == nullptr) return nullptr;
  ID3DXBuffer* buffer = new (std::nothrow) ID3DXBuffer(bytes, size);
  if (buffer == nullptr) free(bytes);
  return buffer;
}

ID3DXBuffer::~ID3DXBuffer() { free(bytes_); }

}  // namespace platform::d3d8
