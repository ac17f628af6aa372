#pragma once
// The render states of a draw carried out on the current OpenGL context: depth, stencil,
// blending, alpha test, culling, fill and shade modes, colour writes, fog and points.
#include "platform/d3d8/DeviceState.h"

namespace platform::d3d8gl {

struct DrawShape {
  bool pretransformed;  // positions are screen pixels with a reciprocal w
  bool diffuse;         // the vertices carry a diffuse colour
  bool specular;        // and a specular one
  bool normal;
  bool topRowOnTop;     // the target keeps the picture's top row at OpenGL's top (the window)
};

void ApplyRenderStates(const d3d8::DeviceState& state, const DrawShape& shape);

// Lights, material and the ambient colour; the model-view matrix must hold the view transform,
// in which the lights' positions and directions are given.
void ApplyLighting(const d3d8::DeviceState& state, const DrawShape& shape);

// 0xAARRGGBB as red, green, blue, alpha in 0..1.
void ColorToFloats(uint32_t color, float* rgba);

}  // namespace platform::d3d8gl
