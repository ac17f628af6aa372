#pragma once
// One line of text for a call, for logs and test expectations: the call's name and its integer
// arguments in order, states by name, values below 0x10000 in decimal and others in hex, e.g.
// "SetRenderState(D3DRS_ZFUNC, 2)", "Clear(0, 7, 0xFF000000, 1, 0)", "SetViewport(0, 0, 640, 480)".
#include <cstddef>

#include "platform/d3d8/Backend.h"

namespace platform::d3d8 {

// Always NUL-terminated; a line that does not fit is cut.
void DescribeCall(const Call& call, char* out, size_t capacity);

}  // namespace platform::d3d8
