#pragma once
// Two optional overlays drawn over the finished picture: a software mouse cursor whose top-left
// corner follows the pointer, and a corner picture (a resize grip) in the lower-right corner of
// the design screen while the program runs in a window. Both are quads of one screen mesh,
// textured from the archive with the parameters of section EXTRA_PLATFORM.
#include <cstdint>

#include "TarnelUtils/RootObject.h"
#include "TarnelUtils/UtilsResult.h"

class C3DEngine;
class C3DObject;
struct CWorldData;

// Create's flags.
constexpr int32_t kCursorCornerMouse = 1;
constexpr int32_t kCursorCornerWindow = 2;

class CCursorCorner : public CRootObject {
 public:
  explicit CCursorCorner(CWorldData* world) : m_pWorld(world) {}
  // Frees nothing: Release comes first.
  ~CCursorCorner() override = default;

  // Deletes the quad object; RESULT_OK.
  virtual TResult Release();
  virtual TResult Update() { return RESULT_OK; }
  // The corner (in a window only), then the cursor at the mouse position.
  virtual TResult Render();
  // The quad object with the overlays the flags ask for, each with its texture from the archive.
  // RESULT_FAILED when the object or a texture cannot be made.
  virtual TResult Create(int32_t flags);

  CWorldData* m_pWorld;
  int32_t m_flags = 0;
  C3DObject* m_pObject = nullptr;

 private:
  C3DEngine* Renderer() const;
  // One overlay's quad in group, of the size its keys give, at the origin or in the design
  // screen's lower-right corner, and its texture.
  TResult MakeOverlay(uint32_t group, bool atLowerRight, const char16_t* widthKey, float defaultWidth,
                      const char16_t* heightKey, float defaultHeight, const char16_t* textureKey,
                      const char16_t* defaultTexture);
};
