/*
 * Gets a game world ready to draw with the chosen renderer. The constructor installs the device
 * back end that Direct3D needs, and Load then registers the engine module, reads the parameter
 * texts and passes stores and paths to the world before loading it. All of these stay members of
 * the session, which therefore has to outlive the world.
 */
#include "PictureWorld.h"

#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "Tarnel3D_GL/ModuleGL.h"
#include "TarnelUtils/ModuleRegistry.h"
#include "TarnelUtils/UtilsPacker.h"
#include "TarnelUtils/UtilsParameters.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8gl/GLBackend.h"
#include "support/TempFolder.h"
#include "support/Text16.h"

namespace pelago_test {

namespace {

// The store reads its text where it lies: the text lives as long as the store.
std::unique_ptr<CUtilsParameters> Store(const std::string& path, std::string* text) {
  *text = test::ReadFileBytes(path);
  // The address is taken only after the read, since assigning to the string may move its bytes.
  return std::make_unique<CUtilsParameters>(reinterpret_cast<const uint8_t*>(text->data()),
                                            static_cast<int32_t>(text->size()));
}

}  // namespace

PictureSession::PictureSession(test::Renderer renderer) : m_renderer(renderer) {
  if (renderer == test::Renderer::Direct3D) {
    m_backend = std::make_unique<platform::d3d8gl::GLBackend>();
    platform::d3d8::SetBackend(m_backend.get());
  }
}

PictureSession::~PictureSession() {
  // The global pointer is cleared while the back end still exists; the member is destroyed only
  // after this body.
  if (m_backend != nullptr) platform::d3d8::SetBackend(nullptr);
}

bool PictureSession::Load(PictureWorld* world, platform::HWND window, uint16_t width, uint16_t height,
                          const SampleDataCopy& data) {
  CWorldData& record = *world->GetWorldData();
  ModuleEntry* entry = m_renderer == test::Renderer::OpenGL ? Register3DEngineGL(&record.modules)
                                                            : Register3DEngineDX81(&record.modules);
  if (entry == nullptr) return false;
  m_engineStore = Store(PELAGO_SAMPLE_SOURCES "/params/engine.ini", &m_engineText);
  m_gameStore = Store(PELAGO_SAMPLE_SOURCES "/params/game.ini", &m_gameText);
  m_dataFolder = test::ToUtf16(data.DataFolder());
  m_archive = test::ToUtf16(data.ArchivePath());
  // The steps build on each other, and the first failure skips the rest.
  return Succeeded(world->SetParameters(m_engineStore.get(), m_gameStore.get(), nullptr, m_archive.c_str(), 0,
                                        FindPackerEntry, nullptr)) &&
         Succeeded(world->SetPaths(u"Sample", m_dataFolder.c_str(), 0, 0)) &&
         Succeeded(ValidPlatform(entry->descriptor->id, 0, 0, 0, &record.modules)) &&
         Succeeded(world->Load(window, width, height, 32, 0, 0, 0, 1, m_dataFolder.c_str(), kWorldSizeFromVirtual,
                               kWorldSizeFromVirtual));
}

}  // namespace pelago_test
