/*
 * Keeps each kind's entries in a growing null-ended pointer array until ValidPlatform copies the
 * chosen ones into the registry and frees the arrays. Registration therefore has to come before
 * ValidPlatform. Entry pointers handed out by registration die with the rows, while the copied
 * selections remain usable.
 */
#include "TarnelUtils/ModuleRegistry.h"

#include "TarnelUtils/UtilsMemory.h"

namespace {

size_t CountEntries(ModuleEntry* const* row) {
  size_t count = 0;
  if (row != nullptr) {
    while (row[count] != nullptr) ++count;
  }
  return count;
}

void SelectEntry(ModuleEntry* const* row, int32_t id, ModuleEntry* selected) {
  // Both ids are cut to their low 16 bits, so 0x10002 matches a descriptor with id 2.
  const uint16_t wanted = static_cast<uint16_t>(id);
  for (size_t i = 0; row != nullptr && row[i] != nullptr; ++i) {
    const ModuleDescriptor* descriptor = row[i]->descriptor;
    if (descriptor != nullptr && static_cast<uint16_t>(descriptor->id) == wanted) {
      *selected = *row[i];
      return;
    }
  }
}

}  // namespace

ModuleEntry* RegisterModule(int32_t row, ModuleRegistry* registry) {
  if (row < 0 || static_cast<size_t>(row) >= kModuleKindCount) return nullptr;
  ModuleEntry** current = registry->rows[row];
  const size_t count = CountEntries(current);
  // The entry is allocated before the row grows, so a failure of either allocation leaves the
  // registered row as it was.
  auto* entry = static_cast<ModuleEntry*>(MemoryCalloc(1, sizeof(ModuleEntry), __FILE__, __LINE__));
  if (entry == nullptr) return nullptr;
  // A failed realloc leaves the old block untouched, so the row stays valid.
  auto** grown = static_cast<ModuleEntry**>(
      MemoryRealloc(current, (count + 2) * sizeof(ModuleEntry*), __FILE__, __LINE__));
  if (grown == nullptr) {
    MemoryFree(entry, __FILE__, __LINE__);
    return nullptr;
  }
  grown[count] = entry;
  grown[count + 1] = nullptr;
  registry->rows[row] = grown;
  return entry;
}

ModuleEntry* RegisterModuleEntry(int32_t row, ModuleRegistry* registry, const ModuleDescriptor* descriptor,
                                 ModuleCreateFunction create, ModuleDestroyFunction destroy) {
  ModuleEntry* entry = RegisterModule(row, registry);
  if (entry == nullptr) return nullptr;
  // Just the pointer is kept, here and in a later selection, so the descriptor must outlive both.
  entry->descriptor = descriptor;
  entry->create = create;
  entry->destroy = destroy;
  return entry;
}

TResult ValidPlatform(int32_t rendererId, int32_t audioId, int32_t inputId, int32_t networkId,
                      ModuleRegistry* registry) {
  SelectEntry(registry->rows[MODULE_AUDIO], audioId, &registry->selected[MODULE_AUDIO]);
  SelectEntry(registry->rows[MODULE_INPUT], inputId, &registry->selected[MODULE_INPUT]);
  SelectEntry(registry->rows[MODULE_NETWORK], networkId, &registry->selected[MODULE_NETWORK]);
  SelectEntry(registry->rows[MODULE_3D], rendererId, &registry->selected[MODULE_3D]);
  // Only the renderer is mandatory. After a failure the rows are still there, so the call can be
  // repeated with another renderer id; the other kinds keep what was just selected.
  if (registry->selected[MODULE_3D].descriptor == nullptr) return RESULT_FAILED;
  UnregisterModules(registry);
  return RESULT_OK;
}

void UnregisterModules(ModuleRegistry* registry) {
  // The loop variable is a reference, so the null written below reaches the registry and a second
  // call finds no entries to free.
  for (ModuleEntry**& row : registry->rows) {
    for (size_t i = 0; row != nullptr && row[i] != nullptr; ++i) MemoryFree(row[i], __FILE__, __LINE__);
    MemoryFree(row, __FILE__, __LINE__);
    row = nullptr;
  }
}
