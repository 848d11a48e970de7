/*
 * Gives a surface its zeroed pixel memory and hands out pointers into it. Create constructs the
 * object and then calls Allocate, which sets storage, shape and pitch together; Resize goes
 * through the same Allocate, so both paths check size and format alike. LockRect tests the lock
 * flag, the lockability rules and the rectangle before it tells the host and returns a pointer,
 * and UnlockRect clears the flag for the next lock.
 */
#include "platform/d3d9/memory_surface.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/d3d9/format_info.h"

namespace d3d9 {

namespace {

// A right or bottom edge may cut through a block only where the surface itself ends: with an
// extent of 10, the values 8 and 10 pass and 9 fails.
bool OnBlockEdge(int32_t value, uint32_t extent) {
    return value % 4 == 0 || static_cast<uint32_t>(value) == extent;
}

}  // namespace

bool Surface_RectFits(const SurfaceShape& shape, const RECT& rect) {
    // Signs and order are checked first, so the casts to unsigned below work on positive numbers.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom)
        return false;
    if (static_cast<uint32_t>(rect.right) > shape.width ||
        static_cast<uint32_t>(rect.bottom) > shape.height)
        return false;
    if (!Format_IsCompressed(shape.format)) return true;
    return rect.left % 4 == 0 && rect.top % 4 == 0 && OnBlockEdge(rect.right, shape.width) &&
           OnBlockEdge(rect.bottom, shape.height);
}

RECT Surface_FullRect(const SurfaceShape& shape) {
    return {0, 0, static_cast<int32_t>(shape.width), static_cast<int32_t>(shape.height)};
}

MemSurface* MemSurface::Create(ResourceHost& host, const SurfaceShape& shape, uint32_t id,
                               Lifetime* container, SurfaceRole role, uint8_t face, uint8_t level) {
    MemSurface* surface =
        new (std::nothrow) MemSurface(host, shape, id, container, role, face, level);
    if (surface == nullptr) return nullptr;
    // The constructor cannot report failure, so storage is obtained in this second step and a
    // surface without it is deleted before anyone sees it.
    if (!surface->Allocate(shape)) {
        delete surface;
        return nullptr;
    }
    return surface;
}

MemSurface::MemSurface(ResourceHost& host, const SurfaceShape& shape, uint32_t id,
                       Lifetime* container, SurfaceRole role, uint8_t face, uint8_t level)
    : HostedResource(host, {ResourceKind::Surface, id, shape.pool}, container == nullptr),
      shape_(shape),
      container_(container),
      role_(role),
      face_(face),
      level_(level) {}

bool MemSurface::Allocate(const SurfaceShape& shape) {
    if (shape.width == 0 || shape.height == 0 || !Format_IsKnown(shape.format)) return false;
    const uint64_t bytes = Format_SurfaceBytes(shape.format, shape.width, shape.height);
    if (bytes == 0) return false;
    ZeroedBytes bits = AllocateZeroed(bytes);
    if (!bits) return false;
    // A depth surface's first use is a clear, often of depth alone, which
    // reads every word before writing it: untouched pages would each fault
    // in the shared zero page on the read and copy it on the write (a TLB
    // flush a page). Written now, each page faults once.
    if (Format_Info(shape.format).depth) std::memset(bits.get(), 0, bytes);
    // Members change only after the last step that can fail, which is what lets a failed Resize
    // keep its old state. After a success, pointers taken earlier from Bits() or a lock must no
    // longer be used.
    bits_ = std::move(bits);
    shape_ = shape;
    pitch_ = Format_Pitch(shape.format, shape.width);
    return true;
}

bool MemSurface::Resize(uint32_t width, uint32_t height, D3DFORMAT format) {
    // Starting from the current shape carries usage and pool over to the new one.
    SurfaceShape shape = shape_;
    shape.width = width;
    shape.height = height;
    shape.format = format;
    return Allocate(shape);
}

bool MemSurface::Lockable() const {
    // Depth usage is decided first and by format alone, whatever the role or pool. Past the render
    // target test, only default-pool texture levels and cube faces without D3DUSAGE_DYNAMIC are
    // refused, so a plain default-pool surface can be locked.
    if (shape_.usage & D3DUSAGE_DEPTHSTENCIL)
        return shape_.format == D3DFMT_D16_LOCKABLE || shape_.format == D3DFMT_D32F_LOCKABLE;
    if (shape_.usage & D3DUSAGE_RENDERTARGET) return false;
    const bool textureLevel = role_ == SurfaceRole::TextureLevel || role_ == SurfaceRole::CubeFace;
    return !(textureLevel && shape_.pool == D3DPOOL_DEFAULT && !(shape_.usage & D3DUSAGE_DYNAMIC));
}

HRESULT MemSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {shape_.format, D3DRTYPE_SURFACE, shape_.usage, shape_.pool, D3DMULTISAMPLE_NONE, 0,
             shape_.width,  shape_.height};
    return D3D_OK;
}

HRESULT MemSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, uint32_t flags) {
    if (locked == nullptr || locked_ || !Lockable()) return D3DERR_INVALIDCALL;
    const RECT area = rect != nullptr ? *rect : Surface_FullRect(shape_);
    if (!Surface_RectFits(shape_, area)) return D3DERR_INVALIDCALL;
    const FormatInfo info = Format_Info(shape_.format);
    // For compressed formats rows and columns count 4x4 blocks, and bitsPerPixel is used as the
    // bits of a whole block: with 64 bits, left 8 and top 12 give block row 3 and byte column 2 *
    // 8 = 16.
    const uint32_t row =
        info.compressed ? static_cast<uint32_t>(area.top) / 4 : static_cast<uint32_t>(area.top);
    const uint32_t column = info.compressed
                                ? static_cast<uint32_t>(area.left) / 4 * (info.bitsPerPixel / 8u)
                                : static_cast<uint32_t>(area.left) * (info.bitsPerPixel / 8u);
    // The host hears of the lock only when every check has passed, and before the caller gets the
    // pointer. It receives the caller's own rect, which is null for the whole surface.
    Host().SurfaceLocking(*this, rect, flags);
    locked_ = true;
    locked->Pitch = static_cast<int32_t>(pitch_);
    locked->pBits = bits_.get() + static_cast<size_t>(row) * pitch_ + column;
    return D3D_OK;
}

HRESULT MemSurface::UnlockRect() {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
}

}  // namespace d3d9
