// A surface whose pixels live in system memory in its own format: rows padded to 4
// bytes, DXT formats as rows of 4x4 blocks. Stands alone (offscreen and depth surfaces)
// or belongs to a container (texture levels, cube faces, back buffers), whose counts it
// then shares.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/resource_host.h"
#include "platform/d3d9/zeroed_bytes.h"

namespace d3d9 {

enum class SurfaceRole : uint8_t {
    Plain,
    TextureLevel,
    CubeFace,
    BackBuffer,
    AutoDepth,
    ChainBackBuffer
};

struct SurfaceShape {
    D3DFORMAT format;
    uint32_t width;
    uint32_t height;
    uint32_t usage;
    D3DPOOL pool;
};

class MemSurface final : public IDirect3DSurface9, public HostedResource {
public:
    // A surface of `shape` numbered `id` (its container's number when it has one); null
    // for an unknown format, an empty size or storage that cannot be had.
    static MemSurface* Create(ResourceHost& host, const SurfaceShape& shape, uint32_t id,
                              Lifetime* container, SurfaceRole role, uint8_t face = 0,
                              uint8_t level = 0);
    ~MemSurface() override = default;

    uint32_t AddRef() override { return Keeper().AddPublic(); }
    uint32_t Release() override { return Keeper().ReleasePublic(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;
    Lifetime& Keeper() override { return container_ != nullptr ? *container_ : *this; }

    const SurfaceShape& Shape() const { return shape_; }
    uint8_t* Bits() { return bits_.get(); }
    const uint8_t* Bits() const { return bits_.get(); }
    uint32_t Pitch() const { return pitch_; }
    bool Locked() const { return locked_; }
    SurfaceRole Role() const { return role_; }
    uint8_t Face() const { return face_; }
    uint8_t Level() const { return level_; }

    // New size and format with cleared contents (a back buffer after a reset); false,
    // keeping the old storage, when the new storage cannot be had.
    bool Resize(uint32_t width, uint32_t height, D3DFORMAT format);

private:
    MemSurface(ResourceHost& host, const SurfaceShape& shape, uint32_t id, Lifetime* container,
               SurfaceRole role, uint8_t face, uint8_t level);
    bool Allocate(const SurfaceShape& shape);
    bool Lockable() const;

    SurfaceShape shape_;
    Lifetime* container_;
    SurfaceRole role_;
    uint8_t face_;
    uint8_t level_;
    bool locked_ = false;
    uint32_t pitch_ = 0;
    ZeroedBytes bits_;
};

// Whether `rect` lies inside a surface of `shape` with a positive area and, for a DXT
// format, on block boundaries (or the surface's edge).
bool Surface_RectFits(const SurfaceShape& shape, const RECT& rect);
// The whole surface as a rectangle.
RECT Surface_FullRect(const SurfaceShape& shape);

}  // namespace d3d9
