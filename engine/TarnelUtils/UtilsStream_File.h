#pragma once
// A stream over a file of the file system.
#include <cstdio>

#include "TarnelUtils/UtilsStream.h"

// Room for a path, its NUL included.
constexpr size_t kStreamPathUnits = 260;

class CUtilsStream_File : public CUtilsStream {
 public:
  // Keeps a copy of path (259 units at most; a longer path never opens).
  CUtilsStream_File(int32_t flags, const char16_t* path);

  // "r+b" with kStreamRead and kStreamWrite, "rb" with kStreamRead, "wb" with kStreamWrite.
  // RESULT_FAILED when no file was opened, or one is open already.
  TResult Open() override;
  TResult Close() override;
  bool Read(void* buffer, size_t elementSize, size_t elementCount) override;
  // With kStreamSwapOnWrite, 2- and 4-byte elements are written reversed; the caller's buffer
  // stays unchanged.
  bool Write(const void* buffer, size_t elementSize, size_t elementCount) override;
  bool Seek(int64_t offset, int origin) override;
  int64_t Tell() override;
  bool Rewind() override;
  bool IsEOF() override;

 private:
  char16_t m_path[kStreamPathUnits] = {};
  bool m_pathFits;
  FILE* m_file = nullptr;
};
