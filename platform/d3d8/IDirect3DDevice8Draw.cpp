// The device's streams, shaders and draw calls. A draw is handed to the back end only once every
// vertex and index it reaches is known to lie inside its buffers.
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DIndexBuffer8.h"
#include "platform/d3d8/IDirect3DVertexBuffer8.h"
#include "platform/d3d8/PixelShaderTokens.h"
#include "platform/d3d8/StateBlock.h"
#include "platform/d3d8/VertexFormat.h"

namespace platform::d3d8 {
namespace {

// Builds the value from single bytes, lowest first, so the data needs no alignment: bytes 0x34
// 0x12 read as 0x1234. The upper bytes are widened to uint32_t before the shift so that a high
// byte does not run into the sign bit of an int.
uint32_t ReadIndex(const uint8_t* data, uint32_t size, uint64_t position) {
  const uint8_t* at = data + position * size;
  uint32_t value = at[0] | (at[1] << 8);
  if (size == 4) value |= (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
  return value;
}

// Vertices of a stream that can be read whole: vertex v starts at v * stride.
uint64_t UsableVertices(uint32_t length, uint32_t stride, uint32_t vertexSize) {
  // The last vertex needs only its own bytes, not a full stride. With length 84, stride 32 and
  // vertex size 20 this gives 64 / 32 + 1 = 3, the third vertex ending exactly at 84. The length
  // test keeps the unsigned subtraction from wrapping, and stride must not be 0.
  return length >= vertexSize ? (length - vertexSize) / stride + 1 : 0;
}

}  // namespace

HRESULT IDirect3DDevice8::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride) {
  Call call = MakeCall(CallKind::SetStreamSource, buffer);
  call.args[0] = stream;
  call.args[1] = stride;
  // A null buffer unbinds the stream; its stride is then not checked and is stored as 0.
  if (stream != 0 || (buffer != nullptr && (&buffer->Device() != this || stride == 0))) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  // The setters in this file share one order: check, Execute, store into Target(), then mark the
  // block being recorded. Storing after Execute means that a back end failure changes no state.
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  DeviceState& target = Target();
  target.streamSource = buffer;
  target.streamStride = buffer != nullptr ? stride : 0;
  if (recording_ != nullptr) recording_->MarkStreamSource();
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetIndices(IDirect3DIndexBuffer8* indices, uint32_t baseVertexIndex) {
  Call call = MakeCall(CallKind::SetIndices, indices);
  call.args[0] = baseVertexIndex;
  if (indices != nullptr && &indices->Device() != this) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  DeviceState& target = Target();
  target.indices = indices;
  target.baseVertexIndex = baseVertexIndex;
  if (recording_ != nullptr) recording_->MarkIndices();
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetVertexShader(uint32_t vertexFormat) {
  Call call = MakeCall(CallKind::SetVertexShader);
  call.args[0] = vertexFormat;
  // Only validity matters here; the draws work out the vertex size again from the stored format.
  if (!DescribeVertexFormat(vertexFormat, nullptr)) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  Target().vertexShader = vertexFormat;
  if (recording_ != nullptr) recording_->MarkVertexShader();
  return D3D_OK;
}

HRESULT IDirect3DDevice8::CreatePixelShader(const uint32_t* tokens, uint32_t* handle) {
  Call call = MakeCall(CallKind::CreatePixelShader);
  call.data = tokens;
  uint32_t count = 0;
  uint32_t version = 0;
  if (handle == nullptr || !ValidatePixelShaderTokens(tokens, &count, &version)) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  call.args[1] = count;
  if ((version & 0xFFFF) > caps_.PixelShaderVersion) return Refuse(call, D3DERR_NOTAVAILABLE);
  // The tokens are copied, so the caller may free its own afterwards. The extra word in front
  // holds the count that PixelShaderTokens reports.
  uint32_t* shader = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * (count + 1)));
  if (shader == nullptr) return D3DERR_OUTOFMEMORY;
  shader[0] = count;
  memcpy(shader + 1, tokens, sizeof(uint32_t) * count);
  uint32_t added = 0;
  // The shader enters the table before Execute, so the back end can already look up its tokens by
  // the handle in args[0]. If the back end refuses, the entry is taken out and freed again, and
  // the caller's handle is not written.
  if (!pixelShaders_.Add(shader, &added)) {
    free(shader);
    return D3DERR_OUTOFMEMORY;
  }
  call.args[0] = added;
  const HRESULT result = Execute(call);
  if (result < 0) {
    free(pixelShaders_.Remove(added));
    return result;
  }
  *handle = added;
  return D3D_OK;
}

HRESULT IDirect3DDevice8::SetPixelShader(uint32_t handle) {
  Call call = MakeCall(CallKind::SetPixelShader);
  call.args[0] = handle;
  // Handle 0 skips the lookup, because the table never gives it out and Find would return null.
  if (handle != 0 && pixelShaders_.Find(handle) == nullptr) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  Target().pixelShader = handle;
  if (recording_ != nullptr) recording_->MarkPixelShader();
  return D3D_OK;
}

HRESULT IDirect3DDevice8::DeletePixelShader(uint32_t handle) {
  Call call = MakeCall(CallKind::DeletePixelShader);
  call.args[0] = handle;
  if (pixelShaders_.Find(handle) == nullptr) return Refuse(call, D3DERR_INVALIDCALL);
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  // Freed only after Execute, so the back end can still read the tokens during the call. The
  // handle is then cleared from the live state, the block being recorded and every stored block,
  // so that none of them goes on naming a deleted shader.
  free(pixelShaders_.Remove(handle));
  ForgetPixelShader(&state_, handle);
  if (recording_ != nullptr) recording_->ForgetPixelShader(handle);
  for (uint32_t slot = 0; slot < stateBlocks_.SlotCount(); ++slot) {
    StateBlock* block = static_cast<StateBlock*>(stateBlocks_.ItemAt(slot));
    if (block != nullptr) block->ForgetPixelShader(handle);
  }
  return D3D_OK;
}

// lastVertex is the zero-based number of the highest vertex read. The check uses state_ and not
// Target(), so a draw depends on the applied state even while a block is being recorded.
HRESULT IDirect3DDevice8::CheckStreamDraw(Call& call, D3DPRIMITIVETYPE type, uint64_t lastVertex) {
  const IDirect3DVertexBuffer8* stream = state_.streamSource;
  const uint32_t vertexSize = VertexFormatSize(state_.vertexShader);
  // Requiring a nonzero vertex size and a stride at least as large also rules out a division by
  // zero in UsableVertices below.
  if (!inScene_ || !IsPrimitiveType(type) || vertexSize == 0 || stream == nullptr ||
      state_.streamStride < vertexSize) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  if (lastVertex >= UsableVertices(stream->Storage().Length(), state_.streamStride, vertexSize)) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) {
  Call call = MakeCall(CallKind::DrawPrimitive);
  call.args[0] = type;
  call.args[1] = startVertex;
  call.args[2] = primitiveCount;
  const uint64_t vertices = PrimitiveVertexCount(type, primitiveCount);
  // With no vertices there is no last vertex to check, and the - 1 below would be wrong. Such a
  // draw needs just a scene and a valid type, not a stream, and still reaches the back end.
  if (vertices != 0) {
    // The sum is made in 64 bits, so a large startVertex cannot wrap. Two triangles of a list from
    // vertex 10 take 6 vertices, which makes 15 the last.
    const HRESULT checked = CheckStreamDraw(call, type, startVertex + vertices - 1);
    if (checked < 0) return checked;
  } else if (!inScene_ || !IsPrimitiveType(type)) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  return Execute(call);
}

// The index buffer and stream must be bound and the stride already checked, as they are used here
// without a test. Each index of the draw is read, so the cost grows with the index count.
bool IDirect3DDevice8::IndicesInsideStream(uint32_t startIndex, uint64_t indexCount) const {
  const IDirect3DIndexBuffer8* indices = state_.indices;
  const uint32_t size = indices->IndexSize();
  // The division counts whole indices: 12 bytes of 2-byte indices hold 6, so start 3 with 3
  // indices passes and with 4 fails.
  if (uint64_t{startIndex} + indexCount > indices->Storage().Length() / size) return false;
  const uint64_t usable = UsableVertices(state_.streamSource->Storage().Length(), state_.streamStride,
                                         VertexFormatSize(state_.vertexShader));
  for (uint64_t i = 0; i < indexCount; ++i) {
    // Added in 64 bits so that a huge base cannot wrap round to a low vertex: 0xFFFFFFFF plus
    // index 1 gives 0x100000000, which is refused, not 0.
    const uint64_t vertex = uint64_t{state_.baseVertexIndex} + ReadIndex(indices->Storage().Data(), size, startIndex + i);
    if (vertex >= usable) return false;
  }
  return true;
}

HRESULT IDirect3DDevice8::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                               uint32_t startIndex, uint32_t primitiveCount) {
  Call call = MakeCall(CallKind::DrawIndexedPrimitive);
  call.args[0] = type;
  call.args[1] = minIndex;
  call.args[2] = vertexCount;
  call.args[3] = startIndex;
  call.args[4] = primitiveCount;
  // Asking for vertex 0 checks the scene, type, format and stream, and that the stream holds at
  // least one vertex. It must run before IndicesInsideStream, which dereferences the stream. How
  // far the draw really reaches is found from the indices themselves; minIndex and vertexCount are
  // only passed on to the back end.
  const HRESULT checked = CheckStreamDraw(call, type, 0);
  if (checked < 0) return checked;
  const uint64_t indexCount = PrimitiveVertexCount(type, primitiveCount);
  if (state_.indices == nullptr || !IndicesInsideStream(startIndex, indexCount)) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  return Execute(call);
}

HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                          uint32_t stride) {
  Call call = MakeCall(CallKind::DrawPrimitiveUP);
  call.args[0] = type;
  call.args[1] = primitiveCount;
  call.args[2] = stride;
  call.data = vertices;
  const uint32_t vertexSize = VertexFormatSize(state_.vertexShader);
  // The memory comes without a length, so the caller must supply enough vertices for
  // primitiveCount; only the pointer and stride can be checked.
  if (!inScene_ || !IsPrimitiveType(type) || vertices == nullptr || vertexSize == 0 || stride < vertexSize) {
    return Refuse(call, D3DERR_INVALIDCALL);
  }
  const HRESULT result = Execute(call);
  if (result < 0) return result;
  // Unbound only after the back end succeeds. The next draw that reads from a stream is refused by
  // CheckStreamDraw until SetStreamSource or a state block binds one again.
  state_.streamSource = nullptr;
  state_.streamStride = 0;
  return D3D_OK;
}

}  // namespace platform::d3d8
