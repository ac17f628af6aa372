// Group textures: the slots, their references and the loaders through the renderer's cache.
#include <gtest/gtest.h>

#include "3DObjectTestWorld.h"
#include "Tarnel3D/3DTexture.h"
#include "support/RecordingTexture.h"

namespace {

constexpr uint32_t kShare = kTextureShareable;

class ObjectTexturesTest : public test::MeshTest {
 protected:
  // Every mesh gets three vertices and three indices, since these tests look at the slots and
  // never at geometry.
  test::RecordingObject* Mesh(uint32_t groups) {
    test::RecordingObject* mesh = NewMesh(kObjectLayoutNormal, kRenderTexture0);
    EXPECT_EQ(mesh->Create(groups, 3, 3), RESULT_OK);
    return mesh;
  }
  // The address serves as a lookup key and this helper never follows it, so a test may ask about a
  // texture that has just been deleted.
  bool Listed(const C3DTexture* texture) {
    return renderer->m_plistTextures.Find(reinterpret_cast<uintptr_t>(texture)) != nullptr;
  }
};

TEST_F(ObjectTexturesTest, EverySlotHoldsOneReferenceOfItsTexture) {
  test::RecordingObject* mesh = Mesh(3);
  C3DTexture* a = renderer->CreateTexture(0, 0);
  C3DTexture* b = renderer->CreateTexture(0, 0);
  // Three groups, one slot each at stage 0: the call returns how many groups it set, and each slot
  // adds a reference, so the count goes from 0 to 3. CreateTexture itself adds none.
  EXPECT_EQ(mesh->SetTexture(a, 0), 3u);
  EXPECT_EQ(a->GetRefCount(), 3);
  mesh->SetGroupTexture(a, 1, 0);  // already there
  EXPECT_EQ(a->GetRefCount(), 3);
  // Replacing gives back a's reference and takes one of b: 3 to 2 and 0 to 1.
  mesh->SetGroupTexture(b, 1, 0);
  EXPECT_EQ(a->GetRefCount(), 2);
  EXPECT_EQ(b->GetRefCount(), 1);
  EXPECT_EQ(mesh->GetGroupTexture(1, 0), b);
  mesh->SetGroupTexture(b, 1, 2);  // no such stage
  mesh->SetGroupTexture(b, 3, 0);  // no such group
  EXPECT_EQ(b->GetRefCount(), 1);
  EXPECT_EQ(mesh->GetGroupTexture(3, 0), nullptr);
  EXPECT_EQ(mesh->GetGroupTexture(0, 2), nullptr);
  // Null empties the slot. The count of b is read after it has fallen to 0, so SetGroupTexture
  // must leave the texture alive, unlike ReleaseGroupTexture further down.
  mesh->SetGroupTexture(nullptr, 1, 0);
  EXPECT_EQ(b->GetRefCount(), 0);
}

TEST_F(ObjectTexturesTest, LoadersAskTheCacheToHoldTheTextureAndPutItOnTheirGroups) {
  test::RecordingObject* mesh = Mesh(2);
  // The arguments after the path are the group, then the stage, so just group 1's slot at stage 1
  // is filled.
  ASSERT_EQ(mesh->LoadOneTextureFromFile(kShare, 7, u"wall.png", 1, 1), RESULT_OK);
  C3DTexture* wall = mesh->GetGroupTexture(1, 1);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(mesh->GetGroupTexture(0, 1), nullptr);
  EXPECT_EQ(wall->GetFlags(), kShare);  // the cache-lock bit is the cache's, not the texture's
  EXPECT_EQ(wall->GetKey(), 7u);
  EXPECT_EQ(renderer->m_plistTextures.GetLockCount(reinterpret_cast<uintptr_t>(wall)), 1);

  // Group -1 is every group, as the plain loaders do.
  uint8_t bytes[4] = {1, 2, 3, 4};
  // Flags and key match wall's, yet a count of 2 shows a separate texture: were wall reused, its
  // slot at group 1, stage 1 would make it 3.
  ASSERT_EQ(mesh->MakeOneTextureFromAddress(kShare, 7, bytes, 4, -1, 0, u"mem"), RESULT_OK);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), mesh->GetGroupTexture(1, 0));
  EXPECT_EQ(mesh->GetGroupTexture(0, 0)->GetRefCount(), 2);
  PackerEntry entry;
  entry.entryName[0] = u'p';
  // Fills stage 1 of both groups and so pushes wall out of its last slot.
  ASSERT_EQ(mesh->LoadTextureFromPacker(0, 1, &entry, 1), RESULT_OK);
  EXPECT_NE(mesh->GetGroupTexture(0, 1), nullptr);
  EXPECT_EQ(mesh->GetGroupTexture(0, 1), mesh->GetGroupTexture(1, 1));
  EXPECT_EQ(wall->GetRefCount(), 0);
}

TEST_F(ObjectTexturesTest, NoDataOrAnEmptyPathClearsTheSlotsAndAFailedLoadLeavesThem) {
  test::RecordingObject* mesh = Mesh(2);
  ASSERT_EQ(mesh->LoadTextureFromFile(0, 0, u"a.png", 0), RESULT_OK);
  C3DTexture* a = mesh->GetGroupTexture(0, 0);
  // The failure stays scripted to the end of the test, so the later RESULT_OK answers show that an
  // empty path or null data attempts no load.
  test::Script().textureLoad = RESULT_FAILED;
  EXPECT_EQ(mesh->LoadTextureFromFile(0, 0, u"b.png", 0), RESULT_FAILED);
  EXPECT_EQ(mesh->MakeTextureFromAddress(0, 0, reinterpret_cast<const uint8_t*>("x"), 1, 0, u"b"), RESULT_FAILED);
  EXPECT_EQ(mesh->GetGroupTexture(1, 0), a);
  EXPECT_EQ(mesh->LoadTextureFromFile(0, 0, u"", 0), RESULT_OK);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), nullptr);
  EXPECT_EQ(mesh->GetGroupTexture(1, 0), nullptr);
  // The empty path took a out of both slots but did not delete it, so it can be set again.
  ASSERT_EQ(mesh->SetTexture(a, 0), 2u);
  // Null data means no texture even with a length of 10, and group 0 alone is cleared.
  EXPECT_EQ(mesh->MakeOneTextureFromAddress(0, 0, nullptr, 10, 0, 0, u"none"), RESULT_OK);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), nullptr);
  EXPECT_EQ(mesh->GetGroupTexture(1, 0), a);
}

TEST_F(ObjectTexturesTest, ATextureGoesWhenTheLastSlotReleasesIt) {
  test::RecordingObject* first = Mesh(2);
  test::RecordingObject* second = Mesh(1);
  ASSERT_EQ(first->LoadTextureFromFile(kShare, 3, u"shared.png", 0), RESULT_OK);
  ASSERT_EQ(second->LoadTextureFromFile(kShare, 3, u"shared.png", 0), RESULT_OK);
  C3DTexture* shared = first->GetGroupTexture(0, 0);
  ASSERT_EQ(second->GetGroupTexture(0, 0), shared);
  EXPECT_EQ(shared->GetRefCount(), 3);
  // Gives back the two references of first, 3 to 1; the slot of second keeps the texture listed.
  EXPECT_EQ(first->ReleaseTextures(0), RESULT_OK);
  EXPECT_TRUE(Listed(shared));
  EXPECT_EQ(first->GetGroupTexture(0, 0), nullptr);
  test::TakeCalls();
  EXPECT_EQ(second->ReleaseGroupTexture(0, 0), RESULT_OK);
  EXPECT_EQ(test::TakeCalls(), (std::vector<std::string>{"Texture.Release", "Texture.Delete"}));
  EXPECT_FALSE(Listed(shared));
  EXPECT_EQ(second->ReleaseGroupTexture(0, 0), RESULT_OK);  // an empty slot
  EXPECT_EQ(second->ReleaseGroupTexture(5, 0), RESULT_OK);  // no such group
}

TEST_F(ObjectTexturesTest, RecreatingAMeshHandsItsOldTexturesBack) {
  test::RecordingObject* mesh = Mesh(2);
  ASSERT_EQ(mesh->LoadTextureFromFile(0, 0, u"a.png", 0), RESULT_OK);
  ASSERT_EQ(mesh->LoadOneTextureFromFile(0, 0, u"b.png", 1, 1), RESULT_OK);
  ASSERT_EQ(renderer->m_plistTextures.GetCount(), 2u);
  // Here a.png sits in two slots and b.png in one. Slots dropped without a release would leave
  // both textures listed.
  ASSERT_EQ(mesh->Create(1, 3, 3), RESULT_OK);
  EXPECT_EQ(renderer->m_plistTextures.GetCount(), 0u);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), nullptr);
  ASSERT_EQ(mesh->LoadTextureFromFile(0, 0, u"a.png", 1), RESULT_OK);
  ASSERT_EQ(renderer->DeleteObject(mesh), RESULT_OK);  // Release gives it back too
  EXPECT_EQ(renderer->m_plistTextures.GetCount(), 0u);
}

}  // namespace
