#pragma once
// The operating-system network module's registry entry ("OS", id 1): its create function and
// its registration, whose destroy function is DestroyModule.
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/RootObject.h"

struct CWorldData;

// A new CNetworkEngineOS over the record, not yet loaded; null when out of memory (the record's
// last result is then RESULT_OUT_OF_MEMORY).
CRootObject* CreateNetworkOS(CWorldData* world);

// Appends the network row's entry; null when out of memory.
ModuleEntry* RegisterNetworkOS(ModuleRegistry* registry);
