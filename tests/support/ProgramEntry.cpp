/*
 * Assembles registry entries from a descriptor, a create function and DestroyModule, and routes
 * window messages to a world. Both registrations pass through one helper, so a caller gets either
 * a filled entry or null. The window procedure keeps no state of its own; the property on the
 * window is its one link to the world.
 */
#include "support/ProgramEntry.h"

#include "ManagedWorld/ManagedWorld.h"
#include "Tarnel3D/DestroyModule.h"
#include "TarnelAudio/AudioEngineDX81.h"
#include "TarnelNetwork/CreateNetworkOS.h"
#include "TarnelUtils/UtilsTables.h"
#include "platform/window/WindowClass.h"
#include "platform/window/WindowProperties.h"

namespace test {
namespace {

// An index into kAudioDescriptors, so it has to follow that table's order.
constexpr int32_t kAudioDX81 = 2;
constexpr int32_t kNetworkOS = 1;

ModuleEntry* RegisterEntry(int32_t row, ModuleRegistry* registry, const ModuleDescriptor* descriptor,
                           ModuleCreateFunction create) {
  ModuleEntry* entry = RegisterModule(row, registry);
  if (entry == nullptr) return nullptr;
  entry->descriptor = descriptor;
  entry->create = create;
  entry->destroy = &DestroyModule;
  return entry;
}

}  // namespace

ModuleEntry* RegisterAudioDX81(ModuleRegistry* registry) {
  return RegisterEntry(MODULE_AUDIO, registry, &kAudioDescriptors[kAudioDX81], &CreateAudioDX81);
}

ModuleEntry* RegisterNetworkOS(ModuleRegistry* registry) {
  return RegisterEntry(MODULE_NETWORK, registry, &kNetworkDescriptors[kNetworkOS], &CreateNetworkOS);
}

platform::LRESULT WorldWindowProcedure(platform::HWND window, uint32_t message, platform::WPARAM wParam,
                                       platform::LPARAM lParam) {
  // A window without the property yields null, as for messages sent while the window is still
  // being created; those go straight to the default procedure.
  auto* world = static_cast<CManagedWorld*>(platform::GetPropW(window, u"pWorld"));
  if (world != nullptr) {
    const platform::WindowMessage record{window, message, wParam, lParam};
    if (Failed(world->OnMessage(&record))) return -1;
  }
  return platform::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace test
