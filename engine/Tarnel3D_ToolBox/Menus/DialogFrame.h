#pragma once
// A resizable panel drawn from nine textures (four corners, four edges, the body) as one screen
// mesh of nine quads laid out around a width and height, with whole-unit edges and optionally
// tiled edges and body. It answers a container object the way a mesh does, so a container can
// draw, colour and move it; every other mesh operation is left inert.
#include <cstdint>

#include "Tarnel3D/3DObject.h"
#include "TarnelUtils/UtilsResult.h"

class C3DTexture;

// Parts of the frame, one quad (draw group) and one texture each.
constexpr uint32_t kDialogFrameParts = 9;
// Creation flags and render flags of every screen quad mesh of the menus.
constexpr uint32_t kMenuQuadKindFlags = 0x28010;
constexpr uint32_t kMenuQuadRenderFlags = 0x20C29;

// Left, top, right, bottom.
struct DialogFrameRect {
  float left, top, right, bottom;
};

class CDialogFrame : public C3DObject {
 public:
  explicit CDialogFrame(CWorldData* world);
  // Does not delete the mesh: Release comes first.
  ~CDialogFrame() override = default;

  TResult Init() override { return RESULT_OK; }
  // Deletes the mesh through the renderer and forgets it.
  TResult Release() override;
  // The mesh in the frame's colour with the frame's matrix in use.
  void Render() override;
  void RenderGroup(uint32_t) override {}
  uint32_t SetTexture(C3DTexture*, uint32_t) override { return 0; }
  void SetGroupTexture(C3DTexture*, uint32_t, uint32_t) override {}
  // SetAlpha and SetColor are the mesh's own: they set the colour the frame is drawn in.

  // The frame sizes its own mesh: the mesh sizing of a plain object is refused.
  TResult Create(uint32_t, uint32_t, uint32_t) override { return RESULT_FAILED; }
  // The mesh of nine quads, part i showing textures[i]; RESULT_FAILED when it cannot be made.
  virtual TResult Create(C3DTexture* const* textures);
  // Lays the quads out around the centre; a height that leaves no room for the middle row
  // collapses it and moves the upper and lower rows together. Needs a created frame.
  DialogFrameRect* Layout(DialogFrameRect* out, float width, float height, float border, uint32_t color,
                          uint8_t tiling);

  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  C3DObject* GetMesh() const { return m_pMesh; }

 private:
  // Quad part spans x0..x1, y0..y1 with texture coordinates 0..u, 0..v.
  void SetQuad(uint32_t part, float x0, float y0, float x1, float y1, float u, float v, uint32_t color);

  C3DObject* m_pMesh = nullptr;
  float m_width = 0.0f;
  float m_height = 0.0f;
};
