// The OpenGL backend's device. Resources keep their system-memory copies (the shared
// memory resources) and a GL side (gl_resources); states are kept as set and reach GL at
// the next draw: the raster state directly, the rest through the program of the draw
// (gl_fixed_function, gl_shader_translator) and its uniforms. Render targets, depth
// surfaces and the back buffer are GL textures drawn through one framebuffer; the
// device's row 0 (its top row) is row 0 of every GL image, so textures, render targets
// and read-backs agree and only Present turns the image over. The device is never lost.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/active_lights.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/device_bindings.h"
#include "platform/d3d9/device_overrides.h"
#include "platform/d3d9/gl/gl_context.h"
#include "platform/d3d9/gl/gl_fixed_function.h"
#include "platform/d3d9/gl/gl_program_cache.h"
#include "platform/d3d9/gl/gl_resources.h"
#include "platform/d3d9/gl/gl_shader_translator.h"
#include "platform/d3d9/gl/gl_state.h"
#include "platform/d3d9/gl/gl_vertex_input.h"
#include "platform/d3d9/memory_surface.h"
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

class GlDirect3D;

class GlDevice final : public IDirect3DDevice9, public ResourceHost {
public:
    // params are settled already; the device holds `direct3d`.
    static HRESULT Create(GlDirect3D& direct3d, HWND focusWindow, uint32_t behavior,
                          const D3DPRESENT_PARAMETERS& params, IDirect3DDevice9** device);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    uint32_t GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override { return D3D_OK; }
    D3D9_DEVICE_OVERRIDES

    HRESULT BufferLocking(const ResourceTag& buffer, uint32_t offset, uint32_t size,
                          uint32_t flags) override;
    void SurfaceLocking(const MemSurface& surface, const RECT* rect, uint32_t flags) override;
    void ResourceMade(const ResourceTag&) override {}
    void ResourceFreed(const ResourceTag& resource) override;

    // Programs linked so far (tests see the cache at work).
    size_t ProgramCount() const { return programs_.Size(); }

private:
    // What changed since the last draw.
    enum Dirty : uint32_t {
        kDirtyFramebuffer = 1u << 0,
        kDirtyViewport = 1u << 1,
        kDirtyRaster = 1u << 2,
        kDirtyProgram = 1u << 3,
        kDirtyTransforms = 1u << 4,
        kDirtyLights = 1u << 5,
        kDirtyInputs = 1u << 6,
        kDirtyVertexConstants = 1u << 7,
        kDirtyAll = 0xFFFFFFFFu,
    };

    // Where the vertices and indices of one draw come from.
    struct DrawSource {
        D3DPRIMITIVETYPE type;
        uint32_t vertexCount;  // vertices or indices read
        uint32_t firstVertex;  // non-indexed draws
        int32_t baseVertex;    // indexed draws
        uint32_t indexOffset;  // bytes into the index buffer
        uint32_t indexBytes;   // 0: not indexed
        bool userMemory;       // stream 0 (and the indices) are the UP buffers
        uint32_t userStride;
    };

    GlDevice(GlDirect3D& direct3d, HWND focusWindow, uint32_t behavior,
             const D3DPRESENT_PARAMETERS& params, std::unique_ptr<GlContext> context);
    ~GlDevice() override;
    void LastPublicReleased() override;

    // gl_device.cpp
    bool StartGl();
    bool BuildSurfaces();
    void BindDefaults();
    void ResetStates();
    void ApplyPresentation();
    uint32_t NextId(ResourceKind kind) const { return nextIds_[static_cast<size_t>(kind)]; }
    void Numbered(ResourceKind kind) { ++nextIds_[static_cast<size_t>(kind)]; }
    template <class Made, class Out>
    HRESULT HandOut(HRESULT hr, Made* created, ResourceKind kind, Out** out);

    // gl_device_states.cpp
    // Brings the uniform values that follow a render state up to date.
    void RefreshUniforms(D3DRENDERSTATETYPE state);

    // gl_device_targets.cpp
    // The GL image of a surface made by this device; no owner for system memory.
    GlImage ImageOf(IDirect3DSurface9* surface);
    // Binds the draw framebuffer with render target 0 and the depth surface.
    void AttachTargets();
    void ClearRect(const RECT& area, uint32_t flags, uint32_t color, float z, uint32_t stencil);

    // gl_device_draw.cpp
    HRESULT Draw(const DrawSource& source);
    bool SelectProgram(D3DPRIMITIVETYPE type);
    void PrepareTextures();
    void BindInputs(const DrawSource& source);
    void UpdateTransforms();
    void UpdateLights();
    void UploadVertexConstants();
    void PrepareBuffers(const DrawSource& source);
    // Replaces the contents of a buffer for draws from user memory.
    void FillUserBuffer(uint32_t name, uint32_t* capacity, const void* data, uint32_t bytes);

    GlDirect3D& direct3d_;
    HWND focusWindow_;
    bool hardwareProcessing_;
    D3DPRESENT_PARAMETERS params_;
    D3DCAPS9 caps_;
    std::unique_ptr<GlContext> context_;  // first: the GL objects below go before it
    GlResources resources_;
    GlProgramCache programs_;
    GlSamplers samplers_;
    std::unique_ptr<MemSurface> backBuffer_;
    std::unique_ptr<MemSurface> autoDepth_;
    DeviceBindings bindings_;
    DeviceStates states_;
    GlRaster raster_;
    GlUniformValues uniforms_{};
    uint32_t dirty_ = kDirtyAll;
    bool inScene_ = false;
    bool retraceWait_ = false;  // asked for without a reset; kept through resets
    std::array<uint32_t, 9> nextIds_;

    // Fixed-function data.
    D3DMATRIX world_{}, view_{}, projection_{};
    std::vector<D3DLIGHT9> lights_;
    ActiveLights activeLights_;
    std::array<uint8_t, kGlMostLights> lightTypes_{};  // of the enabled lights, in order

    // Bindings the draws read, resolved when they are set.
    std::array<GlTexture*, kSamplerCount> textures_{};
    GlTexture* targetTexture_ = nullptr;  // the texture render target 0 belongs to
    GlVertexLayout layout_;
    bool layoutValid_ = false;
    std::array<GlBuffer*, kStreamCount> streamBuffers_{};
    GlBuffer* indexBuffer_ = nullptr;
    uint32_t vertexShader_ = 0;  // resource numbers of the bound shaders
    uint32_t pixelShader_ = 0;
    std::unordered_map<uint32_t, GlTranslatedShader> translated_;  // by shader number
    std::unordered_map<uint32_t, GlTranslatedShader> translatedPixel_;
    std::array<float, 256 * 4> vertexConstants_{};
    uint32_t constantsBegin_ = 0, constantsEnd_ = 0;  // registers to upload
    GlProgram* program_ = nullptr;
    bool pointsProgram_ = false;  // the program was chosen for a point list

    // What GL has bound, to skip repeated binds.
    std::array<uint32_t, kTextureStageCount> boundTextures_{};
    uint32_t enabledAttributes_ = 0;

    // GL objects of the device itself.
    uint32_t drawFramebuffer_ = 0;
    uint32_t readFramebuffer_ = 0;  // sources of copies and read-backs
    uint32_t copyFramebuffer_ = 0;  // destinations of copies and fills
    uint32_t vertexArray_ = 0;
    uint32_t constantBuffer_ = 0;
    uint32_t userVertices_ = 0, userVerticesCapacity_ = 0;
    uint32_t userIndices_ = 0, userIndicesCapacity_ = 0;
};

}  // namespace d3d9
