#pragma once
// What the recording doubles answer and what they saw. Every double appends its calls, in order,
// to one log ("Renderer.BeginScene", "Texture.Release", "Viewport.SetViewport(0,0,800,600)"), so
// a test can check both counts and sequences; the log outlives the doubles, which the world
// deletes through their module entries.
#include <cstddef>
#include <string>
#include <vector>

#include "TarnelUtils/UtilsResult.h"

namespace test {

struct RecordingScript {
  // Renderer.
  TResult rendererLoad = RESULT_OK;
  bool rendererMakesViewport = true;
  TResult beginScene = RESULT_OK;
  TResult fogingInit = RESULT_OK;
  TResult pointSpriteInit = RESULT_OK;
  TResult lightingSet = RESULT_OK;
  // Resources: the answer of Init (Create for shadows) and of the texture loads.
  TResult objectInit = RESULT_OK;
  TResult indexInit = RESULT_OK;
  TResult textureInit = RESULT_OK;
  TResult textureLoad = RESULT_OK;
  // Textures load through the real decoding path (a decoded image, then MakeFromRaw, which
  // answers textureLoad) instead of only taking the name.
  bool texturesDecode = false;
  TResult shaderInit = RESULT_OK;
  TResult shadowCreate = RESULT_OK;
  TResult restoreDevice = RESULT_OK;
  TResult releaseDevice = RESULT_OK;
  // Modules beside the renderer, and the test world.
  TResult audioLoad = RESULT_OK;
  // The answer of a fake streaming sound's MakeFromRaw.
  TResult soundMake = RESULT_OK;
  // The answer of a fake sound's LoadFromFile for a path whose file part is soundMissingFile
  // (every other path loads).
  std::string soundMissingFile;
  TResult worldUpdate = RESULT_OK;

  // Sizes of the renderer's lists right after its base release, which ends with the leak check:
  // objects, index objects, textures, videos, shaders, stencil shadows, containers.
  static constexpr size_t kListCount = 7;
  bool leakChecked = false;
  size_t listedAtLeakCheck[kListCount] = {};

  std::vector<std::string> calls;
};

// The one script the doubles read; ResetScript gives every answer its default and empties the log.
RecordingScript& Script();
void ResetScript();
void Record(const std::string& call);
// How often the call stands in the log.
size_t CountCalls(const std::string& call);
// The log since the last take (or reset), which is then emptied.
std::vector<std::string> TakeCalls();

}  // namespace test
