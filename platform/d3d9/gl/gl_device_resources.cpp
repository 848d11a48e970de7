// Resource creation of the OpenGL device: the shared system-memory resources, each with
// its GL side where draws or copies read it.
#include <new>

#include "platform/d3d9/gl/gl_device.h"
#include "platform/d3d9/gl/gl_direct3d.h"
#include "platform/d3d9/memory_buffer.h"
#include "platform/d3d9/memory_texture.h"
#include "platform/d3d9/resource_rules.h"
#include "platform/d3d9/shader_program.h"
#include "platform/d3d9/vertex_declaration.h"

namespace d3d9 {

// The common end of the creation methods. On success the caller receives the object together with
// the reference it was created with. On failure that reference is released, so a method that made
// the object but could not give it a GL side needs no cleanup of its own. The out pointer is not
// written on failure and keeps the null the methods store in it first.
template <class Made, class Out>
HRESULT GlDevice::HandOut(HRESULT hr, Made* created, ResourceKind kind, Out** out) {
    if (FAILED(hr)) {
        // The object may be missing here, when the rules or its own creation failed.
        if (created != nullptr) created->Release();
        return hr;
    }
    // Reached only on success, whereas NextId is asked before the object exists.
    Numbered(kind);
    *out = created;
    return D3D_OK;
}

// The steps run as a chain: rules, system-memory texture, GL side. Each one runs only if hr is
// still a success, so the first error is the one returned, and HandOut is reached in every case
// once the out pointer has been checked.
HRESULT GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                void*) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // The level count goes in by address, so the creation below uses the value as the rules leave
    // it, not necessarily the one the caller passed.
    HRESULT hr = ResourceRules_Texture(caps_, direct3d_, width, height, &levels, usage, format,
                                       pool, D3DRTYPE_TEXTURE);
    MemTexture* created = nullptr;
    if (SUCCEEDED(hr))
        hr = MemTexture::Create(*this, NextId(ResourceKind::Texture),
                                {format, width, height, usage, pool}, levels, &created);
    // At this point the object exists, so a failure leaves created set and hr failed, the
    // combination HandOut answers by releasing it.
    if (SUCCEEDED(hr) && !resources_.AddTexture(*created, usage & D3DUSAGE_AUTOGENMIPMAP))
        hr = D3DERR_OUTOFVIDEOMEMORY;
    return HandOut(hr, created, ResourceKind::Texture, texture);
}

HRESULT GlDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage,
                                    D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture,
                                    void*) {
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // A cube face is square, so the one edge length serves as both width and height in the rules
    // and in the shape.
    HRESULT hr = ResourceRules_Texture(caps_, direct3d_, edge, edge, &levels, usage, format, pool,
                                       D3DRTYPE_CUBETEXTURE);
    MemCubeTexture* created = nullptr;
    if (SUCCEEDED(hr))
        hr = MemCubeTexture::Create(*this, NextId(ResourceKind::CubeTexture),
                                    {format, edge, edge, usage, pool}, levels, &created);
    if (SUCCEEDED(hr) && !resources_.AddCubeTexture(*created, usage & D3DUSAGE_AUTOGENMIPMAP))
        hr = D3DERR_OUTOFVIDEOMEMORY;
    return HandOut(hr, created, ResourceKind::CubeTexture, texture);
}

HRESULT GlDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, void*) {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Unlike the texture methods, any failure of the rules is reported as an invalid call,
    // whatever code they gave.
    if (FAILED(ResourceRules_Buffer(pool))) return D3DERR_INVALIDCALL;
    MemVertexBuffer* created = nullptr;
    HRESULT hr =
        MemVertexBuffer::Create(*this, NextId(ResourceKind::VertexBuffer), length, pool, &created);
    // The GL buffer is registered under the object's tag and reads from its storage.
    // SetStreamSource later finds it through the same tag. Of the usage flags only the dynamic one
    // is passed on.
    if (SUCCEEDED(hr) &&
        !resources_.AddBuffer(created->Tag(), created->Storage(), usage & D3DUSAGE_DYNAMIC))
        hr = D3DERR_OUTOFVIDEOMEMORY;
    return HandOut(hr, created, ResourceKind::VertexBuffer, buffer);
}

HRESULT GlDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, void*) {
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (FAILED(ResourceRules_Buffer(pool))) return D3DERR_INVALIDCALL;
    MemIndexBuffer* created = nullptr;
    HRESULT hr = MemIndexBuffer::Create(*this, NextId(ResourceKind::IndexBuffer), length, format,
                                        pool, &created);
    // The GL side is not told the index format. An indexed draw asks the index buffer object for
    // its index size and picks the GL type from that.
    if (SUCCEEDED(hr) &&
        !resources_.AddBuffer(created->Tag(), created->Storage(), usage & D3DUSAGE_DYNAMIC))
        hr = D3DERR_OUTOFVIDEOMEMORY;
    return HandOut(hr, created, ResourceKind::IndexBuffer, buffer);
}

HRESULT GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, uint32_t, BOOL,
                                            IDirect3DSurface9** surface, void*) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (FAILED(ResourceRules_DepthSurface(direct3d_, width, height, format, multiSample)))
        return D3DERR_INVALIDCALL;
    // Usage and pool are fixed, since the call has no arguments for them. The multisample type is
    // seen by the rules alone and is not part of the shape.
    const SurfaceShape shape = {format, width, height, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT};
    MemSurface* created = MemSurface::Create(*this, shape, NextId(ResourceKind::Surface), nullptr,
                                             SurfaceRole::Plain);
    // The null test comes first, so AddSurface never receives a missing object. Both failures give
    // the same error, and HandOut releases the surface if it was made.
    const HRESULT hr =
        created != nullptr && resources_.AddSurface(*created) ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY;
    return HandOut(hr, created, ResourceKind::Surface, surface);
}

HRESULT GlDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                              D3DPOOL pool, IDirect3DSurface9** surface, void*) {
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Plain surfaces stay in system memory: read-backs and uploads go through them.
    if (FAILED(ResourceRules_PlainSurface(direct3d_, width, height, format, pool)))
        return D3DERR_INVALIDCALL;
    const SurfaceShape shape = {format, width, height, 0, pool};
    MemSurface* created = MemSurface::Create(*this, shape, NextId(ResourceKind::Surface), nullptr,
                                             SurfaceRole::Plain);
    // Only the allocation can fail at this point, because no GL side is added.
    return HandOut(created != nullptr ? D3D_OK : D3DERR_OUTOFVIDEOMEMORY, created,
                   ResourceKind::Surface, surface);
}

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                          IDirect3DVertexDeclaration9** declaration) {
    if (declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    if (FAILED(ResourceRules_Declaration(caps_, hardwareProcessing_, elements)))
        return D3DERR_INVALIDCALL;
    MemVertexDeclaration* created = nullptr;
    // Only the elements are kept here. Their translation into a GL layout happens when the
    // declaration is set, in SetVertexDeclaration.
    const HRESULT hr = MemVertexDeclaration::Create(*this, NextId(ResourceKind::VertexDeclaration),
                                                    elements, &created);
    return HandOut(hr, created, ResourceKind::VertexDeclaration, declaration);
}

// The bytecode is translated to GLSL at creation, so a shader that cannot be translated fails here
// and not at its first draw. Compiling and linking wait for SelectProgram, because the final
// source also depends on states such as flat shading.
HRESULT GlDevice::CreateVertexShader(const uint32_t* function, IDirect3DVertexShader9** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    if (FAILED(ResourceRules_VertexShader(caps_, hardwareProcessing_))) return D3DERR_INVALIDCALL;
    MemVertexShader* created = nullptr;
    HRESULT hr =
        MemVertexShader::Create(*this, NextId(ResourceKind::VertexShader), function, &created);
    GlTranslatedShader translated;
    // The translator accepts both kinds of shader and reports which one it read; a pixel shader
    // passed to this method is turned down.
    if (SUCCEEDED(hr) &&
        (!GlShader_Translate(created->Tokens().data(), created->Tokens().size(), &translated) ||
         translated.pixel))
        hr = D3DERR_INVALIDCALL;
    // Stored under the id that SetVertexShader keeps in vertexShader_ and SelectProgram looks up.
    // Zero stands for no shader there, so an id has to be non-zero.
    if (SUCCEEDED(hr)) translated_[created->Tag().id] = std::move(translated);
    return HandOut(hr, created, ResourceKind::VertexShader, shader);
}

HRESULT GlDevice::CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** shader) {
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    if (FAILED(ResourceRules_PixelShader(caps_))) return D3DERR_INVALIDCALL;
    MemPixelShader* created = nullptr;
    HRESULT hr =
        MemPixelShader::Create(*this, NextId(ResourceKind::PixelShader), function, &created);
    GlTranslatedShader translated;
    // The mirror of the vertex case: the translation must succeed and must be of a pixel shader.
    if (SUCCEEDED(hr) &&
        (!GlShader_Translate(created->Tokens().data(), created->Tokens().size(), &translated) ||
         !translated.pixel))
        hr = D3DERR_INVALIDCALL;
    // Pixel shaders have a map of their own, because ids are asked for by resource kind and a
    // vertex shader's id is looked up separately.
    if (SUCCEEDED(hr)) translatedPixel_[created->Tag().id] = std::move(translated);
    return HandOut(hr, created, ResourceKind::PixelShader, shader);
}

}  // namespace d3d9
