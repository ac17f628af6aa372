// Every scene both renderers define alike, drawn by the OpenGL renderer and by the Direct3D 8.1
// renderer over the device layer's OpenGL back end: each picture shows the scene's expected
// pixels, and the two pictures agree in at least 99.5 percent of their pixels within 2 levels a
// channel. Both pictures are saved under the build folder's pictures/.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "RendererScene.h"
#include "Scenes.h"

namespace {

using test::Renderer;
using test::RendererScene;
using test::SceneDescription;

constexpr uint32_t kProbeTolerance = 3;
constexpr uint32_t kMatchTolerance = 2;
constexpr double kMatchShare = 0.995;

std::string Hex(uint32_t rgb) {
  std::ostringstream text;
  text << std::hex << std::setw(6) << std::setfill('0') << rgb;
  return text.str();
}

// The scene's picture on one renderer, checked against its probes.
std::vector<uint32_t> Draw(const SceneDescription& description, Renderer renderer) {
  SCOPED_TRACE(test::RendererName(renderer));
  RendererScene scene(renderer);
  if (!scene.ok) {
    ADD_FAILURE() << "the world did not load";
    return {};
  }
  scene.Data().clearColor = description.clearColor;
  EXPECT_EQ(scene.Engine()->BeginScene(), RESULT_OK);
  description.draw(scene);
  std::vector<uint32_t> picture = scene.Picture();
  scene.Engine()->EndScene();
  if (picture.size() != size_t{scene.width} * scene.height) {
    ADD_FAILURE() << "no picture";
    return {};
  }
  scene.Save(description.name, picture);
  for (const test::Probe& probe : description.probes) {
    const uint32_t shown = picture[static_cast<size_t>(probe.y) * scene.width + probe.x];
    EXPECT_TRUE(test::Near(shown, probe.rgb, kProbeTolerance))
        << probe.what << " at (" << probe.x << ", " << probe.y << "): " << Hex(shown) << ", expected "
        << Hex(probe.rgb);
  }
  return picture;
}

class CrossRendererPicture : public ::testing::TestWithParam<size_t> {};

TEST_P(CrossRendererPicture, BothRenderersShowTheExpectedPixelsAndAgree) {
  const SceneDescription& description = test::Scenes()[GetParam()];
  const std::vector<uint32_t> gl = Draw(description, Renderer::OpenGL);
  const std::vector<uint32_t> dx = Draw(description, Renderer::Direct3D);
  ASSERT_EQ(gl.size(), dx.size());
  ASSERT_FALSE(gl.empty());
  size_t matching = 0;
  size_t firstDifference = gl.size();
  for (size_t i = 0; i < gl.size(); ++i) {
    if (test::Near(gl[i], dx[i], kMatchTolerance)) {
      ++matching;
    } else if (firstDifference == gl.size()) {
      firstDifference = i;
    }
  }
  const double share = static_cast<double>(matching) / static_cast<double>(gl.size());
  EXPECT_GE(share, kMatchShare) << matching << " of " << gl.size() << " pixels agree; the first that does not is "
                                << firstDifference << ": " << Hex(gl[firstDifference]) << " against "
                                << Hex(dx[firstDifference]);
}

std::string SceneName(const ::testing::TestParamInfo<size_t>& info) { return test::Scenes()[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Scenes, CrossRendererPicture, ::testing::Range<size_t>(0, test::Scenes().size()),
                         SceneName);

}  // namespace
