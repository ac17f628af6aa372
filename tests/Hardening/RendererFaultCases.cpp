/*
 * Builds the case tables that put the renderer's factories and loaders through failing
 * allocations. A case holds functions that fetch what it works on, calls them when its run starts,
 * arms the FaultRun around one call and then checks the outcome. After a failure the same request
 * is made again with allocations working, and must succeed. Each case deletes what it made,
 * because the next run may get the same engine and compares list counts against it.
 */
#include "RendererFaultCases.h"

#include <gtest/gtest.h>

#include <string>

#include "HardeningFixtures.h"
#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DEngine.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DShader.h"
#include "Tarnel3D/3DStencilShadow.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DVideo.h"
#include "Tarnel3D/3DWorldData.h"

namespace test {

// Builds one case per row of the table below. The engine and world are fetched only when a case
// runs, so the table can be built before they exist. A factory that runs out of memory must return
// null with the out-of-memory result, leave nothing in the engine's list, and work on a second
// attempt.
std::vector<Case> FactoryCases(const std::function<C3DEngine*()>& engineOf, const std::function<CWorldData*()>& worldOf) {
  // Passes the resource as void*, so one check serves all the types. The create and destroy of a
  // row must agree on the type, since destroy casts the pointer back.
  struct Factory {
    const char* name;
    std::function<void*(C3DEngine*)> create;
    std::function<TResult(C3DEngine*, void*)> destroy;
    // Counts the engine list that the row's resource joins. A new row has to name the list its own
    // factory uses, or the count checks fail.
    std::function<uint32_t(C3DEngine*)> listed;
  };
  // Static, because the cases keep references to these rows and run after this function has
  // returned.
  static const Factory factories[] = {
      {"normal mesh", [](C3DEngine* e) -> void* { return e->CreateObject(kObjectLayoutNormal, 0); },
       [](C3DEngine* e, void* o) { return e->DeleteObject(static_cast<C3DObject*>(o)); },
       [](C3DEngine* e) { return e->m_plistObjects.GetCount(); }},
      {"multi-texture mesh", [](C3DEngine* e) -> void* { return e->CreateObject(kObjectLayoutMultiTexture, 0); },
       [](C3DEngine* e, void* o) { return e->DeleteObject(static_cast<C3DObject*>(o)); },
       [](C3DEngine* e) { return e->m_plistObjects.GetCount(); }},
      {"point sprites", [](C3DEngine* e) -> void* { return e->CreateObject(kObjectLayoutPointSprite, 0); },
       [](C3DEngine* e, void* o) { return e->DeleteObject(static_cast<C3DObject*>(o)); },
       [](C3DEngine* e) { return e->m_plistObjects.GetCount(); }},
      {"screen mesh", [](C3DEngine* e) -> void* { return e->CreateObject(kObjectLayoutScreen, 0); },
       [](C3DEngine* e, void* o) { return e->DeleteObject(static_cast<C3DObject*>(o)); },
       [](C3DEngine* e) { return e->m_plistObjects.GetCount(); }},
      {"16-bit index object", [](C3DEngine* e) -> void* { return e->CreateObjectIndex(0, kIndexSize16); },
       [](C3DEngine* e, void* o) { return e->DeleteObjectIndex(static_cast<C3DObjectIndex*>(o)); },
       [](C3DEngine* e) { return e->m_plistObjectsIndex.GetCount(); }},
      {"32-bit index object", [](C3DEngine* e) -> void* { return e->CreateObjectIndex(0, kIndexSize32); },
       [](C3DEngine* e, void* o) { return e->DeleteObjectIndex(static_cast<C3DObjectIndex*>(o)); },
       [](C3DEngine* e) { return e->m_plistObjectsIndex.GetCount(); }},
      {"texture", [](C3DEngine* e) -> void* { return e->CreateTexture(0, 0); },
       [](C3DEngine* e, void* o) { return e->DeleteTexture(static_cast<C3DTexture*>(o), 1); },
       [](C3DEngine* e) { return e->m_plistTextures.GetCount(); }},
      {"shader", [](C3DEngine* e) -> void* { return e->CreateShader(0, 0); },
       [](C3DEngine* e, void* o) { return e->DeleteShader(static_cast<C3DShader*>(o)); },
       [](C3DEngine* e) { return e->m_plistShaders.GetCount(); }},
      {"stencil shadow", [](C3DEngine* e) -> void* { return e->CreateStencilShadow(4, 0x80000000u); },
       [](C3DEngine* e, void* o) { return e->DeleteStencilShadow(static_cast<C3DStencilShadow*>(o)); },
       [](C3DEngine* e) { return e->m_listStencilShadow.GetCount(); }},
      {"video", [](C3DEngine* e) -> void* { return e->CreateVideo(0, 0); },
       [](C3DEngine* e, void* o) { return e->DeleteVideo(static_cast<C3DVideo*>(o)); },
       [](C3DEngine* e) { return e->m_plistVideos.GetCount(); }},
      {"container", [](C3DEngine* e) -> void* { return e->CreateContainer(1, 1); },
       [](C3DEngine* e, void* o) { return e->DeleteContainer(static_cast<C3DContainer*>(o)); },
       [](C3DEngine* e) { return e->m_listContainer.GetCount(); }},
      {"object container", [](C3DEngine* e) -> void* { return e->CreateContainerObject(2, 1); },
       [](C3DEngine* e, void* o) { return e->DeleteContainer(static_cast<C3DContainer*>(o)); },
       [](C3DEngine* e) { return e->m_listContainer.GetCount(); }},
      {"text container", [](C3DEngine* e) -> void* { return e->CreateContainerText(3, 1); },
       [](C3DEngine* e, void* o) { return e->DeleteContainer(static_cast<C3DContainer*>(o)); },
       [](C3DEngine* e) { return e->m_listContainer.GetCount(); }},
  };
  std::vector<Case> cases;
  for (const Factory& factory : factories) {
    // The row is held by reference and the two functions by copy, so the case does not depend on
    // this call's parameters.
    cases.push_back({factory.name, [&factory, engineOf, worldOf](FaultRun& run) {
                       C3DEngine* engine = engineOf();
                       CWorldData* world = worldOf();
                       const uint32_t before = factory.listed(engine);
                       // Cleared so that an out-of-memory result left by an earlier run can't pass
                       // for one set by this factory.
                       world->lastResult = RESULT_OK;
                       run.Arm();
                       void* made = factory.create(engine);
                       run.Disarm();
                       run.ExpectMade(made, world->lastResult);
                       // A failed factory must not leave its half-made resource on the list. With
                       // 5 listed before, a success gives 6 and a failure 5.
                       EXPECT_EQ(factory.listed(engine), before + (made != nullptr ? 1 : 0));
                       if (made != nullptr) {
                         EXPECT_EQ(factory.destroy(engine, made), RESULT_OK);
                       }
                       // The renderer still makes the resource once memory is back.
                       void* again = factory.create(engine);
                       ASSERT_NE(again, nullptr);
                       EXPECT_EQ(factory.destroy(engine, again), RESULT_OK);
                       // Back to the starting count, so neither attempt left a resource listed for
                       // the next run.
                       EXPECT_EQ(factory.listed(engine), before);
                     }});
  }
  return cases;
}

std::vector<Case> ResourceLoadCases(const std::function<C3DEngine*()>& engineOf) {
  return {
      {"model into a mesh",
       [engineOf](FaultRun& run) {
         C3DEngine* engine = engineOf();
         // Made before arming, so the count starts with the load's own allocations.
         C3DObject* mesh = engine->CreateObject(kObjectLayoutNormal, 0);
         ASSERT_NE(mesh, nullptr);
         run.Arm();
         const TResult result = mesh->LoadFromAddress(Bytes(ModelFile()), Size(ModelFile()), u"quad.3dx");
         run.Disarm();
         run.ExpectLoad(result);
         if (Failed(result)) {
           // The same mesh is used again: a load that ran out of memory must leave it fit for
           // another.
           EXPECT_EQ(mesh->LoadFromAddress(Bytes(ModelFile()), Size(ModelFile()), u"quad.3dx"), RESULT_OK);
         }
         EXPECT_EQ(engine->DeleteObject(mesh), RESULT_OK);
       }},
      {"picture into a shareable texture",
       [engineOf](FaultRun& run) {
         C3DEngine* engine = engineOf();
         const uint32_t before = engine->m_plistTextures.GetCount();
         const std::string& png = Picture("png");
         run.Arm();
         C3DTexture* texture = engine->GetTextureFromAddress(1, 82, Bytes(png), Size(png), u"picture.png");
         run.Disarm();
         // Once the failing allocation was met, null is accepted, and so is a texture, if the
         // loader got by without that memory.
         if (!run.Reached()) {
           EXPECT_NE(texture, nullptr);
         }
         // A texture that fails to load stays listed, never handed out, until the renderer's
         // release; a second request makes a new one.
         EXPECT_LE(engine->m_plistTextures.GetCount(), before + 1);
         if (texture == nullptr) {
           texture = engine->GetTextureFromAddress(1, 82, Bytes(png), Size(png), u"picture.png");
           ASSERT_NE(texture, nullptr);
         }
         EXPECT_NE(texture->GetName(), nullptr);
         EXPECT_EQ(engine->DeleteTexture(texture, 1), RESULT_OK);
       }},
      {"video with sound",
       [engineOf](FaultRun& run) {
         C3DEngine* engine = engineOf();
         C3DVideo* video = engine->CreateVideo(0, 0);
         ASSERT_NE(video, nullptr);
         const std::string& ogv = VideoFile();
         run.Arm();
         const TResult result = video->LoadFromAddress(Bytes(ogv), Size(ogv), u"video.ogv");
         run.Disarm();
         run.ExpectLoad(result);
         if (Failed(result)) {
           // A video is loaded once, whatever the outcome: a new one plays the file.
           EXPECT_EQ(engine->DeleteVideo(video), RESULT_OK);
           video = engine->CreateVideo(0, 0);
           ASSERT_NE(video, nullptr);
           EXPECT_EQ(video->LoadFromAddress(Bytes(ogv), Size(ogv), u"video.ogv"), RESULT_OK);
         }
         // Plays either the video from the armed load or its replacement. The loop stops after 20
         // updates, so the deletion may also meet a video that is still playing.
         for (int i = 0; i < 20 && !video->IsFinished(); ++i) video->Update();
         EXPECT_EQ(engine->DeleteVideo(video), RESULT_OK);
       }},
  };
}

}  // namespace test
