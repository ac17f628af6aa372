/*
 * Pairs both operators with the wrappers; when noexcept new yields null, no constructor runs.
 */
#include "TarnelUtils/RootObject.h"

#include "TarnelUtils/UtilsMemory.h"

void* CRootObject::operator new(size_t size) noexcept { return MemoryAlloc(size, __FILE__, __LINE__); }

void CRootObject::operator delete(void* block) noexcept { MemoryFree(block, __FILE__, __LINE__); }
