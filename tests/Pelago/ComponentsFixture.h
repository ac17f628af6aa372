#pragma once
// The game world over the recording renderer with what the hint, the stars, the borders, the
// flashlight and the particles lean on: the popup fixture's font, stores and archive, an external
// store of the test's settings, the background size of the defaults and the components' pictures
// in the archive under their default names.
#include <memory>
#include <string>

#include "PopupTextFixture.h"
#include "Tarnel3D/3DTypes.h"
#include "TarnelUtils/UtilsParameters.h"

class C3DObject;

namespace pelago_test {

struct MeshVertex {
  float x, y, u, v;
  uint32_t colour;
};

class ComponentsFixture : public PopupTextFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The external store becomes these settings.
  void UseExternal(const std::string& settings);
  // Vertex i of the mesh as it was set.
  static MeshVertex VertexOf(C3DObject* mesh, uint32_t i);
  // The count of plays of the list's sounds since the last call.
  static size_t SoundPlays();

  std::unique_ptr<CUtilsParameters> m_external;
  std::string m_externalText;
};

}  // namespace pelago_test
