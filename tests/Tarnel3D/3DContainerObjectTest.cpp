/*
 * Checks what an object container hands to the mesh it shows, namely texture, colour and world
 * matrix, and which render calls follow. Containers made by Shows share one mesh, so after a draw
 * the mesh holds whatever the last drawer set. Drawing is recorded as strings; a bare TakeCalls
 * before a draw discards earlier entries so that only that draw is compared. World matrices come
 * from UpdateMatrix, which has to run before Draw, while DrawWithParent takes its matrix from the
 * caller.
 */
#include "Tarnel3D/3DContainerObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tarnel3D/3DObject.h"
#include "Tarnel3D/3DTexture.h"
#include "3DContainerTestWorld.h"
#include "support/RecordingScript.h"

namespace {

using Calls = std::vector<std::string>;

class ContainerObjectTest : public test::ContainerTest {
 protected:
  void SetUp() override {
    // The base has to be set up first, since the renderer is used right below.
    ContainerTest::SetUp();
    // Two one-triangle groups over four vertices.
    mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{{0, 1, 2}}, {{0, 1, 2}}}, kObjectLayoutScreen);
    own = renderer->GetTextureFromFile(0, 1, u"own.png");
    first = renderer->GetTextureFromFile(0, 1, u"first.png");
    second = renderer->GetTextureFromFile(0, 1, u"second.png");
    ASSERT_TRUE(own != nullptr && first != nullptr && second != nullptr);
  }

  // The new container is attached to nothing; the test links it or draws it alone. The cast holds
  // because CreateContainerObject makes this type behind a base pointer. The zeros after the
  // colour set it without a condition.
  C3DContainerObject* Shows(uint32_t id, C3DTexture* texture, int32_t group, uint32_t color) {
    auto* c = static_cast<C3DContainerObject*>(renderer->CreateContainerObject(id, 0));
    EXPECT_NE(c, nullptr);
    c->SetObject(mesh);
    c->SetTexture(texture);
    c->SetGroup(group);
    c->SetColor(color, 0, 0);
    return c;
  }

  C3DObject* mesh = nullptr;
  C3DTexture* own = nullptr;
  C3DTexture* first = nullptr;
  C3DTexture* second = nullptr;
};

TEST_F(ContainerObjectTest, GroupMinusOneDrawsTheWholeObjectAndGroupKOnlyThatGroup) {
  C3DContainer* top = Make(1);
  C3DContainerObject* whole = Shows(2, first, kContainerWholeObject, 0xFF000001);
  C3DContainerObject* one = Shows(3, second, 1, 0xFF000002);
  C3DContainerObject* hidden = Shows(4, own, 0, 0xFF000003);
  whole->SetPosition({10.0f, 0.0f, 0.0f});
  ASSERT_EQ(whole->AddChild(one, 1), RESULT_OK);
  ASSERT_EQ(top->AddChild(whole, 1), RESULT_OK);
  // Added invisible: its group 0 must not show up as a RenderGroup(0) in the calls below.
  ASSERT_EQ(top->AddChild(hidden, 0), RESULT_OK);
  top->UpdateMatrix();
  test::TakeCalls();

  top->Draw(0);
  // Group 0 starts at index 0 and group 1 at index 3, with three indices each. The whole object
  // walks both groups; the child then draws group 1 again from the same start.
  EXPECT_EQ(test::TakeCalls(), (Calls{"Object.Render", "Index.ApplyGroup(0,0,3)",
                                      "Object.DrawPrimitives(0,0,1,1,0)", "Index.ApplyGroup(0,3,3)",
                                      "Object.DrawPrimitives(1,3,1,1,0)", "Object.RenderGroup(1)",
                                      "Index.ApplyGroup(0,3,3)", "Object.DrawPrimitives(1,3,1,1,0)"}));
  // The whole object got the first texture on every group, then the child its group's; the
  // object keeps the last drawer's colour and world matrix (a pointer, not a copy).
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), first);
  EXPECT_EQ(mesh->GetGroupTexture(1, 0), second);
  EXPECT_EQ(mesh->GetGroupTexture(0, 1), nullptr);
  EXPECT_EQ(mesh->GetColor(), 0xFF000002u);
  EXPECT_EQ(mesh->GetMatrix(), one->GetMatrix());
  // The child has no offset of its own, so this 10 is its parent's x carried down by UpdateMatrix.
  EXPECT_EQ(mesh->GetMatrix()->m[12], 10.0f);
}

TEST_F(ContainerObjectTest, WithoutATextureTheObjectKeepsItsOwn) {
  mesh->SetTexture(own, 0);
  C3DContainerObject* whole = Shows(1, nullptr, kContainerWholeObject, 0xFF0000FF);
  C3DContainerObject* one = Shows(2, nullptr, 1, 0xFF00FF00);
  whole->UpdateMatrix();
  whole->Draw(0);
  // The two containers are not linked, so updating the first did nothing for this one.
  one->UpdateMatrix();
  one->Draw(0);
  EXPECT_EQ(mesh->GetGroupTexture(0, 0), own);
  EXPECT_EQ(mesh->GetGroupTexture(1, 0), own);
  // CountCalls matches whole entries: the RenderGroup(1) call begins with the same letters but is
  // not counted here.
  EXPECT_EQ(test::CountCalls("Object.Render"), 1u);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(1)"), 1u);
}

TEST_F(ContainerObjectTest, DrawingWithAParentMatrixHandsTheObjectThatMatrix) {
  C3DContainerObject* outer = Shows(1, nullptr, 0, 0xFFFFFFFF);
  C3DContainerObject* inner = Shows(2, nullptr, 1, 0xFFFFFFFF);
  ASSERT_EQ(outer->AddChild(inner, 1), RESULT_OK);
  C3DMatrix parent = kIdentityMatrix;
  parent.m[13] = 5.0f;
  test::TakeCalls();
  // UpdateMatrix is not called in this test; the matrix used is the caller's, for the outer
  // container and its child alike.
  outer->DrawWithParent(&parent);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(0)"), 1u);
  EXPECT_EQ(test::CountCalls("Object.RenderGroup(1)"), 1u);
  // The mesh keeps the address of this local matrix, so the matrix must live as long as the mesh
  // may be drawn with it.
  EXPECT_EQ(mesh->GetMatrix(), &parent);
}

// A container without a mesh adds no call of its own, yet its child's group is still drawn.
TEST_F(ContainerObjectTest, WithoutAnObjectOnlyTheChildrenAreDrawn) {
  auto* empty = static_cast<C3DContainerObject*>(renderer->CreateContainerObject(1, 0));
  ASSERT_EQ(empty->AddChild(Shows(2, nullptr, 0, 0xFFFFFFFF), 1), RESULT_OK);
  empty->UpdateMatrix();
  test::TakeCalls();
  empty->Draw(0);
  EXPECT_EQ(test::TakeCalls(), (Calls{"Object.RenderGroup(0)", "Index.ApplyGroup(0,0,3)",
                                      "Object.DrawPrimitives(0,0,1,1,0)"}));
}

}  // namespace
