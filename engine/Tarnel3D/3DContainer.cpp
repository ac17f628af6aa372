/*
 * Keeps a tree of scene nodes through which matrices, colours, visibility and draw calls pass from
 * parent to child. World matrices and positions are computed by UpdateMatrix on the top node, so
 * hit tests, picking and bounds use the values of the last update. Each node also knows the top of
 * its tree and the root of its domain; attaching or detaching a child rewrites both through the
 * subtree. Attaching adds a reference to the child, but nothing here deletes a container: that is
 * left to the caller.
 */
#include "Tarnel3D/3DContainer.h"

#include "Tarnel3D/3DMath.h"
#include "Tarnel3D/3DWorldData.h"

namespace {

// The list holds integers, and the walks below end at 0, so a null child must never be added.
uintptr_t ListValue(C3DContainer* container) { return reinterpret_cast<uintptr_t>(container); }

C3DContainer* Listed(uintptr_t value) { return reinterpret_cast<C3DContainer*>(value); }

constexpr uint32_t kWhite = 0xFFFFFFFF;

}  // namespace

// A new container is its own tree top and domain root until it is attached.
C3DContainer::C3DContainer(CWorldData* world, uint32_t id, uint8_t root)
    : C3DTransform(world), m_id(id), m_root(root), m_pTreeTop(this), m_pDomainRoot(this), m_worldMatrix(kIdentityMatrix) {}

// Meant for the top of a tree, since it takes the local matrix as the world matrix. Hidden
// children are skipped and keep their old matrices until an update after they are shown.
void C3DContainer::UpdateMatrix() {
  m_worldMatrix = m_matrix;
  m_pWorld->math->GetTranslation(&m_position, &m_worldMatrix);
  ForEachVisibleChild([this](C3DContainer* child) { child->MultiplyMatrix(&m_worldMatrix); });
}

// The parent's world matrix must be current. With plain translations, 5 under a parent at 10 ends
// up at 15.
void C3DContainer::MultiplyMatrix(const C3DMatrix* parentWorld) {
  m_pWorld->math->MatrixMultiply(&m_worldMatrix, &m_matrix, parentWorld);
  m_pWorld->math->GetTranslation(&m_position, &m_worldMatrix);
  ForEachVisibleChild([this](C3DContainer* child) { child->MultiplyMatrix(&m_worldMatrix); });
}

void C3DContainer::Draw(uintptr_t value) {
  ForEachVisibleChild([value](C3DContainer* child) { child->Draw(value); });
}

void C3DContainer::DrawWithParent(C3DMatrix* matrix) {
  ForEachVisibleChild([matrix](C3DContainer* child) { child->DrawWithParent(matrix); });
}

// The extents are distances from the position and the borders do not count: at x 100 with left 10
// and right 20, x must lie between 90 and 120. With zero extents nothing hits.
int C3DContainer::HitTest(C3DVector2 point) {
  return m_position.x - m_extents.left < point.x && point.x < m_position.x + m_extents.right &&
                 m_position.y - m_extents.top < point.y && point.y < m_position.y + m_extents.bottom
             ? 1
             : 0;
}

uint32_t C3DContainer::GetType() { return m_id & kContainerTypeMask; }

uint32_t C3DContainer::GetId() { return m_id & kContainerIdMask; }

C3DVector3* C3DContainer::GetPosition(C3DVector3* out) {
  *out = m_position;
  return out;
}

C3DMatrix* C3DContainer::GetMatrix() { return &m_worldMatrix; }

void C3DContainer::SetAlpha(uint8_t alpha) {
  m_color = (static_cast<uint32_t>(alpha) << 24) | (m_color & 0xFFFFFF);
  const uint32_t color = m_color;
  // White visible children take the whole new colour, not just its alpha, and then no longer match
  // white. Children with a colour of their own keep it.
  ForEachVisibleChild([color](C3DContainer* child) { child->SetColor(color, 1, kWhite); });
}

void C3DContainer::SetColor(uint32_t color, uint8_t conditional, uint32_t match) {
  if (conditional == 0 || m_color == match) m_color = color;
  // Passed on even if this node did not match, so a matching grandchild is still reached.
  ForEachVisibleChild([=](C3DContainer* child) { child->SetColor(color, conditional, match); });
}

uint8_t C3DContainer::GetAlpha() { return static_cast<uint8_t>(m_color >> 24); }

uint32_t C3DContainer::GetColor() { return m_color; }

ContainerExtents* C3DContainer::GetExtents(ContainerExtents* out) {
  *out = m_extents;
  return out;
}

void C3DContainer::SetExtents(const ContainerExtents* extents) { m_extents = *extents; }

void C3DContainer::ClearExtents() { m_extents = {0.0f, 0.0f, 0.0f, 0.0f}; }

void C3DContainer::SetVisible(uint8_t visible) {
  m_visible = visible;
  // Hidden children are included, or they could never be shown again.
  ForEachChild([visible](C3DContainer* child) { child->SetVisible(visible); });
}

uint8_t C3DContainer::IsVisible() { return m_visible; }

TResult C3DContainer::AddChild(C3DContainer* child, uint8_t visible) {
  // Refuses the container itself and its ancestors, which would close a loop and make the
  // recursive walks endless.
  if (child == nullptr || child->Holds(this)) return RESULT_FAILED;
  // The one step that can fail comes first, so a failure leaves the child unchanged.
  if (Failed(m_listChildren.AddTail(ListValue(child)))) return RESULT_FAILED;
  child->SetParent(m_pTreeTop);
  // A root child keeps its own domain and is merely counted by the domain above it.
  if (child->IsRoot() != 0) {
    m_pDomainRoot->IncrementCounter();
  } else {
    child->SetRoot(m_pDomainRoot);
  }
  child->SetVisible(visible);
  child->AddRef();
  return RESULT_OK;
}

TResult C3DContainer::RemoveChild(C3DContainer* child) {
  if (child == nullptr || child == this) return RESULT_FAILED;
  if (Failed(m_listChildren.Remove(ListValue(child)))) return RESULT_FAILED;
  MakeOwnTree(child);
  child->ReleaseRef();
  return RESULT_OK;
}

// Unlike RemoveChild, this leaves the reference taken by AddChild for the caller to release.
C3DContainer* C3DContainer::DetachFirstChild() {
  C3DContainer* first = Listed(m_listChildren.GetHead());
  if (first == nullptr) return nullptr;
  // Relies on GetHead having made the first node current.
  m_listChildren.RemoveCurrent();
  MakeOwnTree(first);
  return first;
}

// Undoes what AddChild set, including the count of root children.
void C3DContainer::MakeOwnTree(C3DContainer* child) {
  child->SetParent(child);
  if (child->IsRoot() != 0) {
    m_pDomainRoot->DecrementCounter();
  } else {
    child->SetRoot(child);
  }
}

// Depth-first. Each level walks its own list, so the recursion does not disturb the position in
// this one.
bool C3DContainer::Holds(const C3DContainer* container) {
  if (container == this) return true;
  for (uintptr_t value = m_listChildren.GetHead(); value != 0; value = m_listChildren.GetNext()) {
    if (Listed(value)->Holds(container)) return true;
  }
  return false;
}

// Descendants are tried before the node itself; if an id occurs twice, the first one found in that
// order wins.
C3DContainer* C3DContainer::FindById(uint32_t id) {
  id &= kContainerIdMask;
  for (uintptr_t value = m_listChildren.GetHead(); value != 0; value = m_listChildren.GetNext()) {
    C3DContainer* child = Listed(value);
    C3DContainer* found = child->FindById(id);
    if (found != nullptr) return found;
    if (child->GetId() == id) return child;
  }
  return GetId() == id ? this : nullptr;
}

// Goes from the last child to the first and into descendants before the node. A hidden child hides
// its whole subtree from picking.
C3DContainer* C3DContainer::Pick(C3DVector2 point) {
  for (uintptr_t value = m_listChildren.GetTail(); value != 0; value = m_listChildren.GetPrev()) {
    C3DContainer* child = Listed(value);
    if (child->IsVisible() == 0) continue;
    C3DContainer* picked = child->Pick(point);
    if (picked != nullptr) return picked;
    if (child->HitTest(point) != 0) return child;
  }
  return HitTest(point) != 0 ? this : nullptr;
}

ContainerExtents* C3DContainer::GetBounds(ContainerExtents* out, uint32_t type) {
  // The box starts inside out, from the far corners of the hit box: with zero extents it is the
  // position itself.
  float minX = m_position.x + m_extents.right;
  float minY = m_position.y + m_extents.bottom;
  float maxX = m_position.x - m_extents.left;
  float maxY = m_position.y - m_extents.top;
  ForEachVisibleChild([&](C3DContainer* child) {
    // Counts direct children of exactly this type, by position and not by their own extents. The
    // result holds coordinates, not distances.
    if (child->GetType() != type) return;
    C3DVector3 position;
    child->GetPosition(&position);
    if (position.x < minX) {
      minX = position.x;
    } else if (position.x > maxX) {
      maxX = position.x;
    }
    if (position.y < minY) {
      minY = position.y;
    } else if (position.y > maxY) {
      maxY = position.y;
    }
  });
  *out = {minX, minY, maxX, maxY};
  return out;
}

// Stores the top of the tree, not the direct parent, and goes down through root children too.
void C3DContainer::SetParent(C3DContainer* top) {
  m_pTreeTop = top;
  ForEachChild([top](C3DContainer* child) { child->SetParent(top); });
}

void C3DContainer::SetRoot(C3DContainer* root) {
  m_pDomainRoot = root;
  // A root child stays the domain root of its own subtree.
  ForEachChild([root](C3DContainer* child) {
    if (child->IsRoot() == 0) child->SetRoot(root);
  });
}

int32_t C3DContainer::AddRef() { return ++m_refCount; }

int32_t C3DContainer::ReleaseRef() {
  // Stays at zero, so a return of 0 can also mean that there was no reference to release.
  if (m_refCount > 0) --m_refCount;
  return m_refCount;
}

int32_t C3DContainer::GetRefCount() { return m_refCount; }

uint8_t C3DContainer::IsRoot() { return m_root; }

int32_t C3DContainer::IncrementCounter() { return ++m_rootCounter; }

int32_t C3DContainer::DecrementCounter() { return --m_rootCounter; }

int32_t C3DContainer::GetCounter() { return m_rootCounter; }

void C3DContainer::NotifyRoot() {
  // The second test stops a node that is its own domain root from calling itself forever.
  if (m_root == 0 && m_pDomainRoot != this) m_pDomainRoot->NotifyRoot();
}
