/*
 * Deletes a module through its root class; null does nothing.
 */
#include "Tarnel3D/DestroyModule.h"

void DestroyModule(CRootObject* module) { delete module; }
