// What a device has bound: render targets, depth surface, textures, streams, indices,
// vertex declaration or FVF, shaders and the viewport. Each bound object is held, so
// that releasing it while bound never leaves a dangling binding. The device drops its
// bindings when its own public count reaches 0 (a binding of its back buffer holds it).
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/memory_buffer.h"
#include "platform/d3d9/memory_surface.h"
#include "platform/d3d9/shader_program.h"
#include "platform/d3d9/vertex_declaration.h"

namespace d3d9 {

constexpr uint32_t kRenderTargetCount = 4;
constexpr uint32_t kStreamCount = 16;

struct StreamSource {
    MemVertexBuffer* buffer;
    uint32_t offset;
    uint32_t stride;
};

class DeviceBindings {
public:
    DeviceBindings() = default;
    DeviceBindings(const DeviceBindings&) = delete;
    DeviceBindings& operator=(const DeviceBindings&) = delete;

    // Indices are checked by the caller.
    void SetRenderTarget(uint32_t index, MemSurface* surface);
    MemSurface* RenderTarget(uint32_t index) const { return renderTargets_[index]; }
    void SetDepthStencil(MemSurface* surface);
    MemSurface* DepthStencil() const { return depthStencil_; }
    // GetRenderTarget and GetDepthStencilSurface: the bound surface with a reference for
    // the caller, D3DERR_NOTFOUND when none is bound.
    HRESULT HandOutRenderTarget(uint32_t index, IDirect3DSurface9** surface) const;
    HRESULT HandOutDepthStencil(IDirect3DSurface9** surface) const;
    void SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture);
    IDirect3DBaseTexture9* Texture(uint32_t stage) const { return textures_[stage].texture; }
    void SetStream(uint32_t stream, MemVertexBuffer* buffer, uint32_t offset, uint32_t stride);
    const StreamSource& Stream(uint32_t stream) const { return streams_[stream]; }
    void SetIndices(MemIndexBuffer* buffer);
    MemIndexBuffer* Indices() const { return indices_; }
    // A declaration replaces the FVF and an FVF the declaration, as on the platform.
    void SetDeclaration(MemVertexDeclaration* declaration);
    MemVertexDeclaration* Declaration() const { return declaration_; }
    void SetFvf(uint32_t fvf);
    uint32_t Fvf() const { return fvf_; }
    void SetVertexShader(MemVertexShader* shader);
    void SetPixelShader(MemPixelShader* shader);
    const MemVertexShader* VertexShader() const { return vertexShader_; }
    const MemPixelShader* PixelShader() const { return pixelShader_; }
    void SetViewport(const D3DVIEWPORT9& viewport) { viewport_ = viewport; }
    const D3DVIEWPORT9& Viewport() const { return viewport_; }
    // GetViewport: D3DERR_INVALIDCALL for a null record.
    HRESULT HandOutViewport(D3DVIEWPORT9* viewport) const;

    // Unbinds everything (a reset, or the device going away).
    void DropAll();

private:
    struct BoundTexture {
        IDirect3DBaseTexture9* texture;
        Lifetime* lifetime;
    };

    std::array<MemSurface*, kRenderTargetCount> renderTargets_{};
    MemSurface* depthStencil_ = nullptr;
    std::array<BoundTexture, kSamplerCount> textures_{};
    std::array<StreamSource, kStreamCount> streams_{};
    MemIndexBuffer* indices_ = nullptr;
    MemVertexDeclaration* declaration_ = nullptr;
    uint32_t fvf_ = 0;
    MemVertexShader* vertexShader_ = nullptr;
    MemPixelShader* pixelShader_ = nullptr;
    D3DVIEWPORT9 viewport_{};
};

}  // namespace d3d9
