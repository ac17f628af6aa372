#pragma once
// What the strings manager needs of the managed world: the source kind of raw data files and the
// opening of one of them by name. The managed world implements it; tests give their own.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsStream.h"

// Raw-data source kinds (bits 12-15 of the managed world's source selector).
constexpr int32_t kSourceAddress = 1;  // embedded in the program
constexpr int32_t kSourcePacker = 2;   // an archive entry
constexpr int32_t kSourceFile = 4;     // a loose file under the data folder

// Open modes: with kRawOpenAny the external archive is searched first, then the main one; with
// kRawOpenExternalOnly only the external archive when one is set.
constexpr int32_t kRawOpenAny = 0;
constexpr int32_t kRawOpenExternalOnly = 2;

class CRawStreamSource {
 public:
  virtual int32_t GetRawSourceKind() = 0;
  // An opened stream, or null when the name is not found. The caller closes and deletes it.
  virtual CUtilsStream* OpenRawStream(const char16_t* name, int32_t mode) = 0;

 protected:
  ~CRawStreamSource() = default;
};
