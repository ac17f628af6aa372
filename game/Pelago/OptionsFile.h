#pragma once
// The fields of the options file and the fixed-width texts that the options and the profiles
// share: a text of N units lies in the file as N units (its units up to the terminator, zeros
// after it) and in memory as N + 1 units, so a field without a zero unit reads as all N units.
// A coded field has each unit before the terminator bit-inverted; the coding never leaves the
// field.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

class CUtilsStream;

constexpr uint16_t kOptionsVersion = 14;
constexpr uint8_t kSaveMarker = 2;
constexpr size_t kOptionsFileBytes = 326;

bool ReadSaveByte(CUtilsStream* stream, uint8_t* value);
bool WriteSaveByte(CUtilsStream* stream, uint8_t value);
bool ReadSaveWord16(CUtilsStream* stream, uint16_t* value);
bool WriteSaveWord16(CUtilsStream* stream, uint16_t value);

// out holds units + 1 units; on a failed read it is left unchanged.
bool ReadFixedText(CUtilsStream* stream, size_t units, bool coded, char16_t* out);
// At most units of the text; the rest of the field is zeros.
bool WriteFixedText(CUtilsStream* stream, size_t units, bool coded, const char16_t* text);

// One profile name entry: the marker 2, then kProfileNameUnits units. A wrong marker fails and
// leaves the name unchanged.
TResult ReadProfileName(CUtilsStream* stream, char16_t* name);
TResult WriteProfileName(CUtilsStream* stream, const char16_t* name);
