/*
 * Expands to a block of member declarations without bodies, so including the header by itself adds
 * no code. The override on each entry ties the list to the device interface: if a signature here
 * drifts from the virtual it should replace, the backends that expand the macro stop compiling
 * instead of quietly gaining an unrelated function. Control reaches a backend through the
 * interface's virtual calls, and the backend can answer several of them from shared helpers, such
 * as Direct3DObject::HandOut for GetDirect3D, DeviceStates_GetRender for GetRenderState and the
 * DrawRules functions for the scene and draw calls.
 */
#pragma once
// The device interface's operations every backend implements, declared once:
// a backend class puts D3D9_DEVICE_OVERRIDES in its public part and defines
// each operation.

#include "platform/d3d9/d3d9.h"

// The backslash must stay the last character on each continued line, and a // comment inside the
// list would swallow the declarations after it, because the lines are joined before comments are
// removed. Type names are unqualified and are looked up where the macro is expanded, so the
// Direct3D names must be visible there. The text contains no access specifier, so the declarations
// take whatever access is in force at that point. AddRef and Release are not in the list, so
// reference counting has to come from elsewhere. The last entry carries its own semicolon, so a
// use needs none.
#define D3D9_DEVICE_OVERRIDES                                                                      \
    HRESULT GetDirect3D(IDirect3D9** direct3d) override;                                           \
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;                                                \
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** chain)  \
        override;                                                                                  \
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;                                         \
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty)          \
        override;                                                                                  \
    bool SetRetraceWait(bool wait) override;                                                       \
    HRESULT BeginScene() override;                                                                 \
    HRESULT EndScene() override;                                                                   \
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,        \
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,             \
                          void* shared) override;                                                  \
    HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format,    \
                              D3DPOOL pool, IDirect3DCubeTexture9** texture, void* shared)         \
        override;                                                                                  \
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,        \
                               IDirect3DVertexBuffer9** buffer, void* shared) override;            \
    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,     \
                              IDirect3DIndexBuffer9** buffer, void* shared) override;              \
    HRESULT CreateDepthStencilSurface(                                                             \
        uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,        \
        uint32_t quality, BOOL discard, IDirect3DSurface9** surface, void* shared) override;       \
    HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format,         \
                                        D3DPOOL pool, IDirect3DSurface9** surface, void* shared)   \
        override;                                                                                  \
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,                             \
                                    IDirect3DVertexDeclaration9** declaration) override;           \
    HRESULT CreateVertexShader(const uint32_t* function, IDirect3DVertexShader9** shader)          \
        override;                                                                                  \
    HRESULT CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** shader) override;  \
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect,                       \
                          IDirect3DSurface9* dest, const POINT* destPoint) override;               \
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest)          \
        override;                                                                                  \
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,                         \
                        IDirect3DSurface9* dest, const RECT* destRect,                             \
                        D3DTEXTUREFILTERTYPE filter) override;                                     \
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, uint32_t color) override;      \
    HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override;                  \
    HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) override;                 \
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;                           \
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;                          \
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;                                    \
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;                                          \
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z,   \
                  uint32_t stencil) override;                                                      \
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;           \
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;                                    \
    HRESULT SetLight(uint32_t index, const D3DLIGHT9* light) override;                             \
    HRESULT LightEnable(uint32_t index, BOOL enable) override;                                     \
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) override;                     \
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) override;                    \
    HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t* value)   \
        override;                                                                                  \
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)    \
        override;                                                                                  \
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;  \
    HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) override;                   \
    HRESULT SetPaletteEntries(uint32_t palette, const PALETTEENTRY* entries) override;             \
    HRESULT SetCurrentTexturePalette(uint32_t palette) override;                                   \
    HRESULT ValidateDevice(uint32_t* passes) override;                                             \
    HRESULT SetFVF(uint32_t fvf) override;                                                         \
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;               \
    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset,      \
                            uint32_t stride) override;                                             \
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;                                    \
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;                              \
    HRESULT SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) override;  \
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;                                \
    HRESULT SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) override;   \
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)    \
        override;                                                                                  \
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex,                   \
                                 uint32_t minIndex, uint32_t numVertices, uint32_t startIndex,     \
                                 uint32_t primitiveCount) override;                                \
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,  \
                            uint32_t stride) override;                                             \
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t numVertices, \
                                   uint32_t primitiveCount, const void* indices,                   \
                                   D3DFORMAT indexFormat, const void* vertices, uint32_t stride)   \
        override;
