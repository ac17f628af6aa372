#pragma once
// The device layer in one include: the entry object, the device, its resources and the calls of
// the utility library.
#include "platform/d3d8/D3D8States.h"
#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/ID3DXBuffer.h"
#include "platform/d3d8/IDirect3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"
#include "platform/d3d8/IDirect3DIndexBuffer8.h"
#include "platform/d3d8/IDirect3DSurface8.h"
#include "platform/d3d8/IDirect3DTexture8.h"
#include "platform/d3d8/IDirect3DVertexBuffer8.h"
