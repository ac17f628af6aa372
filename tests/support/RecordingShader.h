#pragma once
// A shader of the recording renderer: the base keeps the names, Init answers the script.
#include "Tarnel3D/3DShader.h"
#include "support/RecordingScript.h"

namespace test {

class RecordingShader : public C3DShader {
 public:
  explicit RecordingShader(CWorldData* world) : C3DShader(world) {}
  ~RecordingShader() override { Record("Shader.Delete"); }

  TResult Init() override {
    Record("Shader.Init");
    return Script().shaderInit;
  }
  TResult Release() override {
    Record("Shader.Release");
    return C3DShader::Release();
  }
};

}  // namespace test
