// Textures and cube textures as chains of system-memory surfaces.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/memory_surface.h"
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

// The pool and usage rules every texture obeys, whatever the backend.
HRESULT Texture_CheckPool(uint32_t usage, D3DPOOL pool);
// The level count a texture gets: 0 asks for the full chain; automatically
// mip-mapped textures keep the lower levels to the device and show one.
HRESULT Texture_SettleLevels(uint32_t width, uint32_t height, uint32_t usage, uint32_t* levels);

// The mip levels of one texture or one cube face.
class SurfaceChain {
public:
    // Levels of `top` halved down; false when any level cannot be had.
    bool Build(ResourceHost& host, const SurfaceShape& top, uint32_t levels, uint32_t id,
               Lifetime* container, SurfaceRole role, uint8_t face);
    uint32_t Count() const { return static_cast<uint32_t>(levels_.size()); }
    // Null for a level outside the chain.
    MemSurface* Level(uint32_t level) const;
    HRESULT LevelDesc(uint32_t level, D3DSURFACE_DESC* desc) const;
    HRESULT LevelSurface(uint32_t level, IDirect3DSurface9** surface) const;

private:
    std::vector<std::unique_ptr<MemSurface>> levels_;
};

class MemTexture final : public IDirect3DTexture9, public HostedResource {
public:
    // `levels` is the final count (at least 1); D3DERR_OUTOFVIDEOMEMORY when the storage
    // cannot be had.
    static HRESULT Create(ResourceHost& host, uint32_t id, const SurfaceShape& top, uint32_t levels,
                          MemTexture** texture);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    uint32_t GetLevelCount() override { return levels_.Count(); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override {
        return levels_.LevelDesc(level, desc);
    }
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT* rect,
                     uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;

    MemSurface* Level(uint32_t level) const { return levels_.Level(level); }

private:
    MemTexture(ResourceHost& host, uint32_t id, D3DPOOL pool);
    SurfaceChain levels_;
};

class MemCubeTexture final : public IDirect3DCubeTexture9, public HostedResource {
public:
    static HRESULT Create(ResourceHost& host, uint32_t id, const SurfaceShape& top, uint32_t levels,
                          MemCubeTexture** texture);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    uint32_t GetLevelCount() override { return faces_[0].Count(); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override {
        return faces_[0].LevelDesc(level, desc);
    }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level,
                              IDirect3DSurface9** surface) override;

    // Null for a face or level outside the texture.
    MemSurface* Face(uint32_t face, uint32_t level) const;

private:
    MemCubeTexture(ResourceHost& host, uint32_t id, D3DPOOL pool);
    std::array<SurfaceChain, 6> faces_;
};

// The counts behind a texture of this layer, or null for a null texture.
Lifetime* Texture_Lifetime(IDirect3DBaseTexture9* texture);
// The layer's record of a texture, for the device's own bookkeeping.
const ResourceTag* Texture_Tag(IDirect3DBaseTexture9* texture);

}  // namespace d3d9
