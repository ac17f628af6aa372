#pragma once
// The static tables of the program: module descriptors (row = id), screen resolutions, colour
// depths, languages (row = language index) and platforms (row = platform index).
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/ModuleRegistry.h"

constexpr size_t kRendererDescriptorCount = 11;
constexpr size_t kAudioDescriptorCount = 6;
constexpr size_t kNetworkDescriptorCount = 2;
extern const ModuleDescriptor kRendererDescriptors[kRendererDescriptorCount];
extern const ModuleDescriptor kAudioDescriptors[kAudioDescriptorCount];
extern const ModuleDescriptor kNetworkDescriptors[kNetworkDescriptorCount];

struct ResolutionInfo {
  uint16_t index;
  uint16_t width;
  uint32_t height;
  const char16_t* label;  // "1024 x 768"
};
constexpr size_t kResolutionCount = 22;
constexpr size_t kDefaultResolutionRow = 16;  // the default window, 1024 x 768
extern const ResolutionInfo kResolutions[kResolutionCount];

struct ColourDepthInfo {
  uint16_t index;
  uint16_t bitsPerPixel;
  const char16_t* label;
};
constexpr size_t kColourDepthCount = 2;
constexpr size_t kDefaultColourDepthRow = 1;  // 32 bits
extern const ColourDepthInfo kColourDepths[kColourDepthCount];

struct LanguageInfo {
  uint32_t charsetMask;  // the charset font pages the language needs
  const char16_t* code;  // put before the last "." of localised file names
  uint32_t wrapAnywhere;  // texts wrap between any two characters
};
constexpr size_t kLanguageCount = 12;
extern const LanguageInfo kLanguages[kLanguageCount];

struct PlatformInfo {
  const char16_t* name;  // upper case, as in the game's "DEFAULT_%s_WIDTH" keys
  const char16_t* mixedCaseName;
  int32_t flag;  // 1 for phones and handhelds
  int32_t defaultResolution;  // row of kResolutions
};
constexpr size_t kPlatformCount = 15;
constexpr int32_t kNoPlatform = 15;
extern const PlatformInfo kPlatforms[kPlatformCount];
