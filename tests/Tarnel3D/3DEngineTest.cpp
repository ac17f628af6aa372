/*
 * Checks how the engine makes, shares, lists and deletes its resources, and how it hands them over
 * when the display mode changes. The tests call a recording renderer whose factories build
 * recording textures, meshes and the like; these log their calls and take scripted results, so a
 * test sets a result, makes a call and then compares the log, the return value and the engine's
 * lists. The log and script are shared by the whole program, so they are reset around each test.
 * Allocation failures are armed separately and must be disarmed again.
 */
#include "Tarnel3D/3DEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Tarnel3D/3DContainer.h"
#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DObjectIndex.h"
#include "Tarnel3D/3DTexture.h"
#include "Tarnel3D/3DVideo.h"
#include "Tarnel3D/3DWorldData.h"
#include "TarnelUtils/UtilsMemory.h"
#include "support/FakeViewport.h"
#include "support/RecordingObject.h"
#include "support/RecordingRenderer.h"
#include "support/RecordingScript.h"
#include "support/RecordingTexture.h"
#include "support/TestWorld.h"

namespace {

using Calls = std::vector<std::string>;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ResetScript(); }
  void TearDown() override {
    // Release comes before the delete, while the world data the renderer was built on still
    // exists. A test may already have called Release itself, so a second call has to be harmless.
    renderer->Release();
    delete renderer;
    test::ResetScript();
  }

  CWorldData& Data() { return *world.GetWorldData(); }

  // Must stay declared above the renderer: members are initialised in order of declaration, and
  // the renderer's initialiser asks the world for its data.
  test::TestWorld world;
  test::RecordingRenderer* renderer = new test::RecordingRenderer(world.GetWorldData());
};

struct TextureRequest {
  uint32_t flags;
  uint32_t key;
  const char16_t* path;
  char texture;  // requests with the same letter must get the same texture
};

struct TextureDelete {
  int request;  // index of the request whose texture is handed back
  // Nonzero gives back an ordinary use. Zero gives back the use held by the cache lock, and is
  // refused without taking a use when there is no lock.
  uint32_t force;
  TResult result;
};

struct TextureCase {
  const char* name;
  // Number of leading characters cut from a path before names are compared; -1 compares just the
  // file name. With 5, "Data\a.png" and "Main\a.png" both become "a.png", while "Data\b\a.png"
  // becomes "b\a.png" and stays apart.
  int32_t dataPathLength;
  std::vector<TextureRequest> requests;
  std::vector<TextureDelete> deletes;
  size_t deletedByDeletes;  // textures released and deleted by the deletes
};

constexpr uint32_t kShare = kTextureShareable;
constexpr uint32_t kLock = kTextureCacheLock;

TEST_F(EngineTest, TextureCacheSharesByKindKeyFlagsAndNameAndDeletesByUseAndLock) {
  // The delete results follow from the use count. Plain use then cache lock gives two uses: the
  // first unforced delete takes the lock and its use and fails because one use is left, the second
  // finds no lock and is refused, and the forced one takes the last use and succeeds. In the first
  // case the unforced delete takes nothing, so two forced ones are still needed.
  const TextureCase cases[] = {
      {"shareable, same key and name: shared; two forced deletes",
       -1,
       {{kShare, 7, u"data\\a.png", 'A'}, {kShare, 7, u"other\\a.png", 'A'}},
       {{0, 0, RESULT_FAILED}, {0, 1, RESULT_FAILED}, {1, 1, RESULT_OK}},
       1},
      {"not shareable: always new",
       -1,
       {{0, 7, u"a.png", 'A'}, {0, 7, u"a.png", 'B'}},
       {{0, 1, RESULT_OK}, {1, 1, RESULT_OK}},
       2},
      {"different key or flags: new",
       -1,
       {{kShare, 7, u"a.png", 'A'}, {kShare, 8, u"a.png", 'B'}, {kShare | kTextureWrapU, 7, u"a.png", 'C'}},
       {{0, 1, RESULT_OK}, {1, 1, RESULT_OK}, {2, 1, RESULT_OK}},
       3},
      {"cache lock twice: locked once with one use; an unforced delete frees it",
       -1,
       {{kShare | kLock, 7, u"a.png", 'A'}, {kShare | kLock, 7, u"a.png", 'A'}},
       {{0, 0, RESULT_OK}},
       1},
      {"a plain use, then the cache lock: two uses, one lock",
       -1,
       {{kShare, 7, u"a.png", 'A'}, {kShare | kLock, 7, u"a.png", 'A'}},
       {{0, 0, RESULT_FAILED}, {0, 0, RESULT_FAILED}, {0, 1, RESULT_OK}},
       1},
      {"data-path length cuts the folder",
       5,
       {{kShare, 7, u"Data\\a.png", 'A'}, {kShare, 7, u"Main\\a.png", 'A'}, {kShare, 7, u"Data\\b\\a.png", 'B'}},
       {{0, 1, RESULT_FAILED}, {0, 1, RESULT_OK}, {2, 1, RESULT_OK}},
       2},
      {"a data-path length beyond the name leaves an empty name",
       400,
       {{kShare, 7, u"a.png", 'A'}, {kShare, 7, u"b.png", 'A'}},
       {{0, 1, RESULT_FAILED}, {0, 1, RESULT_OK}},
       1},
  };
  for (const TextureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one renderer and reuse the same keys and names, so each has to leave the
    // texture list empty, or the next would be handed a leftover texture.
    Data().dataPathLength = c.dataPathLength;
    std::vector<C3DTexture*> textures;
    for (const TextureRequest& request : c.requests) {
      C3DTexture* texture = renderer->GetTextureFromFile(request.flags, request.key, request.path);
      ASSERT_NE(texture, nullptr);
      // The cache lock steers the request and is not kept among the texture's own flags, so a
      // locked and a plain request can match.
      EXPECT_EQ(texture->GetFlags(), request.flags & ~kLock);
      // Tests both directions against the earlier requests: equal letters must give the same
      // pointer and different letters different ones.
      for (size_t earlier = 0; earlier < textures.size(); ++earlier) {
        EXPECT_EQ(textures[earlier] == texture, c.requests[earlier].texture == request.texture) << earlier;
      }
      textures.push_back(texture);
    }
    // Drops the calls logged while creating, so the counts below cover the deletes alone.
    test::TakeCalls();
    for (const TextureDelete& d : c.deletes) {
      EXPECT_EQ(renderer->DeleteTexture(textures[d.request], d.force), d.result);
    }
    EXPECT_EQ(test::CountCalls("Texture.Release"), c.deletedByDeletes);
    EXPECT_EQ(test::CountCalls("Texture.Delete"), c.deletedByDeletes);
    EXPECT_EQ(renderer->m_plistTextures.GetCount(), 0u);
  }
}

TEST_F(EngineTest, TextureUsesOfItsOwnBlockDeletesOnlyWhileTheCacheHoldsIt) {
  auto* held = static_cast<test::RecordingTexture*>(renderer->GetTextureFromFile(kShare | kLock, 1, u"a.png"));
  auto* plain = static_cast<test::RecordingTexture*>(renderer->GetTextureFromFile(kShare, 1, u"b.png"));
  ASSERT_NE(held, nullptr);
  ASSERT_NE(plain, nullptr);
  // Both textures now report a use of their own, separate from the use count in the engine's list.
  // It blocks the deletes of the locked texture but not the forced delete of the plain one.
  held->SetRefCount(1);
  plain->SetRefCount(1);
  EXPECT_EQ(renderer->DeleteTexture(held, 1), RESULT_FAILED);
  EXPECT_EQ(renderer->DeleteTexture(held, 0), RESULT_FAILED);
  EXPECT_EQ(renderer->DeleteTexture(plain, 0), RESULT_FAILED);
  EXPECT_EQ(renderer->DeleteTexture(plain, 1), RESULT_OK);
  held->SetRefCount(0);
  // Succeeds at the first try once the texture's own count is zero, so the refused deletes above
  // took neither the lock nor the use.
  EXPECT_EQ(renderer->DeleteTexture(held, 0), RESULT_OK);
  EXPECT_EQ(renderer->DeleteTexture(nullptr, 1), RESULT_FAILED);
}

TEST_F(EngineTest, TextureUseAndTheOtherSources) {
  PackerEntry archive;
  archive.entryName[0] = u'x';
  C3DTexture* packed = renderer->GetTextureFromPacker(kShare, 3, &archive);
  ASSERT_NE(packed, nullptr);
  // Flags, key and name "x" match the packed entry, so the existing texture comes back and the
  // null address is no obstacle.
  EXPECT_EQ(renderer->GetTextureFromAddress(kShare, 3, nullptr, 0, u"x"), packed);
  EXPECT_EQ(renderer->AddTextureUse(packed), packed);
  C3DTexture* own = renderer->GetTextureFromAddress(0, 3, nullptr, 0, u"x");
  EXPECT_NE(own, packed);
  EXPECT_EQ(renderer->AddTextureUse(own), nullptr);  // not shareable
  // Three uses: the packer request, the address request and AddTextureUse. The list is keyed by
  // the pointer's numeric value.
  EXPECT_EQ(renderer->m_plistTextures.GetRefCount(reinterpret_cast<uintptr_t>(packed)), 3);
}

TEST_F(EngineTest, ATextureThatFailsToLoadStaysListedAndIsNeverHandedOut) {
  test::Script().textureLoad = RESULT_FAILED;
  EXPECT_EQ(renderer->GetTextureFromFile(kShare, 1, u"a.png"), nullptr);
  EXPECT_EQ(renderer->GetTextureFromFile(kShare | kLock, 1, u"a.png"), nullptr);
  // Two entries, because the second request did not match the failed first one but made a texture
  // of its own.
  EXPECT_EQ(renderer->m_plistTextures.GetCount(), 2u);
  EXPECT_EQ(test::CountCalls("Texture.Delete"), 0u);
  test::Script().textureLoad = RESULT_OK;
  C3DTexture* loaded = renderer->GetTextureFromFile(kShare, 1, u"a.png");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(renderer->m_plistTextures.GetCount(), 3u);
  // The failed textures stay in the list until this point, which is where they are deleted along
  // with the loaded one.
  renderer->Release();
  EXPECT_EQ(test::CountCalls("Texture.Delete"), 3u);
}

TEST_F(EngineTest, DeletedTextureIsClearedFromMeshGroupsAndObjectContainers) {
  world.m_p3DEngine = renderer;  // the mesh makes its index object through the world's renderer
  C3DTexture* gone = renderer->GetTextureFromFile(0, 1, u"gone.png");
  C3DTexture* kept = renderer->GetTextureFromFile(0, 1, u"kept.png");
  C3DObject* mesh = renderer->CreateObject(0, 0);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->Create(2, 0, 0), RESULT_OK);
  // The two textures sit crosswise, "gone" at (0, 0) and (1, 1), so the clearing has to visit both
  // groups and both places and compare the pointer, not blank a whole group.
  mesh->SetGroupTexture(gone, 0, 0);
  mesh->SetGroupTexture(kept, 0, 1);
  mesh->SetGroupTexture(kept, 1, 0);
  mesh->SetGroupTexture(gone, 1, 1);
  auto* shown = static_cast<C3DContainerObject*>(renderer->CreateContainerObject(1, 0));
  auto* other = static_cast<C3DContainerObject*>(renderer->CreateContainerObject(2, 0));
  shown->SetTexture(gone);
  other->SetTexture(kept);

  ASSERT_EQ(renderer->DeleteTexture(gone, 1), RESULT_OK);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), nullptr);
  EXPECT_EQ(mesh->GetGroupTexture(0, 1), kept);
  EXPECT_EQ(mesh->GetGroupTexture(1, 0), kept);
  EXPECT_EQ(mesh->GetGroupTexture(1, 1), nullptr);
  EXPECT_EQ(shown->GetTexture(), nullptr);
  EXPECT_EQ(other->GetTexture(), kept);
}

struct AddFailure {
  const char* name;
  // Picks which scripted result the case turns into a failure, so one loop can serve resources
  // whose setup steps have different names.
  TResult test::RecordingScript::*result;
  std::function<bool(C3DEngine&)> create;  // true when the factory answered null
  std::function<size_t(C3DEngine&)> listed;
  // Exact log expected: the failed step, then one release, then one delete. A factory that cleaned
  // up again after the add would show up as extra calls.
  Calls calls;
};

TEST_F(EngineTest, AResourceThatFailsToInitialiseIsReleasedAndDeletedByTheAdd) {
  const AddFailure cases[] = {
      {"object", &test::RecordingScript::objectInit, [](C3DEngine& r) { return r.CreateObject(0, 0) == nullptr; },
       [](C3DEngine& r) { return r.m_plistObjects.GetCount(); }, {"Object.Init", "Object.Release", "Object.Delete"}},
      {"index object", &test::RecordingScript::indexInit,
       [](C3DEngine& r) { return r.CreateObjectIndex(0, kIndexSize32) == nullptr; },
       [](C3DEngine& r) { return r.m_plistObjectsIndex.GetCount(); }, {"Index.Init", "Index.Release", "Index.Delete"}},
      {"texture", &test::RecordingScript::textureInit, [](C3DEngine& r) { return r.CreateTexture(1, 0) == nullptr; },
       [](C3DEngine& r) { return r.m_plistTextures.GetCount(); },
       {"Texture.Init", "Texture.Release", "Texture.Delete"}},
      {"shader", &test::RecordingScript::shaderInit, [](C3DEngine& r) { return r.CreateShader(1, 0) == nullptr; },
       [](C3DEngine& r) { return r.m_plistShaders.GetCount(); }, {"Shader.Init", "Shader.Release", "Shader.Delete"}},
      {"stencil shadow", &test::RecordingScript::shadowCreate,
       [](C3DEngine& r) { return r.CreateStencilShadow(3, 0) == nullptr; },
       [](C3DEngine& r) { return r.m_listStencilShadow.GetCount(); },
       {"Shadow.Create", "Shadow.Release", "Shadow.Delete"}},
  };
  for (const AddFailure& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the failure set by the previous case, so just the step under test fails.
    test::ResetScript();
    test::Script().*c.result = RESULT_FAILED;
    EXPECT_TRUE(c.create(*renderer));
    EXPECT_EQ(test::TakeCalls(), c.calls);
    EXPECT_EQ(c.listed(*renderer), 0u);
  }
  EXPECT_EQ(renderer->AddTexture(nullptr, 0, 0), RESULT_FAILED);
}

struct FactoryCase {
  const char* name;
  std::function<void*(C3DEngine&)> create;
};

TEST_F(EngineTest, EveryFactoryAnswersNullAndOutOfMemoryWhenMemoryRunsOut) {
  const FactoryCase cases[] = {
      {"container", [](C3DEngine& r) -> void* { return r.CreateContainer(1, 0); }},
      {"object container", [](C3DEngine& r) -> void* { return r.CreateContainerObject(1, 0); }},
      {"text container", [](C3DEngine& r) -> void* { return r.CreateContainerText(1, 0); }},
      {"video", [](C3DEngine& r) -> void* { return r.CreateVideo(0, 0); }},
      {"texture", [](C3DEngine& r) -> void* { return r.CreateTexture(0, 0); }},
      {"object", [](C3DEngine& r) -> void* { return r.CreateObject(0, 0); }},
      {"index object", [](C3DEngine& r) -> void* { return r.CreateObjectIndex(0, kIndexSize16); }},
      {"shader", [](C3DEngine& r) -> void* { return r.CreateShader(0, 0); }},
      {"stencil shadow", [](C3DEngine& r) -> void* { return r.CreateStencilShadow(0, 0); }},
  };
  for (const FactoryCase& c : cases) {
    // First the resource itself, then its list node.
    for (uint64_t failing = 1; failing <= 2; ++failing) {
      SCOPED_TRACE(std::string(c.name) + " allocation " + std::to_string(failing));
      // Reset on each round, since the previous one left the out-of-memory result behind and would
      // hide a factory that fails to report it.
      Data().lastResult = RESULT_OK;
      MemoryFailNthAllocation(failing);
      void* made = c.create(*renderer);
      // Disarmed before the checks, because a factory that made fewer allocations than expected
      // would leave the failure waiting for later code.
      MemoryFailNthAllocation(0);
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(Data().lastResult, RESULT_OUT_OF_MEMORY);
    }
  }
  // Counts can't be negative, so a zero sum means that no list kept an entry for a resource that
  // was given up.
  EXPECT_EQ(renderer->m_listContainer.GetCount() + renderer->m_plistVideos.GetCount() +
                renderer->m_plistTextures.GetCount() + renderer->m_plistObjects.GetCount() +
                renderer->m_plistObjectsIndex.GetCount() + renderer->m_plistShaders.GetCount() +
                renderer->m_listStencilShadow.GetCount(),
            0u);
}

TEST_F(EngineTest, DeleteOperationsRefuseWhatIsNotListed) {
  // Lives on the stack, so the engine must refuse it before trying to free it; the count of one
  // Object.Delete at the end confirms that.
  test::RecordingObject stranger(world.GetWorldData());
  EXPECT_EQ(renderer->DeleteObject(&stranger), RESULT_FAILED);
  EXPECT_EQ(renderer->DeleteObject(nullptr), RESULT_FAILED);
  C3DObject* shared = renderer->CreateObject(1, 0);
  // Raises the count in the list from one to two, so the first delete lowers it to one and fails,
  // and the second reaches zero and deletes.
  renderer->m_plistObjects.AddRef(reinterpret_cast<uintptr_t>(shared));
  EXPECT_EQ(renderer->DeleteObject(shared), RESULT_FAILED);  // one use remains
  EXPECT_EQ(renderer->DeleteObject(shared), RESULT_OK);
  C3DObjectIndex* index = renderer->CreateObjectIndex(0, 3);  // neither 16 nor 32 bits
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(renderer->DeleteObjectIndex(index), RESULT_FAILED);
  C3DVideo* video = renderer->CreateVideo(kVideoShareable, 0);
  renderer->m_plistVideos.AddRef(reinterpret_cast<uintptr_t>(video));
  EXPECT_EQ(renderer->DeleteVideo(video), RESULT_FAILED);  // still in use: it stays whole
  EXPECT_EQ(renderer->DeleteVideo(video), RESULT_OK);
  // The video is already gone here, so the lookup has to compare the pointer's value without
  // reading through it.
  EXPECT_EQ(renderer->DeleteVideo(video), RESULT_FAILED);
  EXPECT_EQ(test::CountCalls("Object.Delete"), 1u);
}

TEST_F(EngineTest, ContainerFactoriesPutTheTypeInTheTopByte) {
  // The low 24 bits of the caller's id survive and its top byte, 0xAB, is replaced: by 0 for a
  // plain container, 1 for an object container and 2 for a text container.
  EXPECT_EQ(renderer->CreateContainer(0xAB123456, 1)->GetId(), 0x123456u);
  EXPECT_EQ(renderer->CreateContainerObject(0xAB123456, 0)->GetId(), 0x1123456u);
  EXPECT_EQ(renderer->CreateContainerText(0xAB123456, 0)->GetId(), 0x2123456u);
}

TEST_F(EngineTest, DeleteContainerDeletesDescendantsFirstAndKeepsAHeldParent) {
  C3DContainer* parent = renderer->CreateContainer(1, 1);
  C3DContainer* child = renderer->CreateContainerObject(2, 0);
  C3DContainer* grandchild = renderer->CreateContainerText(3, 0);
  ASSERT_EQ(parent->AddChild(child), RESULT_OK);
  ASSERT_EQ(child->AddChild(grandchild), RESULT_OK);
  parent->AddRef();
  EXPECT_EQ(renderer->DeleteContainer(parent), RESULT_OK);  // the last reference went with it
  EXPECT_EQ(renderer->m_listContainer.GetCount(), 0u);

  parent = renderer->CreateContainer(1, 1);
  ASSERT_EQ(parent->AddChild(renderer->CreateContainer(2, 0)), RESULT_OK);
  parent->AddRef();
  parent->AddRef();
  // Two references were added and the delete gives back one, so the parent survives. Its child is
  // deleted all the same: failure here does not mean that nothing changed.
  EXPECT_EQ(renderer->DeleteContainer(parent), RESULT_FAILED);
  EXPECT_EQ(parent->DetachFirstChild(), nullptr);
  EXPECT_EQ(renderer->m_listContainer.GetCount(), 1u);

  // A container the renderer did not make keeps its children.
  C3DContainer stranger(world.GetWorldData(), 9, 0);
  C3DContainer* listed = renderer->CreateContainer(4, 0);
  ASSERT_EQ(stranger.AddChild(listed), RESULT_OK);
  EXPECT_EQ(renderer->DeleteContainer(&stranger), RESULT_FAILED);
  // Besides proving the child was kept, this detaches it, so it can be given to another parent
  // below and isn't tied to a container that ends with this scope.
  EXPECT_EQ(stranger.DetachFirstChild(), listed);
  EXPECT_EQ(renderer->DeleteContainer(nullptr), RESULT_FAILED);

  EXPECT_EQ(renderer->ClearContainer(parent), RESULT_OK);
  ASSERT_EQ(parent->AddChild(listed), RESULT_OK);
  EXPECT_EQ(renderer->ClearContainer(parent), RESULT_OK);
  EXPECT_EQ(renderer->m_listContainer.GetCount(), 1u);  // the parent itself stays
  EXPECT_EQ(renderer->ClearContainer(nullptr), RESULT_FAILED);
}

TEST_F(EngineTest, DisplayModeHandOver) {
  ASSERT_EQ(renderer->Load(nullptr), RESULT_OK);
  renderer->CreateObject(0, 0);
  renderer->CreateObjectIndex(0, kIndexSize16);
  renderer->CreateObject(0, 0);
  Data().factorX = 0.5f;
  Data().factorY = 0.25f;
  test::TakeCalls();
  EXPECT_EQ(renderer->ReleaseMode(1), RESULT_OK);
  // Meshes go first and index objects after them, although they were created in turn: the order
  // follows the lists, not creation.
  EXPECT_EQ(test::TakeCalls(), (Calls{"Object.ReleaseDevice", "Object.ReleaseDevice", "Index.ReleaseDevice"}));
  // The address of a local serves as a distinct, non-null window handle; the test just compares
  // it.
  int window;
  const auto handle = reinterpret_cast<platform::HWND>(&window);
  // The device changes first, then meshes and index objects are restored, and the viewport is set
  // last with scaled sizes: 1024 * 0.5 = 512 and 768 * 0.25 = 192.
  EXPECT_EQ(renderer->ChangeMode(handle, 1024, 768, 1, 16, 1), RESULT_OK);
  EXPECT_EQ(test::TakeCalls(), (Calls{"Renderer.ChangeMode", "Object.RestoreDevice", "Object.RestoreDevice",
                                      "Index.RestoreDevice", "Viewport.SetViewport(0,0,512,192)"}));
  EXPECT_EQ(Data().virtualWidth, 1024);
  EXPECT_EQ(Data().fullScreen, 1);
  EXPECT_EQ(Data().colorDepth, 16);
  EXPECT_EQ(Data().window, handle);

  test::Script().restoreDevice = RESULT_FAILED;
  EXPECT_EQ(renderer->ChangeMode(handle, 800, 600, 0, 32, 0), RESULT_FAILED);
  // The first failed restore ends the change: the second mesh, the index object and the viewport
  // are not reached. ReleaseMode below stops in the same way.
  EXPECT_EQ(test::TakeCalls(), (Calls{"Renderer.ChangeMode", "Object.RestoreDevice"}));
  test::Script().releaseDevice = RESULT_FAILED;
  EXPECT_EQ(renderer->ReleaseMode(0), RESULT_FAILED);
  EXPECT_EQ(test::TakeCalls(), Calls{"Object.ReleaseDevice"});
}

TEST_F(EngineTest, LightingInitSetsBothLightsForMinusOne) {
  EXPECT_EQ(renderer->LightingInit(-1), RESULT_OK);
  EXPECT_EQ(renderer->LightingInit(1), RESULT_OK);
  // The first two entries come from -1. The call with 1 adds a single entry, and that one is for
  // 0.
  EXPECT_EQ(test::TakeCalls(),
            (Calls{"Renderer.LightingSet(0)", "Renderer.LightingSet(1)", "Renderer.LightingSet(0)"}));
}

}  // namespace
