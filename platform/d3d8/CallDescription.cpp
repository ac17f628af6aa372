/*
 * Turns a call into one line of text. DescribeCall looks up how many integer arguments the kind
 * shows, asks NameOf for a symbolic name for each, and appends the pieces through Line, which
 * tracks the space left in the caller's buffer.
 */
#include "platform/d3d8/CallDescription.h"

#include <cstdarg>
#include <cstdio>

#include "platform/d3d8/StateTable.h"

namespace platform::d3d8 {
namespace {

// Integer arguments each kind shows, in the order of Backend.h.
constexpr uint8_t kShownArguments[] = {
    1, 1, 3, 0,           // Direct3DCreate8 .. DestroyDevice
    0, 0, 0, 4, 0, 0, 0,  // TestCooperativeLevel .. Present (Clear adds the depth before the stencil)
    0, 1, 1, 1, 1,        // state blocks
    1, 0, 1, 1, 2, 0,     // SetTransform .. SetMaterial (SetViewport shows its rectangle)
    2, 3, 1, 2, 1, 1,     // SetRenderState .. SetVertexShader
    2, 1, 1, 3, 5, 3,     // CreatePixelShader .. DrawPrimitiveUP
    0, 4, 4, 6,           // GetRenderTarget .. CreateTexture
    0, 0, 0, 3, 0, 3, 0,  // DestroyVertexBuffer .. UnlockIndexBuffer
    1, 1, 0, 2,           // GetSurfaceLevel .. LoadSurfaceFromSurface
};
// A new call kind needs its entry here at the same position, or the build stops.
static_assert(sizeof kShownArguments == kCallKindCount);

class Line {
 public:
  Line(char* out, size_t capacity) : out_(out), capacity_(capacity) {
    if (capacity_ != 0) out_[0] = 0;
  }

  void Append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    // Returns once only the terminator's byte is left. This also covers capacity 0, where nothing
    // may be written.
    if (length_ + 1 >= capacity_) return;
    va_list arguments;
    va_start(arguments, format);
    const int written = vsnprintf(out_ + length_, capacity_ - length_, format, arguments);
    va_end(arguments);
    if (written < 0) return;
    // vsnprintf returns the length the whole piece would have had. With capacity 8 and 5
    // characters held, a piece of 6 returns 6 but only 3 bytes remain, so the length becomes 5 + 3
    // - 1 = 7 and later calls append nothing.
    length_ += static_cast<size_t>(written) < capacity_ - length_ ? static_cast<size_t>(written) : capacity_ - length_ - 1;
  }

  void Value(const char* separator, uint32_t value) {
    if (value < 0x10000) {
      Append("%s%u", separator, value);
    } else {
      Append("%s0x%X", separator, value);
    }
  }

 private:
  char* const out_;
  const size_t capacity_;
  size_t length_ = 0;
};

// Null means the argument has no name here, and DescribeCall then prints its number.
const char* NameOf(const Call& call, uint32_t argument) {
  const uint32_t value = call.args[argument];
  if (call.kind == CallKind::SetRenderState && argument == 0) return RenderStateName(value);
  if (call.kind == CallKind::SetTextureStageState && argument == 1) return StageStateName(value);
  if (call.kind == CallKind::SetTransform && argument == 0) return TransformStateName(value);
  return nullptr;
}

}  // namespace

void DescribeCall(const Call& call, char* out, size_t capacity) {
  Line line(out, capacity);
  line.Append("%s(", CallKindName(call.kind));
  const uint32_t kind = static_cast<uint32_t>(call.kind);
  // A kind outside the enum shows no arguments and comes out as "?()".
  const uint32_t shown = kind < kCallKindCount ? kShownArguments[kind] : 0;
  for (uint32_t i = 0; i < shown; ++i) {
    const char* separator = i == 0 ? "" : ", ";
    // The depth is a float outside args, so it is slipped in before the stencil, which is argument
    // 3.
    if (call.kind == CallKind::Clear && i == 3) line.Append(", %g", static_cast<double>(call.depth));
    const char* name = NameOf(call, i);
    if (name != nullptr) {
      line.Append("%s%s", separator, name);
    } else {
      line.Value(separator, call.args[i]);
    }
  }
  if (call.kind == CallKind::SetViewport && call.data != nullptr) {
    const D3DVIEWPORT8& viewport = *static_cast<const D3DVIEWPORT8*>(call.data);
    line.Append("%u, %u, %u, %u", viewport.X, viewport.Y, viewport.Width, viewport.Height);
  }
  line.Append(")");
}

}  // namespace platform::d3d8
