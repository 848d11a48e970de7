/*
 * Keeps the device's bound objects alive by a hold on each, apart from the references callers
 * count. Every setter swaps its slot through the same hold, exchange and drop, and null empties a
 * slot. The getters that answer callers check their arguments first, while the setters trust the
 * index given.
 */
#include "platform/d3d9/device_bindings.h"

#include <utility>

#include "platform/d3d9/memory_texture.h"
#include "platform/d3d9/surface_copy.h"

namespace d3d9 {

HRESULT DeviceBindings::HandOutViewport(D3DVIEWPORT9* viewport) const {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

namespace {

// Holds the new object before dropping the old one, which may free it.
template <class T>
void Rebind(T*& slot, T* object) {
    // Rebinding the object already in the slot takes its holds from 1 to 2 and back to 1; dropping
    // first would reach 0.
    if (object != nullptr) object->Keeper().Hold();
    // The slot has its new value before Drop runs, so anything freeing sets off cannot find the
    // old pointer there.
    T* old = std::exchange(slot, object);
    if (old != nullptr) old->Keeper().Drop();
}

}  // namespace

void DeviceBindings::SetRenderTarget(uint32_t index, MemSurface* surface) {
    Rebind(renderTargets_[index], surface);
}

void DeviceBindings::SetDepthStencil(MemSurface* surface) { Rebind(depthStencil_, surface); }

void DeviceBindings::SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) {
    // The interface has no Keeper, so the lifetime is looked up once and stored beside the pointer
    // for the later drop.
    Lifetime* lifetime = Texture_Lifetime(texture);
    if (lifetime != nullptr) lifetime->Hold();
    Lifetime* old = std::exchange(textures_[stage], BoundTexture{texture, lifetime}).lifetime;
    if (old != nullptr) old->Drop();
}

void DeviceBindings::SetStream(uint32_t stream, MemVertexBuffer* buffer, uint32_t offset,
                               uint32_t stride) {
    Rebind(streams_[stream].buffer, buffer);
    streams_[stream].offset = offset;
    streams_[stream].stride = stride;
}

void DeviceBindings::SetIndices(MemIndexBuffer* buffer) { Rebind(indices_, buffer); }

void DeviceBindings::SetDeclaration(MemVertexDeclaration* declaration) {
    Rebind(declaration_, declaration);
    // Cleared even for a null declaration, which leaves no vertex layout at all.
    fvf_ = 0;
}

void DeviceBindings::SetFvf(uint32_t fvf) {
    // The cast is needed: a bare nullptr gives the template no type to deduce.
    Rebind(declaration_, static_cast<MemVertexDeclaration*>(nullptr));
    fvf_ = fvf;
}

void DeviceBindings::SetVertexShader(MemVertexShader* shader) { Rebind(vertexShader_, shader); }

void DeviceBindings::SetPixelShader(MemPixelShader* shader) { Rebind(pixelShader_, shader); }

// Goes through the setters so that each hold is dropped; the viewport stays as it was.
void DeviceBindings::DropAll() {
    for (uint32_t i = 0; i < kRenderTargetCount; ++i) SetRenderTarget(i, nullptr);
    SetDepthStencil(nullptr);
    for (uint32_t i = 0; i < kSamplerCount; ++i) SetTexture(i, nullptr);
    for (uint32_t i = 0; i < kStreamCount; ++i) SetStream(i, nullptr, 0, 0);
    SetIndices(nullptr);
    // Clears the declaration as well as the FVF.
    SetFvf(0);
    SetVertexShader(nullptr);
    SetPixelShader(nullptr);
}

HRESULT DeviceBindings::HandOutRenderTarget(uint32_t index, IDirect3DSurface9** surface) const {
    if (surface == nullptr || index >= kRenderTargetCount) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    return Surface_HandOut(renderTargets_[index], surface);
}

HRESULT DeviceBindings::HandOutDepthStencil(IDirect3DSurface9** surface) const {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    return Surface_HandOut(depthStencil_, surface);
}

}  // namespace d3d9
