/*
 * Exercises the container tree: linking, world matrices, picking, search by id, colours, bounds
 * and deletion. AddChild and RemoveChild keep each container's reference count, tree top and
 * domain root in step, and the tests check these after each change. Positions are set relative to
 * the parent and become world positions only through UpdateMatrix, so picking and bounds need an
 * update after a move. Visibility decides whether a subtree takes part in updates, picking and
 * colour changes, while the search by id finds hidden containers too.
 */
#include "Tarnel3D/3DContainer.h"

#include <gtest/gtest.h>

#include <vector>

#include "Tarnel3D/3DContainerObject.h"
#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"
#include "3DContainerTestWorld.h"

namespace {

using test::ContainerTest;

// Places a container at (x, y) with a square hit box of half size h.
void Place(C3DContainer* container, float x, float y, float h) {
  // The position is relative to the parent, so the box lands in its world place only once
  // UpdateMatrix has run from the top.
  container->SetPosition({x, y, 0.0f});
  const ContainerExtents box = {h, h, h, h};
  container->SetExtents(&box);
}

TEST_F(ContainerTest, ANewContainerIsItsOwnVisibleWhiteTreeThatCannotBeHit) {
  C3DContainer* c = Make(7);
  EXPECT_EQ(c->GetTreeTop(), c);
  EXPECT_EQ(c->GetDomainRoot(), c);
  EXPECT_EQ(c->IsVisible(), 1);
  EXPECT_EQ(c->GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(c->GetRefCount(), 0);
  ContainerExtents box;
  c->GetExtents(&box);
  EXPECT_EQ(box.left + box.top + box.right + box.bottom, 0.0f);
  c->UpdateMatrix();
  // The bounds are strict, so a box of size zero has no inside and even the container's own centre
  // misses.
  EXPECT_EQ(c->HitTest({0.0f, 0.0f}), 0);
  EXPECT_EQ(c->Pick({0.0f, 0.0f}), nullptr);
}

// The child's box runs from 90 to 110 on both axes, and a point exactly on 90 or 110 misses. The
// parent keeps its empty box, so a miss on the child gives null and not the parent.
TEST_F(ContainerTest, PickUsesStrictBounds) {
  C3DContainer* parent = Make(1);
  C3DContainer* child = Make(2);
  Place(child, 100.0f, 100.0f, 10.0f);
  ASSERT_EQ(parent->AddChild(child, 1), RESULT_OK);
  parent->UpdateMatrix();
  struct Case {
    float x, y;
    bool hit;
  };
  const Case cases[] = {
      {105.0f, 95.0f, true},  {110.0f, 100.0f, false}, {90.0f, 100.0f, false}, {100.0f, 110.0f, false},
      {100.0f, 90.0f, false}, {90.5f, 109.5f, true},   {100.0f, 100.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(parent->Pick({c.x, c.y}), c.hit ? child : nullptr);
  }
}

TEST_F(ContainerTest, PickReturnsTheTopmostVisibleContainer) {
  C3DContainer* parent = Make(1);
  C3DContainer* below = Make(2);
  C3DContainer* above = Make(3);
  C3DContainer* inside = Make(4);  // a child of below: drawn after it, so on top of it
  // The parent's box spans -1000 to 1000, so that a point which misses the children still has
  // something to hit.
  Place(parent, 0.0f, 0.0f, 1000.0f);
  Place(below, 10.0f, 0.0f, 20.0f);
  Place(above, 30.0f, 0.0f, 20.0f);
  Place(inside, -5.0f, 0.0f, 3.0f);  // relative to below
  // In world x, below covers -10 to 30, above 10 to 50 and inside 2 to 8 (10 - 5, give or take 3).
  // So x = 20 lies in both siblings and x = 5 in below and inside.
  ASSERT_EQ(below->AddChild(inside, 1), RESULT_OK);
  ASSERT_EQ(parent->AddChild(below, 1), RESULT_OK);
  // Added after below, so above is drawn later and wins where the two overlap.
  ASSERT_EQ(parent->AddChild(above, 1), RESULT_OK);
  parent->UpdateMatrix();

  EXPECT_EQ(parent->Pick({20.0f, 0.0f}), above);   // both overlap: the one added last
  EXPECT_EQ(parent->Pick({0.0f, 0.0f}), below);    // only below
  EXPECT_EQ(parent->Pick({5.0f, 1.0f}), inside);   // a child before its parent
  EXPECT_EQ(parent->Pick({500.0f, 0.0f}), parent);  // no child: the container itself
  EXPECT_EQ(parent->Pick({2000.0f, 0.0f}), nullptr);
  // The container's own visibility is not tested.
  parent->SetVisible(0);
  // SetVisible reaches the whole subtree, so below has to be shown again before it can be picked
  // under its hidden parent.
  below->SetVisible(1);
  EXPECT_EQ(parent->Pick({0.0f, 0.0f}), below);
}

TEST_F(ContainerTest, HiddenSubtreesAreNeitherUpdatedNorPickedNorRecoloured) {
  C3DContainer* parent = Make(1);
  C3DContainer* child = Make(2);
  C3DContainer* grandchild = Make(3);
  Place(child, 100.0f, 0.0f, 10.0f);
  Place(grandchild, 0.0f, 50.0f, 5.0f);
  ASSERT_EQ(child->AddChild(grandchild, 1), RESULT_OK);
  ASSERT_EQ(parent->AddChild(child, 0), RESULT_OK);  // hides the whole subtree
  EXPECT_EQ(child->IsVisible(), 0);
  EXPECT_EQ(grandchild->IsVisible(), 0);

  parent->UpdateMatrix();
  C3DVector3 position;
  // An update would have given 50; the world position is still the one the container was made
  // with.
  EXPECT_EQ(grandchild->GetPosition(&position)->y, 0.0f);  // never updated
  EXPECT_EQ(parent->Pick({100.0f, 0.0f}), nullptr);
  parent->SetColor(0xFF112233, 0, 0);
  // The parent's new colour stops at the hidden child, which stays white.
  EXPECT_EQ(child->GetColor(), 0xFFFFFFFFu);

  // Shown again, the subtree keeps its old positions until the next update.
  child->SetVisible(1);
  EXPECT_EQ(grandchild->IsVisible(), 1);
  // Being visible is not enough: the world matrices still date from before the placement, so
  // nothing lies at (100, 50) yet.
  EXPECT_EQ(parent->Pick({100.0f, 50.0f}), nullptr);
  parent->UpdateMatrix();
  EXPECT_EQ(parent->Pick({100.0f, 50.0f}), grandchild);
  EXPECT_EQ(grandchild->GetPosition(&position)->x, 100.0f);
}

// Scaling applies to everything below the container but not to its own translation, and each level
// multiplies its local matrix onto its parent's world matrix.
TEST_F(ContainerTest, UpdateMultipliesLocalMatricesDownTheTree) {
  C3DContainer* top = Make(1);
  C3DContainer* child = Make(2);
  C3DContainer* grandchild = Make(3);
  top->SetPosition({10.0f, 20.0f, 0.0f});
  top->Scale(2.0f);  // applied before the translation
  child->SetPosition({5.0f, 0.0f, 0.0f});
  grandchild->SetPosition({0.0f, 1.0f, 3.0f});
  ASSERT_EQ(top->AddChild(child, 1), RESULT_OK);
  ASSERT_EQ(child->AddChild(grandchild, 1), RESULT_OK);
  top->UpdateMatrix();
  C3DVector3 position;
  child->GetPosition(&position);
  // The child's offset is scaled before the top's position is added: 5 * 2 + 10 = 20.
  EXPECT_EQ(position.x, 20.0f);
  EXPECT_EQ(position.y, 20.0f);
  grandchild->GetPosition(&position);
  EXPECT_EQ(position.x, 20.0f);
  // The grandchild's offset passes through the same scale: y is 1 * 2 + 20 = 22 and z is 3 * 2 =
  // 6.
  EXPECT_EQ(position.y, 22.0f);
  EXPECT_EQ(position.z, 6.0f);
  EXPECT_EQ(grandchild->GetMatrix()->m[14], 6.0f);

  // The top ignores whatever it is attached to.
  child->UpdateMatrix();
  // Updated as the top, the child gets its bare local position 5 instead of the 20 it had under
  // its parent.
  EXPECT_EQ(child->GetPosition(&position)->x, 5.0f);
}

TEST_F(ContainerTest, FindByIdMasksTheTypeBitsAndSearchesDepthFirst) {
  C3DContainer* top = Make(1);
  C3DContainer* a = Make(2);
  C3DContainer* deep = Make(9);  // below a, same id as late
  C3DContainer* late = Make(9);
  C3DContainer* object = renderer->CreateContainerObject(5, 0);
  C3DContainer* hidden = Make(6);
  ASSERT_EQ(a->AddChild(deep, 1), RESULT_OK);
  ASSERT_EQ(top->AddChild(a, 1), RESULT_OK);
  ASSERT_EQ(top->AddChild(late, 1), RESULT_OK);
  ASSERT_EQ(top->AddChild(object, 1), RESULT_OK);
  ASSERT_EQ(top->AddChild(hidden, 0), RESULT_OK);

  // Only the bits below the type count, so the object is found with its own type bits set and, on
  // the next line, with the whole top byte set.
  EXPECT_EQ(top->FindById(5 | kContainerTypeObject), object);
  EXPECT_EQ(top->FindById(0xFF000005), object);
  // The search finishes a's subtree before it moves on to late, so the deeper container wins
  // because a was added first.
  EXPECT_EQ(top->FindById(9), deep);
  // Visibility plays no part in the search.
  EXPECT_EQ(top->FindById(6), hidden);
  EXPECT_EQ(top->FindById(1), top);
  EXPECT_EQ(top->FindById(4), nullptr);

  // A child whose own subtree holds the id loses to that descendant.
  C3DContainer* outer = Make(3);
  C3DContainer* inner = Make(3);
  ASSERT_EQ(outer->AddChild(inner, 1), RESULT_OK);
  ASSERT_EQ(top->AddChild(outer, 1), RESULT_OK);
  EXPECT_EQ(top->FindById(3), inner);
}

TEST_F(ContainerTest, AttachingAndDetachingKeepReferencesTreeTopsAndDomains) {
  // The second argument 1 makes a root, which starts a domain of its own; the containers made
  // without it take the domain of the tree they join.
  C3DContainer* top = Make(1, 1);
  C3DContainer* panel = Make(2);
  C3DContainer* button = Make(3);
  C3DContainer* dialog = Make(4, 1);  // a root: a domain of its own
  C3DContainer* item = Make(5);
  ASSERT_EQ(panel->AddChild(button, 1), RESULT_OK);
  ASSERT_EQ(dialog->AddChild(item, 1), RESULT_OK);
  ASSERT_EQ(top->AddChild(panel, 1), RESULT_OK);
  // The dialog joins with its item already attached: the tree top changes for both, but their
  // domain stays the dialog.
  ASSERT_EQ(panel->AddChild(dialog, 1), RESULT_OK);

  for (C3DContainer* c : {top, panel, button, dialog, item}) EXPECT_EQ(c->GetTreeTop(), top);
  EXPECT_EQ(panel->GetRefCount(), 1);
  EXPECT_EQ(button->GetRefCount(), 1);
  EXPECT_EQ(button->GetDomainRoot(), top);
  EXPECT_EQ(dialog->GetDomainRoot(), dialog);
  EXPECT_EQ(item->GetDomainRoot(), dialog);
  EXPECT_EQ(top->GetCounter(), 1);  // the dialog, counted by the panel's domain root

  // Refusals change nothing.
  EXPECT_EQ(panel->AddChild(panel, 1), RESULT_FAILED);
  EXPECT_EQ(button->AddChild(top, 1), RESULT_FAILED);  // an ancestor: the walks would never end
  EXPECT_EQ(panel->AddChild(nullptr, 1), RESULT_FAILED);
  EXPECT_EQ(panel->RemoveChild(panel), RESULT_FAILED);
  EXPECT_EQ(panel->RemoveChild(item), RESULT_FAILED);
  EXPECT_EQ(item->GetRefCount(), 1);
  EXPECT_EQ(item->GetTreeTop(), top);
  EXPECT_EQ(top->GetTreeTop(), top);

  ASSERT_EQ(panel->RemoveChild(dialog), RESULT_OK);
  EXPECT_EQ(dialog->GetRefCount(), 0);
  // Detaching undoes the join: the dialog is the top of its own tree again, and the counter of the
  // domain it left goes back down.
  EXPECT_EQ(item->GetTreeTop(), dialog);
  EXPECT_EQ(top->GetCounter(), 0);
  ASSERT_EQ(top->RemoveChild(panel), RESULT_OK);
  // A count of zero does not delete the container; the panel and its button are used further
  // below.
  EXPECT_EQ(panel->GetRefCount(), 0);
  EXPECT_EQ(button->GetTreeTop(), panel);
  // The panel is not a root, yet with no enclosing domain left it becomes the domain root of its
  // detached tree.
  EXPECT_EQ(button->GetDomainRoot(), panel);
  EXPECT_EQ(top->RemoveChild(panel), RESULT_FAILED);

  // A container may stand in two child lists, with one reference for each.
  ASSERT_EQ(top->AddChild(button, 1), RESULT_OK);
  // One reference is for the panel's list, where the button still stands, and one for the top's.
  EXPECT_EQ(button->GetRefCount(), 2);
  EXPECT_EQ(button->ReleaseRef(), 1);
  EXPECT_EQ(button->ReleaseRef(), 0);
  // The count stops at zero and does not go negative.
  EXPECT_EQ(button->ReleaseRef(), 0);
}

TEST_F(ContainerTest, ARootInsideAJoiningSubtreeKeepsItsOwnDomain) {
  C3DContainer* outer = Make(1, 1);
  C3DContainer* middle = Make(2);
  C3DContainer* inner = Make(3, 1);
  C3DContainer* leaf = Make(4);
  ASSERT_EQ(inner->AddChild(leaf, 1), RESULT_OK);
  ASSERT_EQ(middle->AddChild(inner, 1), RESULT_OK);
  // The tree is built from the leaf up, so inner's domain already exists when outer takes over the
  // subtree. The change of domain reaches middle and must stop at inner.
  ASSERT_EQ(outer->AddChild(middle, 1), RESULT_OK);
  EXPECT_EQ(middle->GetDomainRoot(), outer);
  EXPECT_EQ(inner->GetDomainRoot(), inner);
  EXPECT_EQ(leaf->GetDomainRoot(), inner);  // its nearest enclosing root
  EXPECT_EQ(leaf->GetTreeTop(), outer);
}

// Each case runs on a fresh chain of three, and the grandchild must end up like the child. In the
// alpha cases the parent is white, so alpha 0x80 makes it 0x80FFFFFF, and that whole colour passes
// to children that are white.
TEST_F(ContainerTest, ColourReachesVisibleChildrenByRule) {
  struct Case {
    const char* name;
    uint32_t childColor;
    bool viaAlpha;  // SetAlpha (0x80) on the parent, else SetColor (0xFF00FF00, 1, 0xFFFFFFFF)
    uint32_t expected;
  };
  const Case cases[] = {
      {"alpha: a white child takes the parent's colour", 0xFFFFFFFF, true, 0x80FFFFFF},
      {"alpha: a coloured child keeps its own", 0xFF0000FF, true, 0xFF0000FF},
      {"conditional colour: white matches", 0xFFFFFFFF, false, 0xFF00FF00},
      {"conditional colour: other colours do not", 0xFF0000FF, false, 0xFF0000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C3DContainer* parent = Make(1);
    C3DContainer* child = Make(2);
    C3DContainer* grandchild = Make(3);
    // Coloured before linking and without a condition, so the starting colours do not depend on
    // the parent.
    child->SetColor(c.childColor, 0, 0);
    grandchild->SetColor(c.childColor, 0, 0);
    ASSERT_EQ(child->AddChild(grandchild, 1), RESULT_OK);
    ASSERT_EQ(parent->AddChild(child, 1), RESULT_OK);
    if (c.viaAlpha) {
      parent->SetAlpha(0x80);
      EXPECT_EQ(parent->GetAlpha(), 0x80);
    } else {
      // With the 1 set, the new colour goes only to children whose present colour equals the last
      // argument, here opaque white.
      parent->SetColor(0xFF00FF00, 1, 0xFFFFFFFF);
    }
    EXPECT_EQ(child->GetColor(), c.expected);
    EXPECT_EQ(grandchild->GetColor(), c.expected);
  }
}

TEST_F(ContainerTest, BoundsCoverTheVisibleChildrenOfOneType) {
  C3DContainer* panel = Make(1);
  const float xs[] = {-50.0f, -10.0f, 40.0f};
  for (float x : xs) {
    C3DContainer* notch = renderer->CreateContainerObject(2, 0);
    // The notches stand at (-50, -5), (-10, -1) and (40, 4), so the smallest and largest values
    // come from the first and the last.
    notch->SetPosition({x, x / 10.0f, 0.0f});
    ASSERT_EQ(panel->AddChild(notch, 1), RESULT_OK);
  }
  C3DContainer* far = renderer->CreateContainerObject(3, 0);
  far->SetPosition({500.0f, 500.0f, 0.0f});
  ASSERT_EQ(panel->AddChild(far, 0), RESULT_OK);  // hidden
  C3DContainer* plain = Make(4);
  plain->SetPosition({-500.0f, -500.0f, 0.0f});
  ASSERT_EQ(panel->AddChild(plain, 1), RESULT_OK);  // another type
  panel->UpdateMatrix();

  ContainerExtents bounds;
  // The bounds are taken from the children's positions: the hidden object at 500 and the plain
  // container at -500 would each widen the box if they were counted.
  panel->GetBounds(&bounds, kContainerTypeObject);
  EXPECT_EQ(bounds.left, -50.0f);
  EXPECT_EQ(bounds.top, -5.0f);
  EXPECT_EQ(bounds.right, 40.0f);
  EXPECT_EQ(bounds.bottom, 4.0f);

  // With hit extents and no matching child: the box starts inside out.
  const ContainerExtents box = {1.0f, 2.0f, 3.0f, 4.0f};
  panel->SetExtents(&box);
  panel->GetBounds(&bounds, kContainerTypeText);
  // With no text child the start values remain: left is the right extent 3 and right is the left
  // extent negated, -1; top and bottom go the same way with 4 and -2. Here left > right shows that
  // no child was counted.
  EXPECT_EQ(bounds.left, 3.0f);
  EXPECT_EQ(bounds.top, 4.0f);
  EXPECT_EQ(bounds.right, -1.0f);
  EXPECT_EQ(bounds.bottom, -2.0f);
}

TEST_F(ContainerTest, DeletingAParentLeavesASharedChildATreeOfItsOwn) {
  C3DContainer* keeper = Make(1, 1);
  C3DContainer* parent = Make(2, 1);
  C3DContainer* shared = Make(3);
  // The inner container is held by shared alone, so it goes when shared loses its children.
  ASSERT_EQ(shared->AddChild(Make(4), 1), RESULT_OK);
  ASSERT_EQ(keeper->AddChild(shared, 1), RESULT_OK);
  ASSERT_EQ(parent->AddChild(shared, 1), RESULT_OK);  // now in parent's domain
  // Shared has two references here and its tree top is the parent. Deleting the parent drops one
  // reference and has to turn the tree top and domain root away from the freed container.
  ASSERT_EQ(renderer->DeleteContainer(parent), RESULT_OK);
  // Still held by keeper, shared stays, without children.
  EXPECT_EQ(shared->GetRefCount(), 1);
  EXPECT_EQ(keeper->FindById(3), shared);
  EXPECT_EQ(keeper->FindById(4), nullptr);
  // Keeper still lists shared, but shared no longer points up to keeper: joining the parent had
  // replaced that link, and the deletion does not restore it.
  EXPECT_EQ(shared->GetTreeTop(), shared);
  EXPECT_EQ(shared->GetDomainRoot(), shared);
  // The deleted parent is no longer named anywhere: the sanitizers watch this climb.
  EXPECT_EQ(renderer->ClearContainer(shared), RESULT_OK);
  // Keeper and shared remain; the parent and shared's child are gone from the renderer's list.
  EXPECT_EQ(renderer->m_listContainer.GetCount(), 2u);
}

}  // namespace
