#pragma once
// The create function of the operating-system network module's registry entry ("OS", id 1),
// whose destroy function is DestroyModule.
#include "TarnelUtils/RootObject.h"

struct CWorldData;

// A new CNetworkEngineOS over the record, not yet loaded; null when out of memory (the record's
// last result is then RESULT_OUT_OF_MEMORY).
CRootObject* CreateNetworkOS(CWorldData* world);
