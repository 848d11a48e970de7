/*
 * Builds textures and cube textures out of MemSurface levels and forwards calls to the right
 * level. Create constructs the texture first, because each surface takes it as its container and
 * shares its counts, and then fills one chain, or one per face for a cube. The chains own the
 * surfaces, while a caller who fetches a surface holds a count on the whole texture. Create does
 * not apply the pool and level rules itself, so its caller settles them beforehand.
 */
#include "platform/d3d9/memory_texture.h"

#include <new>

#include "platform/d3d9/format_info.h"

namespace d3d9 {

HRESULT Texture_CheckPool(uint32_t usage, D3DPOOL pool) {
    // D3DPOOL_SCRATCH is the highest pool value, so one comparison turns away unknown pools.
    if (pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// With a full chain of 9 levels, a request for 0 becomes 9, 9 stays and 10 fails. With
// D3DUSAGE_AUTOGENMIPMAP both 0 and 1 give 1, and more fails. A failure leaves *levels as it was.
HRESULT Texture_SettleLevels(uint32_t width, uint32_t height, uint32_t usage, uint32_t* levels) {
    const uint32_t chain = Mip_FullChainLevels(width, height);
    if (usage & D3DUSAGE_AUTOGENMIPMAP) {
        if (*levels > 1) return D3DERR_INVALIDCALL;
        *levels = 1;
    } else if (*levels == 0) {
        *levels = chain;
    } else if (*levels > chain) {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

bool SurfaceChain::Build(ResourceHost& host, const SurfaceShape& top, uint32_t levels, uint32_t id,
                         Lifetime* container, SurfaceRole role, uint8_t face) {
    // Reserving up front keeps emplace_back from reallocating while the new surface is still a raw
    // pointer that nothing owns.
    levels_.reserve(levels);
    for (uint32_t level = 0; level < levels; ++level) {
        SurfaceShape shape = top;
        // Sizes are worked out from the top level each time, not from the level before; format,
        // usage and pool are the same all the way down.
        shape.width = Mip_LevelSize(top.width, level);
        shape.height = Mip_LevelSize(top.height, level);
        MemSurface* surface =
            MemSurface::Create(host, shape, id, container, role, face, static_cast<uint8_t>(level));
        // Levels built so far stay in the chain and are destroyed along with it.
        if (surface == nullptr) return false;
        levels_.emplace_back(surface);
    }
    return true;
}

MemSurface* SurfaceChain::Level(uint32_t level) const {
    return level < levels_.size() ? levels_[level].get() : nullptr;
}

HRESULT SurfaceChain::LevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const {
    MemSurface* surface = Level(level);
    return surface != nullptr ? surface->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT SurfaceChain::LevelSurface(uint32_t level, IDirect3DSurface9** surface) const {
    MemSurface* found = Level(level);
    if (surface == nullptr || found == nullptr) return D3DERR_INVALIDCALL;
    // The count goes to the container through Keeper(), so holding one level keeps the texture and
    // all its other levels alive.
    found->AddRef();
    *surface = found;
    return D3D_OK;
}

MemTexture::MemTexture(ResourceHost& host, uint32_t id, D3DPOOL pool)
    : HostedResource(host, {ResourceKind::Texture, id, pool}) {}

HRESULT MemTexture::Create(ResourceHost& host, uint32_t id, const SurfaceShape& top,
                           uint32_t levels, MemTexture** texture) {
    MemTexture* created = new (std::nothrow) MemTexture(host, id, top.pool);
    if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    if (!created->levels_.Build(host, top, levels, id, created, SurfaceRole::TextureLevel, 0)) {
        // The half-built texture is given up through Release, as a caller would do it, and
        // *texture is left unwritten.
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT MemTexture::GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) {
    return levels_.LevelSurface(level, surface);
}

HRESULT MemTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                             uint32_t flags) {
    MemSurface* surface = levels_.Level(level);
    return surface != nullptr ? surface->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT MemTexture::UnlockRect(uint32_t level) {
    MemSurface* surface = levels_.Level(level);
    return surface != nullptr ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

MemCubeTexture::MemCubeTexture(ResourceHost& host, uint32_t id, D3DPOOL pool)
    : HostedResource(host, {ResourceKind::CubeTexture, id, pool}) {}

HRESULT MemCubeTexture::Create(ResourceHost& host, uint32_t id, const SurfaceShape& top,
                               uint32_t levels, MemCubeTexture** texture) {
    MemCubeTexture* created = new (std::nothrow) MemCubeTexture(host, id, top.pool);
    if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    // Every face is built from the same top shape and level count, which is why the class can
    // answer level queries from face 0 alone. The faces share one id and differ in the face number
    // their surfaces carry.
    for (uint8_t face = 0; face < created->faces_.size(); ++face) {
        if (!created->faces_[face].Build(host, top, levels, id, created, SurfaceRole::CubeFace,
                                         face)) {
            created->Release();
            return D3DERR_OUTOFVIDEOMEMORY;
        }
    }
    *texture = created;
    return D3D_OK;
}

MemSurface* MemCubeTexture::Face(uint32_t face, uint32_t level) const {
    return face < faces_.size() ? faces_[face].Level(level) : nullptr;
}

HRESULT MemCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level,
                                          IDirect3DSurface9** surface) {
    // The face is checked here because indexing the array does no check of its own; LevelSurface
    // checks the level.
    if (face >= faces_.size()) return D3DERR_INVALIDCALL;
    return faces_[face].LevelSurface(level, surface);
}

namespace {

// HostedResource is a second base beside the interface, so the pointer must pass through the
// concrete class to be adjusted correctly. Whatever does not report itself as a cube texture is
// taken for a MemTexture, so only textures of this layer may be passed in.
HostedResource* AsHosted(IDirect3DBaseTexture9* texture) {
    if (texture == nullptr) return nullptr;
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE)
        return static_cast<MemCubeTexture*>(static_cast<IDirect3DCubeTexture9*>(texture));
    return static_cast<MemTexture*>(static_cast<IDirect3DTexture9*>(texture));
}

}  // namespace

Lifetime* Texture_Lifetime(IDirect3DBaseTexture9* texture) { return AsHosted(texture); }

const ResourceTag* Texture_Tag(IDirect3DBaseTexture9* texture) {
    // Null needs a test here because Tag() is called on the object; Texture_Lifetime merely
    // converts the pointer, which keeps null as null.
    HostedResource* hosted = AsHosted(texture);
    return hosted != nullptr ? &hosted->Tag() : nullptr;
}

}  // namespace d3d9
