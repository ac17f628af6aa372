#pragma once
// One further string table read from an open stream, for screens that keep their own lists.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"
#include "TarnelUtils/UtilsStream.h"

struct CWorldData;

class CStringsRaw : public CRootObject {
 public:
  explicit CStringsRaw(CWorldData* world) : m_pWorld(world) {}
  // Frees nothing: the owner calls Release first.
  ~CStringsRaw() override = default;
  CStringsRaw(const CStringsRaw&) = delete;
  CStringsRaw& operator=(const CStringsRaw&) = delete;

  // Reads one string-table file at the stream's position; the stream stays open. A table loaded
  // before is not freed: call Release before loading again.
  virtual TResult Load(CUtilsStream* stream);
  virtual TResult Release();
  // The string at index, or an empty text (never null) for an index outside the table.
  virtual const char16_t* GetString(int32_t index);

  CWorldData* m_pWorld;
  char16_t* m_pText = nullptr;
  int32_t* m_pOffsets = nullptr;
  int32_t m_count = 0;
};
