#pragma once
// The Direct3D 8.1 renderer's registry entry: descriptor "DX81" / "DirectX 8.1" (id 2), whose
// create function makes a C3DEngineDX81 and whose destroy function is DestroyModule.
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/RootObject.h"

struct CWorldData;

// A new renderer over the record, not yet loaded; null when out of memory (the record's last
// result is then RESULT_OUT_OF_MEMORY).
CRootObject* CreateRendererDX81(CWorldData* world);

// Appends the entry to the renderer row; null when out of memory.
ModuleEntry* Register3DEngineDX81(ModuleRegistry* registry);
