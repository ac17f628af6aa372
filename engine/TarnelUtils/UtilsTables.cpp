/*
 * Holds constant data that is looked up by row, so the order of the rows is part of their meaning.
 * Moving or inserting one changes what a stored index selects, including the rows of kResolutions
 * that kPlatforms names. The array sizes come from the header: an extra row fails to compile, but
 * a missing one leaves a zeroed row with null texts at the end.
 */
#include "TarnelUtils/UtilsTables.h"

namespace {

// Shared by every descriptor except the two "-Disabled-" rows, which carry 0.
constexpr int32_t kVersion1 = 0x10000;

}  // namespace

// Each renderer adds one bit of its own to the common flag, and the bit does not follow from the
// id: row 0 has 0x4 and row 2 has 0x1.
const ModuleDescriptor kRendererDescriptors[kRendererDescriptorCount] = {
    {0, u"DX10", u"DirectX 10.0", kVersion1, kModuleFlagRenderer | 0x4},
    {1, u"DX9", u"DirectX 9.0", kVersion1, kModuleFlagRenderer | 0x2},
    {2, u"DX81", u"DirectX 8.1", kVersion1, kModuleFlagRenderer | 0x1},
    {3, u"DXM", u"DirectX Mobile", kVersion1, kModuleFlagRenderer | 0x8},
    {4, u"GL", u"OpenGL 1.2", kVersion1, kModuleFlagRenderer | 0x10},
    {5, u"GLES", u"OpenGLES 1.1", kVersion1, kModuleFlagRenderer | 0x20},
    {6, u"Tn3D", u"Tarnel3D Tn3D", kVersion1, kModuleFlagRenderer | 0x40},
    {7, u"PSGL", u"PS OpenGLES", kVersion1, kModuleFlagRenderer | 0x80},
    {8, u"PSPGU", u"PSP GU", kVersion1, kModuleFlagRenderer | 0x100},
    {9, u"FLASH", u"FlashManaged", kVersion1, kModuleFlagRenderer | 0x200},
    {10, u"FLASH3D", u"FlashStage3D", kVersion1, kModuleFlagRenderer | 0x400},
};

// Row 0 stands for no audio and adds no bit of its own. The others add 0x10000 shifted left by id
// - 1, so id 3 has 0x40000.
const ModuleDescriptor kAudioDescriptors[kAudioDescriptorCount] = {
    {0, u"", u"-Disabled-", 0, kModuleFlagAudio},
    {1, u"OS", u"Default OS Audio", kVersion1, kModuleFlagAudio | 0x10000},
    {2, u"DX81", u"DirectX Audio 8.1", kVersion1, kModuleFlagAudio | 0x20000},
    {3, u"AL", u"OpenAL 1.1", kVersion1, kModuleFlagAudio | 0x40000},
    {4, u"SLES", u"OpenSLES 1.0.1", kVersion1, kModuleFlagAudio | 0x80000},
    {5, u"FMOD4", u"FMOD 4.38.07", kVersion1, kModuleFlagAudio | 0x100000},
};

const ModuleDescriptor kNetworkDescriptors[kNetworkDescriptorCount] = {
    {0, u"", u"-Disabled-", 0, kModuleFlagNetwork},
    {1, u"OS", u"Default OS Network", kVersion1, kModuleFlagNetwork | 0x10000000},
};

// Rows rise by width, then height. A new size put in its sorted place shifts the later rows, so
// kDefaultResolutionRow and the platform defaults must move with them.
const ResolutionInfo kResolutions[kResolutionCount] = {
    {0, 200, 200, u"200 x 200"},     {1, 320, 200, u"320 x 200"},     {2, 320, 240, u"320 x 240"},
    {3, 320, 480, u"320 x 480"},     {4, 480, 272, u"480 x 272"},     {5, 480, 320, u"480 x 320"},
    {6, 480, 360, u"480 x 360"},     {7, 512, 512, u"512 x 512"},     {8, 640, 360, u"640 x 360"},
    {9, 640, 480, u"640 x 480"},     {10, 760, 570, u"760 x 570"},    {11, 800, 480, u"800 x 480"},
    {12, 800, 600, u"800 x 600"},    {13, 845, 480, u"845 x 480"},    {14, 960, 640, u"960 x 640"},
    {15, 1024, 600, u"1024 x 600"},  {16, 1024, 768, u"1024 x 768"},  {17, 1280, 1024, u"1280 x 1024"},
    {18, 1440, 900, u"1440 x 900"},  {19, 1600, 1200, u"1600 x 1200"}, {20, 1920, 1080, u"1920 x 1080"},
    {21, 2048, 1536, u"2048 x 1536"},
};

const ColourDepthInfo kColourDepths[kColourDepthCount] = {
    {0, 16, u"16 bits"},
    {1, 32, u"32 bits"},
};

// The three rows that wrap anywhere also have charset masks of their own, as does "ru"; the
// remaining eight share 0x1.
const LanguageInfo kLanguages[kLanguageCount] = {
    {0x1, u"en", 0},  {0x1, u"fr", 0},  {0x1, u"es", 0}, {0x1, u"de", 0},
    {0x1, u"it", 0},  {0x4, u"jp", 1},  {0x8, u"ch", 1}, {0x10, u"ko", 1},
    {0x2, u"ru", 0},  {0x1, u"nl", 0},  {0x1, u"pt", 0}, {0x1, u"sv", 0},
};

// The last number picks the default size: 5 is 480 x 320, 16 is 1024 x 768. kNoPlatform equals the
// row count, so it must be ruled out before indexing and raised when a platform is added.
const PlatformInfo kPlatforms[kPlatformCount] = {
    {u"WIN32", u"Win32", 0, 5},
    {u"MACOS", u"MacOS", 0, 16},
    {u"LINUX", u"Linux", 0, 16},
    {u"IPHONE", u"iPhone", 1, 5},
    {u"IPAD", u"iPad", 0, 16},
    {u"IOS", u"iOS", 0, 16},
    {u"ANDROID", u"Android", 1, 11},
    {u"FLASHMANAGED", u"FlashManaged", 0, 16},
    {u"FLASHSTAGE3D", u"FlashStage3D", 0, 16},
    {u"XBOX360", u"Xbox360", 0, 16},
    {u"PS3", u"PS3", 0, 20},
    {u"WII", u"Wii", 0, 16},
    {u"WINCE", u"WinCE", 1, 9},
    {u"S60", u"S60", 1, 8},
    {u"PSP", u"PSP", 1, 4},
};
