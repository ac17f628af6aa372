#pragma once
// The interface of every parameter store: typed getters over sections and keys, each with the
// default the caller compiled in. Stores are read-only, so the setters of this class are the
// answer of every store.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class CUtilsParametersBase : public CRootObject {
 public:
  // 1 lets a run of lookups in one section start behind that section's header.
  virtual void SetCacheMode(int mode) { m_cacheMode = mode; }

  virtual bool GetBool(const char16_t* section, const char16_t* key, bool defaultValue) = 0;
  virtual uint8_t GetByte(const char16_t* section, const char16_t* key, uint8_t defaultValue) = 0;
  virtual int16_t GetShort(const char16_t* section, const char16_t* key, int16_t defaultValue) = 0;
  virtual int32_t GetInt(const char16_t* section, const char16_t* key, int32_t defaultValue) = 0;
  virtual uint32_t GetHex(const char16_t* section, const char16_t* key, uint32_t defaultValue) = 0;
  virtual float GetFloat(const char16_t* section, const char16_t* key, float defaultValue) = 0;
  virtual double GetDouble(const char16_t* section, const char16_t* key, double defaultValue) = 0;
  // out has room for max units, NUL included.
  virtual TResult GetString(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                            char16_t* out, size_t max) = 0;
  // As GetString, with prefix (when not null) put in front of the text.
  virtual TResult GetPath(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                          char16_t* out, size_t max, const char16_t* prefix) = 0;

  // Not supported: nothing changes.
  virtual TResult SetBool(const char16_t*, const char16_t*, bool) { return RESULT_FAILED; }
  virtual TResult SetByte(const char16_t*, const char16_t*, uint8_t) { return RESULT_FAILED; }
  virtual TResult SetShort(const char16_t*, const char16_t*, int16_t) { return RESULT_FAILED; }
  virtual TResult SetInt(const char16_t*, const char16_t*, int32_t) { return RESULT_FAILED; }
  virtual TResult SetHex(const char16_t*, const char16_t*, uint32_t) { return RESULT_FAILED; }
  virtual TResult SetFloat(const char16_t*, const char16_t*, float) { return RESULT_FAILED; }
  virtual TResult SetDouble(const char16_t*, const char16_t*, double) { return RESULT_FAILED; }
  virtual TResult SetString(const char16_t*, const char16_t*, const char16_t*) { return RESULT_FAILED; }

 protected:
  CUtilsParametersBase() = default;

  int m_cacheMode = 0;
};
