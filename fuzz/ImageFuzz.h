#pragma once
// The image fuzz targets' one body: the input is decoded by C3DTextureRaw from memory and from a
// file under a name whose extension chooses the reader, with fitting to a 64 x 64 maximum.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Tarnel3D/3DTextureRaw.h"
#include "Tarnel3D/3DWorldData.h"
#include "platform/text/Utf.h"

namespace fuzz {

inline CWorldData* ImageWorld() {
  static CWorldData* world = [] {
    auto* made = static_cast<CWorldData*>(calloc(1, sizeof(CWorldData)));
    made->maxTextureWidth = 64;
    made->maxTextureHeight = 64;
    return made;
  }();
  return world;
}

// A fresh file name once, with the extension; each input is written under it.
inline const std::u16string& InputPath(const char* extension) {
  static const std::u16string path = [extension] {
    char pattern[] = "/tmp/fuzz_image-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) abort();
    close(fd);
    unlink(pattern);
    const std::string name = std::string(pattern) + extension;
    char16_t wide[512];
    if (!platform::Utf8ToUtf16(name.c_str(), wide, 512)) abort();
    return std::u16string(wide);
  }();
  return path;
}

inline int FuzzImage(const uint8_t* data, size_t size, const char* extension) {
  CWorldData* world = ImageWorld();
  // The first byte asks for power-of-two sides and a downscale shift.
  world->powerOfTwoRequired = size > 0 ? data[0] & 1 : 0;
  world->downscaleShift = size > 0 ? (data[0] >> 1) & 3 : 0;
  const std::u16string name = std::u16string(u"input") + std::u16string(extension, extension + 4);

  C3DTextureRaw fromMemory(world);
  fromMemory.MakeFromAddress(data, static_cast<int32_t>(size), name.c_str());
  fromMemory.Release();

  const std::u16string& path = InputPath(extension);
  char native[512];
  if (!platform::Utf16ToUtf8(path.c_str(), native, sizeof native)) abort();
  FILE* file = fopen(native, "wb");
  if (file == nullptr) abort();
  fwrite(data, 1, size, file);
  fclose(file);
  C3DTextureRaw fromFile(world);
  fromFile.LoadFromFile(path.c_str());
  fromFile.Release();
  unlink(native);
  return 0;
}

}  // namespace fuzz
