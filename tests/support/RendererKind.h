#pragma once
// The two renderer modules a test can run a world on: the OpenGL module, or the Direct3D 8.1
// module over the device layer's OpenGL back end.
namespace test {

enum class Renderer { OpenGL, Direct3D };

// "gl" or "dx81": the suffix of saved pictures and the name in test traces.
inline const char* RendererName(Renderer renderer) { return renderer == Renderer::OpenGL ? "gl" : "dx81"; }

}  // namespace test
