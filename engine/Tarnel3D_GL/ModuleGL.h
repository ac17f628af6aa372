#pragma once
// The OpenGL renderer's registry entry: descriptor "GL" / "OpenGL 1.2" (id 4), whose create
// function makes a C3DEngineGL and whose destroy function is DestroyModule.
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/RootObject.h"

struct CWorldData;

// A new renderer over the record, not yet loaded; null when out of memory (the record's last
// result is then RESULT_OUT_OF_MEMORY).
CRootObject* Create3DEngineGL(CWorldData* world);

// Appends the entry to the renderer row; null when out of memory.
ModuleEntry* Register3DEngineGL(ModuleRegistry* registry);
