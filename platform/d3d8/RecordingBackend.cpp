/*
 * Stands in for a real back end by answering, logging and checking each call. Execute picks the
 * result from the script, logs it, and only for a successful call goes on to check state values
 * and draws or to update the picture; Refused logs calls the layer turned down. The log and the
 * flags are growing arrays that share Reserve and the complete_ marker. CreateDevice and Reset
 * size the picture, Clear paints it, and ReadBackBuffer converts it to the format asked for.
 */
#include "platform/d3d8/RecordingBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/CallDescription.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DIndexBuffer8.h"
#include "platform/d3d8/PixelFormat.h"
#include "platform/d3d8/StateTable.h"
#include "platform/d3d8/VertexFormat.h"

namespace platform::d3d8 {

RecordingBackend::RecordingBackend() : displayMode_{1024, 768, 60, D3DFMT_X8R8G8B8} {}

RecordingBackend::~RecordingBackend() {
  free(calls_);
  free(flags_);
  free(picture_);
}

bool RecordingBackend::Script(CallKind kind, HRESULT result, uint32_t count) {
  if (scriptCount_ == kMaxScripts) return false;
  scripts_[scriptCount_++] = Scripted{kind, result, count};
  return true;
}

// The first script of the kind answers, so one with a count of 0 hides later scripts of that kind
// for good.
HRESULT RecordingBackend::ScriptedResult(CallKind kind, HRESULT otherwise) {
  for (uint32_t i = 0; i < scriptCount_; ++i) {
    Scripted& script = scripts_[i];
    if (script.kind != kind) continue;
    const HRESULT result = script.result;
    // A count of 2 goes to 1 on the first call and to 0 on the second, which still gets the
    // scripted result while the entry is removed. The memmove keeps the remaining scripts in
    // order.
    if (script.remaining != 0 && --script.remaining == 0) {
      memmove(&scripts_[i], &scripts_[i + 1], sizeof(Scripted) * (scriptCount_ - i - 1));
      --scriptCount_;
    }
    return result;
  }
  return otherwise;
}

uint32_t RecordingBackend::CountOf(CallKind kind) const {
  uint32_t count = 0;
  for (uint32_t i = 0; i < callCount_; ++i) count += calls_[i].kind == kind ? 1 : 0;
  return count;
}

// Scripts, the picture and the arrays' memory are kept; only the counts and the marker start
// again.
void RecordingBackend::ClearLog() {
  callCount_ = 0;
  flagCount_ = 0;
  complete_ = true;
}

// Callers pass a void* copy of their typed pointer and store it back on success. On failure the
// old array and capacity stay valid, and the caller drops its entry.
bool RecordingBackend::Reserve(void** items, uint32_t* capacity, uint32_t count, size_t size) {
  if (count < *capacity) return true;
  // Capacities run 256, 512, 1024 and so on; if doubling wraps to 0, the comparison below turns it
  // into a failure.
  const uint32_t grown = *capacity == 0 ? 256 : *capacity * 2;
  void* larger = grown > *capacity ? realloc(*items, size * grown) : nullptr;
  if (larger == nullptr) {
    complete_ = false;
    return false;
  }
  *items = larger;
  *capacity = grown;
  return true;
}

void RecordingBackend::AddFlag(const char* what, const char* line) {
  void* items = flags_;
  if (!Reserve(&items, &flagCapacity_, flagCount_, sizeof(Flag))) return;
  flags_ = static_cast<Flag*>(items);
  snprintf(flags_[flagCount_++].text, sizeof(Flag::text), "%s: %s", what, line);
}

void RecordingBackend::Log(const Call& call, HRESULT result, bool refused) {
  void* items = calls_;
  if (!Reserve(&items, &callCapacity_, callCount_, sizeof(LoggedCall))) return;
  calls_ = static_cast<LoggedCall*>(items);
  LoggedCall& entry = calls_[callCount_++];
  entry.kind = call.kind;
  entry.object = call.object;
  memcpy(entry.args, call.args, sizeof entry.args);
  entry.depth = call.depth;
  entry.recording = call.recording;
  entry.refused = refused;
  entry.result = result;
  DescribeCall(call, entry.text, sizeof entry.text);
  // The code is appended after the call's text, and snprintf cuts it to the room left in the
  // entry.
  if (result < 0) {
    const size_t length = strlen(entry.text);
    snprintf(entry.text + length, sizeof entry.text - length, " = 0x%08X", static_cast<uint32_t>(result));
  }
}

void RecordingBackend::CheckValues(const Call& call, const char* line) {
  if (call.kind == CallKind::SetRenderState && !IsValidRenderStateValue(call.args[0], call.args[1])) {
    AddFlag("invalid value", line);
  }
  if (call.kind == CallKind::SetTextureStageState && !IsValidStageStateValue(call.args[1], call.args[2])) {
    AddFlag("invalid value", line);
  }
}

void RecordingBackend::CheckDraw(const Call& call, const char* line) {
  const DeviceState& state = call.device->State();
  const uint32_t vertexSize = VertexFormatSize(state.vertexShader);
  if (call.kind == CallKind::DrawPrimitiveUP) {
    if (call.args[2] != vertexSize) AddFlag("stride differs from the vertex size", line);
    return;
  }
  if (state.streamStride != vertexSize) AddFlag("stride differs from the vertex size", line);
  if (call.kind != CallKind::DrawIndexedPrimitive) return;
  // The layer has checked that every index lies inside the index buffer and the stream.
  const IDirect3DIndexBuffer8& indices = *state.indices;
  const uint32_t size = indices.IndexSize();
  // 64-bit sums cannot wrap. The end is exclusive: a first vertex of 4 with 3 vertices accepts
  // indices 4, 5 and 6.
  const uint64_t first = call.args[1];
  const uint64_t end = first + call.args[2];
  const uint64_t count = PrimitiveVertexCount(static_cast<D3DPRIMITIVETYPE>(call.args[0]), call.args[4]);
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* at = indices.Storage().Data() + (call.args[3] + i) * size;
    // Indices are assembled from little-endian bytes, so 0x34, 0x12 gives 0x1234. The top byte is
    // widened first because shifting a promoted int by 24 could reach its sign bit.
    const uint32_t index = size == 4 ? at[0] | at[1] << 8 | at[2] << 16 | uint32_t{at[3]} << 24 : at[0] | at[1] << 8;
    if (index < first || index >= end) {
      AddFlag("index outside the declared vertices", line);
      // One flag per draw is enough, however many indices lie outside.
      return;
    }
  }
}

// If the allocation fails, both sides become 0, so the loops that paint and read the picture have
// nothing to visit.
void RecordingBackend::ResizePicture(const void* parameters) {
  const D3DPRESENT_PARAMETERS& p = *static_cast<const D3DPRESENT_PARAMETERS*>(parameters);
  free(picture_);
  picture_ = static_cast<D3DCOLOR*>(calloc(uint64_t{p.BackBufferWidth} * p.BackBufferHeight, sizeof(D3DCOLOR)));
  pictureWidth_ = picture_ != nullptr ? p.BackBufferWidth : 0;
  pictureHeight_ = picture_ != nullptr ? p.BackBufferHeight : 0;
}

void RecordingBackend::PaintClear(const Call& call) {
  if ((call.args[1] & D3DCLEAR_TARGET) == 0) return;
  const D3DVIEWPORT8& viewport = call.device->State().viewport;
  // Clips the viewport to the picture; the 64-bit sums keep a large offset plus size from
  // wrapping.
  for (uint64_t y = viewport.Y; y < uint64_t{viewport.Y} + viewport.Height && y < pictureHeight_; ++y) {
    for (uint64_t x = viewport.X; x < uint64_t{viewport.X} + viewport.Width && x < pictureWidth_; ++x) {
      picture_[y * pictureWidth_ + x] = call.args[2];
    }
  }
}

HRESULT RecordingBackend::Execute(const Call& call) {
  const bool missingHardware =
      call.kind == CallKind::CreateDevice && call.args[1] == D3DDEVTYPE_HAL && !hardwareDevice_;
  // A script takes precedence over the missing hardware device, so a scripted success still lets a
  // HAL device be created.
  const HRESULT result = ScriptedResult(call.kind, missingHardware ? D3DERR_NOTAVAILABLE : D3D_OK);
  Log(call, result, false);
  // A failed call has no effect: a scripted Reset failure, for instance, leaves the old picture in
  // place.
  if (result < 0) return result;
  char line[sizeof(LoggedCall::text)];
  // Described afresh, since the log entry may be missing when memory ran out.
  DescribeCall(call, line, sizeof line);
  switch (call.kind) {
    case CallKind::SetRenderState:
    case CallKind::SetTextureStageState: CheckValues(call, line); break;
    case CallKind::DrawPrimitive:
    case CallKind::DrawIndexedPrimitive:
    case CallKind::DrawPrimitiveUP: CheckDraw(call, line); break;
    case CallKind::CreateDevice:
    case CallKind::Reset: ResizePicture(call.data); break;
    case CallKind::Clear: PaintClear(call); break;
    default: break;
  }
  return result;
}

void RecordingBackend::Refused(const Call& call, HRESULT result) {
  Log(call, result, true);
  // Other failures are logged but not flagged, as they do not mean the call was invalid.
  if (result != D3DERR_INVALIDCALL) return;
  char line[sizeof(LoggedCall::text)];
  DescribeCall(call, line, sizeof line);
  AddFlag("refused", line);
}

// Neither logged nor scripted. Texels of the target beyond the picture are left untouched.
HRESULT RecordingBackend::ReadBackBuffer(const IDirect3DDevice8&, const D3DSURFACE_DESC& desc,
                                         const D3DLOCKED_RECT& target) {
  if (picture_ == nullptr) return D3DERR_OUTOFMEMORY;
  const uint32_t texelSize = ColorFormatSize(desc.Format);
  uint8_t* rows = static_cast<uint8_t*>(target.pBits);
  for (uint64_t y = 0; y < desc.Height && y < pictureHeight_; ++y) {
    for (uint64_t x = 0; x < desc.Width && x < pictureWidth_; ++x) {
      WriteTexel(desc.Format, rows + y * target.Pitch + x * texelSize, picture_[y * pictureWidth_ + x]);
    }
  }
  return D3D_OK;
}

}  // namespace platform::d3d8
