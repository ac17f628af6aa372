#pragma once
// The module registry: the program registers the modules it carries, one row per kind, and
// ValidPlatform picks one entry per kind by descriptor id. The world record embeds
// ModuleRegistry as it is.
#include <cstddef>
#include <cstdint>

#include "TarnelUtils/UtilsResult.h"

struct CWorldData;
class CRootObject;

// Row numbers, in the order of the rows and of the selected entries.
enum ModuleKind : int32_t {
  MODULE_3D = 0,
  MODULE_AUDIO = 1,
  MODULE_INPUT = 2,
  MODULE_NETWORK = 3,
};
constexpr size_t kModuleKindCount = 4;

// Kind bits of ModuleDescriptor::flags; each descriptor adds its module's own bit.
constexpr int32_t kModuleFlagRenderer = 0x1000000;
constexpr int32_t kModuleFlagAudio = 0x2000000;
constexpr int32_t kModuleFlagNetwork = 0x8000000;

struct ModuleDescriptor {
  int32_t id;
  const char16_t* shortName;
  const char16_t* longName;
  int32_t version;  // 0x10000 for 1.0
  int32_t flags;
};

// Returns the new module, not yet loaded, or null when out of memory.
using ModuleCreateFunction = CRootObject* (*)(CWorldData* world);
// Deletes the module; does nothing for null.
using ModuleDestroyFunction = void (*)(CRootObject* module);

struct ModuleEntry {
  const ModuleDescriptor* descriptor;
  ModuleCreateFunction create;
  ModuleDestroyFunction destroy;
};

struct ModuleRegistry {
  // Copies of the chosen entries, all null until ValidPlatform.
  ModuleEntry selected[kModuleKindCount];
  // Null-ended arrays of entries in order of registration; null for a row without entries.
  ModuleEntry** rows[kModuleKindCount];
};

// Appends a zeroed entry to the row and returns it for the caller to fill; null for a row number
// outside MODULE_3D..MODULE_NETWORK or when out of memory, the row then keeping its content.
ModuleEntry* RegisterModule(int32_t row, ModuleRegistry* registry);
// RegisterModule with the entry filled in: what every module's registration does.
ModuleEntry* RegisterModuleEntry(int32_t row, ModuleRegistry* registry, const ModuleDescriptor* descriptor,
                                 ModuleCreateFunction create, ModuleDestroyFunction destroy);

// Selects for each kind the first registered entry whose descriptor id equals the requested one
// (ids compared as 16-bit values); a kind without a match keeps its selection. Fails with
// RESULT_FAILED, rows kept, when no renderer is selected; otherwise frees the rows and answers 0.
TResult ValidPlatform(int32_t rendererId, int32_t audioId, int32_t inputId, int32_t networkId,
                      ModuleRegistry* registry);

// Frees every entry and row and nulls the rows; the selections stay.
void UnregisterModules(ModuleRegistry* registry);
