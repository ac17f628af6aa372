/*
 * Opens the file, has the base class read and unscramble everything from its start to its end, and
 * closes it again.
 */
#include "TarnelUtils/UtilsParameters_File.h"

#include <cstdio>

#include "platform/file/FileOpen.h"

CUtilsParameters_File::CUtilsParameters_File(const char16_t* path, uint32_t key) {
  FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return;
  ReadText(file, BytesLeft(file), key);
  fclose(file);
}

CUtilsParameters_File::~CUtilsParameters_File() { FreeOwnedText(); }
