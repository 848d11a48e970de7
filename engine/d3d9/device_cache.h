#pragma once
// Caches of every binding the driver makes on the device, so that a repeated
// binding costs no device call; the draw calls, which flush the render-state
// shadow first; the vertex-declaration cache and the creation helpers; the
// frustum tests; and the hand-over of the raw device.

#include <cstdint>

#include "platform/d3d9/d3d9.h"

struct RwSurface;
struct RwCamera;
struct RwSphere;
struct RwBounds3;
struct RwXformMatrix;

// Stream record of a mesh instance; two consecutive ones for streams 0 and 1.
struct RwDxStreamRecord {
    d3d9::IDirect3DVertexBuffer9* buffer;  // null: the stream is not used
    uint32_t offset;
    uint32_t stride;
    uint32_t spare;
};

// A light as the cache keeps it.
struct RwDxLightSlot {
    d3d9::D3DLIGHT9 light;
    uint32_t enabled;
};

inline constexpr uint32_t RW_DX_RENDER_TARGETS = 4;
inline constexpr uint32_t RW_DX_STREAMS = 4;
inline constexpr uint32_t RW_DX_TRANSFORM_SLOTS = 260;

int RwDxDevice_SetRenderTarget(uint32_t index, d3d9::IDirect3DSurface9* surface);
int RwDxDevice_SetRenderTargetRaster(uint32_t index, RwSurface* raster);
void RwDxDevice_SetDepthSurface(d3d9::IDirect3DSurface9* surface);
// Target 0 the back buffer, with the device's depth surface.
void RwDxDevice_BindBackBuffer();
// Sends the viewport unless the device already has it.
int RwDxDevice_SetViewport(const d3d9::D3DVIEWPORT9* viewport);
// After a reset the device's viewport is its new back buffer's.
void RwDxDevice_ForgetViewport();
int RwDxDevice_SetFVF(uint32_t fvf);
int RwDxDevice_SetVertexDecl(d3d9::IDirect3DVertexDeclaration9* declaration);
int RwDxDevice_SetVertexShader(d3d9::IDirect3DVertexShader9* shader);
int RwDxDevice_SetPixelShader(d3d9::IDirect3DPixelShader9* shader);
int RwDxDevice_BindStream(uint32_t stream, d3d9::IDirect3DVertexBuffer9* buffer, uint32_t offset,
                          uint32_t stride);
void RwDxDevice_BindStreams(const RwDxStreamRecord* records, int32_t useOffsets);
void RwDxDevice_SetIndices(d3d9::IDirect3DIndexBuffer9* buffer);
// Its owner is about to release the buffer: the device lets go of it too when
// it is the bound one, so the buffer goes with the owner's release.
void RwDxDevice_UnbindIndices(d3d9::IDirect3DIndexBuffer9* buffer);

// Flush the render-state shadow, then draw; the device's result.
d3d9::HRESULT RwDxDevice_DrawIndexed(d3d9::D3DPRIMITIVETYPE type, int32_t baseVertex,
                                     uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                     uint32_t primitiveCount);
d3d9::HRESULT RwDxDevice_Draw(d3d9::D3DPRIMITIVETYPE type, uint32_t startVertex,
                              uint32_t primitiveCount);

// Null means identity. States outside the 260 slots are refused.
int RwDxDevice_SetTransform(d3d9::D3DTRANSFORMSTATETYPE state, const d3d9::D3DMATRIX* matrix);
void RwDxDevice_GetTransform(d3d9::D3DTRANSFORMSTATETYPE state, d3d9::D3DMATRIX* out);
int RwDxDevice_SetWorldMatrix(const RwXformMatrix* matrix);

int RwDxDevice_SetLight(uint32_t index, const d3d9::D3DLIGHT9* light);
int RwDxDevice_EnableLight(uint32_t index, uint32_t enabled);
// The cached lights in index order, for the restore after a reset.
const RwDxLightSlot* RwDxDevice_GetLights(uint32_t* count);
bool RwDxDevice_LightsEqual(const d3d9::D3DLIGHT9* a, const d3d9::D3DLIGHT9* b);

int RwDxDevice_CreateIndexBuffer(uint32_t indexCount, d3d9::IDirect3DIndexBuffer9** buffer);
int RwDxDevice_GetVertexDecl(const d3d9::D3DVERTEXELEMENT9* elements,
                             d3d9::IDirect3DVertexDeclaration9** declaration);
void RwDxDevice_ReleaseVertexDecl(d3d9::IDirect3DVertexDeclaration9* declaration);
// The device's answer goes to *result when given.
int RwDxDevice_CreateVertexShader(const uint32_t* function, d3d9::IDirect3DVertexShader9** shader,
                                  d3d9::HRESULT* result = nullptr);
int RwDxDevice_CreatePixelShader(const uint32_t* function, d3d9::IDirect3DPixelShader9** shader);
uint32_t RwDxDevice_ReleaseObject(d3d9::IUnknown* object);

int RwDxDevice_SphereInFrustum(const RwCamera* camera, const RwSphere* sphere);
int RwDxDevice_BoxInFrustum(const RwCamera* camera, const RwBounds3* box);

// Calls no cache stands for, so they keep every cache: pixel shader
// constants from register first, and ValidateDevice on the states the device
// has (flush the shadow first).
int RwDxDevice_SetPixelShaderConstants(uint32_t first, const float* values, uint32_t count);
d3d9::HRESULT RwDxDevice_Validate(uint32_t* passes);

// The device for code that works on it directly; every cache is forgotten so
// that later bindings reach the device again. Null, touching nothing, when no
// device has been started.
d3d9::IDirect3DDevice9* RwDxDevice_GetUncached();

// Cache life cycle: at start, before every reset, and at stop.
void RwDxDevice_ResetBindings();
void RwDxDevice_ForgetVertexShader();
void RwDxDevice_ResetTargets();
int RwDxDevice_ResetTransforms();
void RwDxDevice_FreeTransforms();
void RwDxDevice_FreeLights();
void RwDxDevice_FreeVertexDecls();
