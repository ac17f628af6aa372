#pragma once
// Little-endian fields of the description files and the profile blocks, one at a time; each
// answers false on a short read or write and leaves *value unchanged then.
#include <cstdint>

class CUtilsStream;

bool ReadField8(CUtilsStream* stream, uint8_t* value);
bool ReadField16(CUtilsStream* stream, uint16_t* value);
bool ReadField32(CUtilsStream* stream, uint32_t* value);
bool ReadFieldInt(CUtilsStream* stream, int32_t* value);
bool ReadFieldFloat(CUtilsStream* stream, float* value);

bool WriteField8(CUtilsStream* stream, uint8_t value);
bool WriteField16(CUtilsStream* stream, uint16_t value);
bool WriteField32(CUtilsStream* stream, uint32_t value);
bool WriteFieldInt(CUtilsStream* stream, int32_t value);
bool WriteFieldFloat(CUtilsStream* stream, float value);
