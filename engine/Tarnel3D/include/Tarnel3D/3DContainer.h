#pragma once
// A node of the renderer's container trees, which lay out screens: a local matrix (the transform
// part), a world matrix from the last update, a colour, a visibility flag, a hit box around the
// world position and an ordered list of children (the head is drawn first, the tail is on top).
// The renderer makes, lists and deletes containers; a container lists its children without
// owning them, and each attachment holds one reference on the child.
//
// Trees and domains: every container names the top of the tree it belongs to and the nearest
// enclosing root container (its domain root; itself for a root). Attaching a subtree hands it the
// parent's tree top, and a non-root subtree the parent's domain root too; a root child is counted
// by the parent's domain root instead.
#include <cstdint>

#include "Tarnel3D/3DTransform.h"
#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/FIFOList.h"
#include "TarnelUtils/UtilsResult.h"

struct CWorldData;

// The top byte of a container's id is its type.
constexpr uint32_t kContainerIdMask = 0xFFFFFF;
constexpr uint32_t kContainerTypeMask = 0xFF000000;
constexpr uint32_t kContainerTypeObject = 0x1000000;
constexpr uint32_t kContainerTypeText = 0x2000000;

// A hit box: how far it reaches from the world position to each side.
struct ContainerExtents {
  float left, top, right, bottom;
};

class C3DContainer : public C3DTransform {
 public:
  // id carries the type in its top byte; root makes the container a domain of its own.
  C3DContainer(CWorldData* world, uint32_t id, uint8_t root);
  // The child list must be empty: the renderer empties it before deleting.
  ~C3DContainer() override = default;
  C3DContainer(const C3DContainer&) = delete;
  C3DContainer& operator=(const C3DContainer&) = delete;

  // Starts a frame's update at the top of a tree: its world matrix is its local matrix, whatever
  // it is attached to. Hidden subtrees keep their old world matrices.
  virtual void UpdateMatrix();
  // Draws the visible children, head to tail; value is handed down unread.
  virtual void Draw(uintptr_t value);
  // Draws the visible subtree with matrix in place of each node's world matrix; an object drawn
  // so keeps matrix as its matrix in use.
  virtual void DrawWithParent(C3DMatrix* matrix);
  // 1 when the point lies strictly inside the hit box around the world position.
  virtual int HitTest(C3DVector2 point);
  virtual uint32_t GetType();
  virtual uint32_t GetId();
  virtual C3DVector3* GetPosition(C3DVector3* out);
  virtual C3DMatrix* GetMatrix();
  // Sets the alpha byte, then gives the new colour to every visible child whose colour is still
  // white.
  virtual void SetAlpha(uint8_t alpha);
  // Unless conditional, or when the colour equals match, the colour becomes color; the same call
  // goes on to every visible child either way.
  virtual void SetColor(uint32_t color, uint8_t conditional, uint32_t match);
  virtual uint8_t GetAlpha();
  virtual uint32_t GetColor();
  virtual ContainerExtents* GetExtents(ContainerExtents* out);
  virtual void SetExtents(const ContainerExtents* extents);
  // A container without extents is never hit itself; its children still are.
  virtual void ClearExtents();
  // Sets the whole subtree, hidden children included.
  virtual void SetVisible(uint8_t visible);
  virtual uint8_t IsVisible();
  // Appends the child with its subtree shown or hidden. RESULT_FAILED for null, for the container
  // itself or one of its ancestors (the walks would never end), or when out of memory. A child of
  // another container is not refused: it then stands in both lists.
  virtual TResult AddChild(C3DContainer* child, uint8_t visible);
  // The detached subtree becomes a tree of its own. RESULT_FAILED for null, the container itself
  // and a container that is not a child.
  virtual TResult RemoveChild(C3DContainer* child);
  // The type bits of id are ignored. Depth first, hidden children included, descendants before
  // the child itself, the container itself last; the first match wins.
  virtual C3DContainer* FindById(uint32_t id);
  // The topmost visible container under the point: children tail to head, each one's own
  // children before itself, then the container itself. Its own visibility is not tested.
  virtual C3DContainer* Pick(C3DVector2 point);
  // The box of the world positions of the visible children of the type. It starts inside out at
  // the hit box's far corners (with zero extents, at the position), and each position lowers the
  // minimum where it lies below it, else raises the maximum where it lies above it.
  virtual ContainerExtents* GetBounds(ContainerExtents* out, uint32_t type);
  // World matrix = local matrix x parent's world matrix, then down the visible children.
  virtual void MultiplyMatrix(const C3DMatrix* parentWorld);
  // Names top as the tree top of the whole subtree.
  virtual void SetParent(C3DContainer* top);
  // Names root as the domain root of the subtree, less the subtrees of root children, which keep
  // their own.
  virtual void SetRoot(C3DContainer* root);
  // One reference per attachment; ReleaseRef does not go below 0 and returns the new count.
  virtual int32_t AddRef();
  virtual int32_t ReleaseRef();
  virtual int32_t GetRefCount();
  virtual uint8_t IsRoot();
  // The number of root containers attached inside this container's domain.
  virtual int32_t IncrementCounter();
  virtual int32_t DecrementCounter();
  virtual int32_t GetCounter();
  // A non-root container passes the call up to its domain root; a root ends it.
  virtual void NotifyRoot();

  C3DContainer* GetTreeTop() const { return m_pTreeTop; }
  C3DContainer* GetDomainRoot() const { return m_pDomainRoot; }
  // Takes the first child off the child list, its subtree made a tree of its own (the renderer's
  // deletion drops the attachment's reference itself); null when there is none.
  C3DContainer* DetachFirstChild();

 private:
  // The children head to tail (drawing order), every one or the visible ones. A walk holds the
  // list's cursor, so the visit must not change this container's child list.
  template <typename Visit>
  void ForEachChild(Visit visit);
  template <typename Visit>
  void ForEachVisibleChild(Visit visit);
  // True when container is this one or lies anywhere below it.
  bool Holds(const C3DContainer* container);
  // Steps of detaching shared by RemoveChild and DetachFirstChild.
  void MakeOwnTree(C3DContainer* child);

  uint32_t m_id;
  uint8_t m_root;
  int32_t m_rootCounter = 0;
  int32_t m_refCount = 0;
  C3DContainer* m_pTreeTop;
  C3DContainer* m_pDomainRoot;
  C3DVector3 m_position = {0.0f, 0.0f, 0.0f};
  C3DMatrix m_worldMatrix;
  uint32_t m_color = 0xFFFFFFFF;
  ContainerExtents m_extents = {0.0f, 0.0f, 0.0f, 0.0f};
  uint8_t m_visible = 1;
  CFIFOList m_listChildren;
};

template <typename Visit>
void C3DContainer::ForEachChild(Visit visit) {
  for (uintptr_t value = m_listChildren.GetHead(); value != 0; value = m_listChildren.GetNext()) {
    visit(reinterpret_cast<C3DContainer*>(value));
  }
}

template <typename Visit>
void C3DContainer::ForEachVisibleChild(Visit visit) {
  ForEachChild([&visit](C3DContainer* child) {
    if (child->IsVisible() != 0) visit(child);
  });
}
