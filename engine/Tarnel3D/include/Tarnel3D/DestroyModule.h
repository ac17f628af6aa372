#pragma once
// The destroy function of every module entry.
#include "TarnelUtils/RootObject.h"

// Deletes the module (its memory is given back); does nothing for null.
void DestroyModule(CRootObject* module);
