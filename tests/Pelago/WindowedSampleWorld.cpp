/*
 * Brings a game world up in a real window by registering one of two renderer modules, reading the
 * sample's parameter files and running the world's own start sequence. Each step feeds the next:
 * the registered module's id goes to the platform check, and the parameters and paths are set
 * before the world loads. Objects handed over by pointer are kept as members, so this helper has
 * to outlive the world.
 */
#include "WindowedSampleWorld.h"

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsPacker.h"
#include "platform/d3d8/D3D8.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace pelago_test {

WindowedSampleWorld::~WindowedSampleWorld() {
  // Runs before the members are destroyed, so the device layer drops its pointer before the back
  // end is freed. With OpenGL nothing was set and nothing is reset.
  if (m_backend != nullptr) platform::d3d8::SetBackend(nullptr);
}

bool WindowedSampleWorld::Load(CPelagoWorld* world, platform::HWND window, uint16_t width, uint16_t height) {
  CWorldData& data = *world->GetWorldData();
  ModuleEntry* entry = nullptr;
  if (m_renderer == test::Renderer::OpenGL) {
    entry = Register3DEngineGL(&data.modules);
  } else {
    m_backend = std::make_unique<platform::d3d8gl::GLBackend>();
    platform::d3d8::SetBackend(m_backend.get());
    entry = Register3DEngineDX81(&data.modules);
  }
  if (entry == nullptr) return false;
  m_engineText = test::ReadFileBytes(PELAGO_SAMPLE_SOURCES "/params/engine.ini");
  m_gameText = test::ReadFileBytes(PELAGO_SAMPLE_SOURCES "/params/game.ini");
  // The stores are built over the member strings' bytes; declared after those strings, they are
  // destroyed first.
  m_engineStore = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(m_engineText.data()),
                                                     static_cast<int32_t>(m_engineText.size()));
  m_gameStore = std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(m_gameText.data()),
                                                   static_cast<int32_t>(m_gameText.size()));
  const std::u16string dataFolder = test::ToUtf16(PELAGO_RUN_FOLDER "/Data_full_Win32/");
  const std::u16string archive = dataFolder + u"Sample_full_Win32.pak";
  // The chain stops at the first failing step, so a refused platform never reaches the world's
  // Load.
  return Succeeded(world->SetParameters(m_engineStore.get(), m_gameStore.get(), nullptr, archive.c_str(), 0,
                                        FindPackerEntry, nullptr)) &&
         Succeeded(world->SetPaths(u"Sample", dataFolder.c_str(), 0, 0)) &&
         Succeeded(ValidPlatform(entry->descriptor->id, 0, 0, 0, &data.modules)) &&
         Succeeded(world->Load(window, width, height, 32, 0, 0, 0, 1, dataFolder.c_str(), kWorldSizeFromVirtual,
                               kWorldSizeFromVirtual));
}

}  // namespace pelago_test
