// The device interface: the Direct3D object, the device and its resources, as abstract
// classes that keep the platform's method names. Every object is reference counted:
// AddRef and Release answer the remaining count, and the object goes when the count
// reaches 0 and the device no longer has it bound. Failures are negative HRESULTs.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_caps.h"
#include "platform/d3d9/d3d9_records.h"
#include "platform/d3d9/d3d9_states.h"
#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

// AddRef and Release are the whole of this base: with no QueryInterface, the virtual table differs
// from that of COM's IUnknown, so these objects work only with code compiled against this header.
class IUnknown {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    // Protected and non-virtual here and in the interfaces below, so that delete through an
    // interface pointer does not compile and Release is how a caller gives an object up.
    ~IUnknown() = default;
};

class IDirect3DResource9 : public IUnknown {
public:
    // Tells the kinds behind a base pointer apart. With no QueryInterface to ask, a cast from
    // IDirect3DBaseTexture9 to the 2D or the cube interface has to rest on this answer.
    virtual D3DRESOURCETYPE GetType() = 0;

protected:
    ~IDirect3DResource9() = default;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // A null rect locks the whole surface. With a rect, the pointer handed back addresses the
    // rect's top left pixel, not the surface's.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) = 0;
    // Ends the lock; the pointer that LockRect gave must not be used after this.
    virtual HRESULT UnlockRect() = 0;

protected:
    ~IDirect3DSurface9() = default;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
public:
    // Levels are numbered from 0, the largest, so the last valid level is this count less 1.
    virtual uint32_t GetLevelCount() = 0;

protected:
    ~IDirect3DBaseTexture9() = default;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    // Each level halves the one before, with 1 as the least edge: level 7 of a 256x64 texture is
    // 2x1, since 256 >> 7 is 2 and 64 >> 7 would be 0.
    virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
    // The surface comes with a reference that the caller must release.
    virtual HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) = 0;
    // Locks are per level: each level locked here needs its own UnlockRect with the same number.
    virtual HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                             uint32_t flags) = 0;
    virtual HRESULT UnlockRect(uint32_t level) = 0;

protected:
    ~IDirect3DTexture9() = default;
};

// Has no LockRect of its own: texels are reached by taking a face's surface from GetCubeMapSurface
// and locking that.
class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level,
                                      IDirect3DSurface9** surface) = 0;

protected:
    ~IDirect3DCubeTexture9() = default;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
    // Offset and size are in bytes, and size 0 with offset 0 asks for the whole buffer. The
    // pointer written to data already includes the offset, so the caller must not add it again.
    virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;

protected:
    ~IDirect3DVertexBuffer9() = default;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
    // The offset counts bytes, not indices: index 100 starts at byte 200 in a 16-bit buffer and at
    // byte 400 in a 32-bit one.
    virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;

protected:
    ~IDirect3DIndexBuffer9() = default;
};

class IDirect3DVertexDeclaration9 : public IUnknown {
public:
    // With null elements only the count (end marker included) is written.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) = 0;

protected:
    ~IDirect3DVertexDeclaration9() = default;
};

// Adds nothing to the reference count: a shader is made from its tokens, bound and released. Being
// a type apart from the pixel shader, it cannot be bound to the wrong stage.
class IDirect3DVertexShader9 : public IUnknown {
protected:
    ~IDirect3DVertexShader9() = default;
};

class IDirect3DPixelShader9 : public IUnknown {
protected:
    ~IDirect3DPixelShader9() = default;
};

class IDirect3DSwapChain9 : public IUnknown {
public:
    virtual HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty,
                            uint32_t flags) = 0;
    virtual HRESULT GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface) = 0;

protected:
    ~IDirect3DSwapChain9() = default;
};

// Declared ahead because the two interfaces name each other: GetDirect3D below answers an
// IDirect3D9, and IDirect3D9::CreateDevice makes a device.
class IDirect3D9;

// A state machine: the Set calls change what is current, and a draw uses whatever is current when
// it is made. A frame runs BeginScene, states and draws, EndScene, then Present.
class IDirect3DDevice9 : public IUnknown {
public:
    // Lifetime, scene and presentation.
    // The Direct3D object that made the device, with a reference for the caller.
    virtual HRESULT GetDirect3D(IDirect3D9** direct3d) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    // On the platform a lost device answers D3DERR_DEVICELOST while nothing can be done and
    // D3DERR_DEVICENOTRESET once Reset may be tried, so a program polls this before it resets.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual uint32_t GetAvailableTextureMem() = 0;
    virtual HRESULT EvictManagedResources() = 0;
    virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params,
                                              IDirect3DSwapChain9** chain) = 0;
    // Bindings do not outlive a reset, so targets, textures, streams and shaders must be set again
    // afterwards. The platform also refuses a reset while the program still holds resources of the
    // default pool.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
    virtual HRESULT Present(const RECT* source, const RECT* dest, HWND window,
                            const void* dirty) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Not in the platform's interface: presents wait for the vertical retrace
    // (adaptively where the device can) or not, with no reset. Answers whether
    // presents now wait.
    virtual bool SetRetraceWait(bool wait) = 0;

    // Resources.
    virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                  void* shared) = 0;
    // One edge length serves both dimensions, as cube faces are square. As with 2D textures, 0
    // levels asks for the full chain down to 1x1.
    virtual HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                      D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, void* shared) = 0;
    // Length is in bytes. An fvf of 0 leaves the layout to the vertex declaration bound at the
    // draw.
    virtual HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void* shared) = 0;
    // The format fixes the index width, 16 or 32 bits, for the buffer's whole life;
    // DrawIndexedPrimitive has no parameter for it.
    virtual HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format,
                                      D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                                      void* shared) = 0;
    virtual HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, uint32_t quality,
                                              BOOL discard, IDirect3DSurface9** surface,
                                              void* shared) = 0;
    // In system memory such a surface can be the destination of GetRenderTargetData or the source
    // of UpdateSurface.
    virtual HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                                D3DPOOL pool, IDirect3DSurface9** surface,
                                                void* shared) = 0;
    // The array carries no count, so it must end with D3DDECL_END; without it the reader would run
    // past the array.
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    // The token stream likewise comes without a length and must close with its end token.
    virtual HRESULT CreateVertexShader(const uint32_t* function,
                                       IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** shader) = 0;

    // Surface copies and fills.
    virtual HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect,
                                  IDirect3DSurface9* dest, const POINT* destPoint) = 0;
    // Reads a target back to system memory. Size and format must match, since nothing is scaled or
    // converted; use StretchRect first if they differ.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                        IDirect3DSurface9* dest) = 0;
    virtual HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                                IDirect3DSurface9* dest, const RECT* destRect,
                                D3DTEXTUREFILTERTYPE filter) = 0;
    virtual HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, uint32_t color) = 0;

    // Render targets, viewport and clears.
    virtual HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) = 0;
    // Adds a reference for the caller, who must release it even when the surface is only looked
    // at.
    virtual HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) = 0;
    // Null unbinds the depth surface.
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    // On the platform, setting render target 0 resets the viewport to the whole target, so a
    // smaller viewport has to be set after the target.
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    // A count of 0 with null rects clears the whole viewport. The flags choose among colour, depth
    // and stencil; a value whose flag is not given is ignored.
    virtual HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color,
                          float z, uint32_t stencil) = 0;

    // Fixed-function data and states.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    // Describes the light only; it does not shine until LightEnable turns the same index on.
    virtual HRESULT SetLight(uint32_t index, const D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(uint32_t index, BOOL enable) = 0;
    // Every value travels as 32 bits. States that are floats, such as D3DRS_FOGSTART or
    // D3DRS_DEPTHBIAS, take the float's bit pattern: 1.0f is passed as 0x3F800000, not as 1.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) = 0;
    virtual HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         uint32_t value) = 0;
    virtual HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         uint32_t* value) = 0;
    virtual HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
    // The bindings keep kSamplerCount (16) textures, twice the 8 fixed-function stages, so a valid
    // number here may be too large for SetTextureStageState.
    virtual HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) = 0;
    // The entries come without a count: the platform's palettes have 256, and the array must
    // supply them all.
    virtual HRESULT SetPaletteEntries(uint32_t palette, const PALETTEENTRY* entries) = 0;
    virtual HRESULT SetCurrentTexturePalette(uint32_t palette) = 0;
    virtual HRESULT ValidateDevice(uint32_t* passes) = 0;

    // Vertex input, shaders and constants.
    virtual HRESULT SetFVF(uint32_t fvf) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    // Offset and stride are in bytes: with offset 32 and stride 24, vertex 3 starts at 32 + 3 * 24
    // = 104.
    virtual HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer,
                                    uint32_t offset, uint32_t stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    // Start and count are in registers of four floats: start 4 with count 3 reads 12 floats and
    // sets registers 4 to 6.
    virtual HRESULT SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) = 0;

    // Draws.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex,
                                  uint32_t primitiveCount) = 0;
    // The base is added to each index read, so index 5 with base 100 fetches vertex 105. minIndex
    // is counted before the base is added, and startIndex counts indices, not bytes. A list of 10
    // triangles reads 30 indices.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex,
                                         uint32_t minIndex, uint32_t numVertices,
                                         uint32_t startIndex, uint32_t primitiveCount) = 0;
    // Takes vertices from the caller's memory in place of stream 0. On the platform this leaves
    // stream 0 unbound, so a later DrawPrimitive needs SetStreamSource again.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                    const void* vertices, uint32_t stride) = 0;
    // As above, with indices from memory too; as no index buffer is involved, indexFormat has to
    // give their width.
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex,
                                           uint32_t numVertices, uint32_t primitiveCount,
                                           const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, uint32_t stride) = 0;

protected:
    ~IDirect3DDevice9() = default;
};

// The starting point: a program asks it about adapters, modes and formats, then makes its device
// from the answers.
class IDirect3D9 : public IUnknown {
public:
    virtual uint32_t GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags,
                                         D3DADAPTER_IDENTIFIER9* identifier) = 0;
    // Bounds the index of EnumAdapterModes, which must be given the same adapter and format for
    // the count to apply.
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t index,
                                     D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL windowed) = 0;
    virtual HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                      uint32_t usage, D3DRESOURCETYPE resourceType,
                                      D3DFORMAT format) = 0;
    // Support for a depth format alone does not show that it works beside a given colour format;
    // this asks about the pair.
    virtual HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type,
                                           D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                           D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    virtual HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, HWND focusWindow,
                                 uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** device) = 0;

protected:
    ~IDirect3D9() = default;
};

// Creates the Direct3D object of the selected backend; null for an SDK version other
// than D3D_SDK_VERSION, when no backend is selected or when the backend cannot start.
IDirect3D9* Direct3DCreate9(uint32_t sdkVersion);

// The program selects its backend once at start-up, tests theirs before each use; a
// null factory selects none, so that a program that forgets to choose fails to open
// rather than drawing nowhere.
using Direct3DFactory = IDirect3D9* (*)();
// Takes a plain function pointer: a lambda without captures converts to it, one with captures does
// not.
void Direct3DSetFactory(Direct3DFactory factory);
// The one selected now, so that a borrower can put it back.
Direct3DFactory Direct3DGetFactory();

}  // namespace d3d9
