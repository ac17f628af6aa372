/*
 * Puts a counting step in front of the real renderers' release. Registration swaps the module
 * entry's create function, so the registry builds a subclass whose Release first records the list
 * sizes and then runs the real one. The world and the result record reach it through two file-wide
 * pointers, which must be set before the release.
 */
#include "ListWatch.h"

#include "Tarnel3D/3DWorld.h"
#include "Tarnel3D/3DWorldData.h"
#include "Tarnel3D/AudioEngine.h"
#include "Tarnel3D/NetworkEngine.h"
#include "Tarnel3D_DX81/3DEngineDX81.h"
#include "Tarnel3D_DX81/ModuleDX81.h"
#include "Tarnel3D_GL/3DEngine_GL.h"
#include "Tarnel3D_GL/ModuleGL.h"

namespace test {
namespace {

// Neither is owned: both must outlive the release, and a second watch replaces the first.
CWorld* g_world = nullptr;
ListCounts* g_counts = nullptr;

void TakeCounts(C3DEngine* renderer) {
  // Without a watch nothing is recorded, and once taken, a later Release can't overwrite the
  // counts.
  if (g_counts == nullptr || g_counts->taken) return;
  auto& lists = g_counts->lists;
  lists = {{"objects", renderer->m_plistObjects.GetCount()},
           {"index objects", renderer->m_plistObjectsIndex.GetCount()},
           {"textures", renderer->m_plistTextures.GetCount()},
           {"videos", renderer->m_plistVideos.GetCount()},
           {"shaders", renderer->m_plistShaders.GetCount()},
           {"stencil shadows", renderer->m_listStencilShadow.GetCount()},
           {"containers", renderer->m_listContainer.GetCount()}};
  // A missing engine adds no rows, so the total shows it: 7 renderer lists, 8 with audio, 13 with
  // network too.
  if (CAudioEngine* audio = g_world->m_pAudioEngine) lists.push_back({"sounds", audio->m_plistSounds.GetCount()});
  if (CNetworkEngine* network = g_world->m_pNetworkEngine) {
    lists.push_back({"HTTP clients", network->m_listNertworkClientHTTP.GetCount()});
    lists.push_back({"TCP clients", network->m_listNertworkClientTCP.GetCount()});
    lists.push_back({"TCP servers", network->m_listNertworkServerTCP.GetCount()});
    lists.push_back({"UDP clients", network->m_listNertworkClientUDP.GetCount()});
    lists.push_back({"UDP servers", network->m_listNertworkServerUDP.GetCount()});
  }
  g_counts->taken = true;
}

template <typename Renderer>
class Watched : public Renderer {
 public:
  using Renderer::Renderer;
  TResult Release() override {
    TakeCounts(this);
    return Renderer::Release();
  }
};

template <typename Renderer>
CRootObject* CreateWatched(CWorldData* world) {
  auto* engine = new Watched<Renderer>(world);
  if (engine == nullptr) world->lastResult = RESULT_OUT_OF_MEMORY;
  return engine;
}

ModuleEntry* Watch(ModuleEntry* entry, CRootObject* (*create)(CWorldData*)) {
  // A null entry is passed on for the caller to check.
  if (entry != nullptr) entry->create = create;
  return entry;
}

}  // namespace

void WatchListsAtRelease(CWorld* world, ListCounts* counts) {
  g_world = world;
  g_counts = counts;
}

ModuleEntry* RegisterWatchedGL(ModuleRegistry* registry) {
  return Watch(Register3DEngineGL(registry), &CreateWatched<C3DEngineGL>);
}

ModuleEntry* RegisterWatchedDX81(ModuleRegistry* registry) {
  return Watch(Register3DEngineDX81(registry), &CreateWatched<C3DEngineDX81>);
}

}  // namespace test
