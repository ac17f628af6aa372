/*
 * Finds the managed world behind the opaque user pointer by way of its world record and passes the
 * text to that world's main font.
 */
#include "support/DrawTextCallback.h"

#include "Font/Font.h"
#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/3DWorldData.h"

namespace test {

void DrawTextCallback(const C3DVector3* position, uint32_t color, const C3DVector2* size, uint16_t format,
                      const char16_t* text, void* user) {
  if (position == nullptr || size == nullptr || text == nullptr || user == nullptr) return;
  // This cast is unchecked, so user must point to a CWorld; only the next line tests the kind of
  // world.
  CWorldData* record = static_cast<CWorld*>(user)->GetWorldData();
  auto* world = record != nullptr ? dynamic_cast<CManagedWorld*>(record->world) : nullptr;
  if (world == nullptr || world->m_pMainFont == nullptr) return;
  world->m_pMainFont->PrintText(text, position->x, position->y, position->z, format, color, size->x, size->y, nullptr,
                                nullptr, 0);
}

}  // namespace test
