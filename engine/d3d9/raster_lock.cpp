/*
 * Hands out CPU pointers to raster pixels and palette entries and carries writes back to the
 * device. Lock chooses a route by the parent's type; both routes end in lockSurface, which records
 * the surface, pitch and pointer in the raster's own extension. Unlock uses up that record, so
 * each successful lock needs one unlock before the next. In between, the raster's width, height
 * and stride describe the locked level, with the full sizes kept aside. Palette locks have their
 * own flags and do not depend on a pixel lock.
 */
#include "engine/d3d9/raster_lock.h"

#include <algorithm>

#include "engine/core/fault.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

constexpr uint32_t kWriteFlags = D3DLOCK_NOSYSLOCK;
// A read lock leaves the texture's dirty region alone, so reading causes no new upload.
constexpr uint32_t kReadFlags = D3DLOCK_NOSYSLOCK | D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE;
constexpr uint8_t kLockFlags = RW_SURFACE_LOCKED_READ | RW_SURFACE_LOCKED_WRITE;
constexpr uint8_t kPaletteFlags = RW_SURFACE_PALETTE_LOCKED | RW_SURFACE_PALETTE_LOCKED_WRITE;

int refuseLock() {
    RwFault_Report(RW_OWNER_CORE, RW_ERR_NO_LOCK);
    return 0;
}

int refuseUnlock() {
    RwFault_Report(RW_OWNER_CORE, RW_ERR_NO_UNLOCK);
    return 0;
}

// The whole surface for a top-level raster, the raster's part of it for a
// sub-raster.
const RECT* lockRect(const RwSurface* raster, RECT* rect) {
    // A top-level raster is its own parent, and Direct3D takes null as the whole surface. A
    // sub-raster at (16, 8) of 32 by 32 gives the edges 16, 8, 48, 40, and the locked pointer then
    // starts at its corner.
    if (raster->parent == raster) return nullptr;
    *rect = {raster->x, raster->y, raster->x + raster->width, raster->y + raster->height};
    return rect;
}

// On success the caller's surface reference passes to ext->lockedSurface and Unlock releases it;
// on failure the caller still owns it.
bool lockSurface(RwSurface* raster, IDirect3DSurface9* surface, uint32_t flags) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    RECT rect;
    D3DLOCKED_RECT locked = {};
    if (FAILED(surface->LockRect(&locked, lockRect(raster, &rect), flags))) return false;
    ext->lockedSurface = surface;
    ext->lockedPitch = locked.Pitch;
    ext->lockedBits = locked.pBits;
    return true;
}

bool lockTexture(RwSurface* raster, uint32_t level, uint32_t flags) {
    // The surface comes from the parent, but the lock is recorded on the raster itself.
    IDirect3DSurface9* surface =
        RwDxSurface_GetLevelSurface(RwDxSurface_Ext(raster->parent), level);
    if (!surface) return false;
    if (lockSurface(raster, surface, flags)) return true;
    surface->Release();
    return false;
}

// Camera pixels are read and written through a system-memory copy.
bool lockCamera(RwSurface* raster, uint32_t level, uint32_t flags, bool read) {
    IDirect3DSurface9* source = RwDxSurface_GetPixelSurface(raster->parent, level);
    if (!source) return false;
    D3DSURFACE_DESC desc = {};
    IDirect3DSurface9* copy = nullptr;
    // The copy is the back buffer's size: a raster reaching beyond it would
    // be locked past the copy's end.
    bool locked = SUCCEEDED(source->GetDesc(&desc)) &&
                  int64_t(raster->x) + raster->width <= int64_t(desc.Width) &&
                  int64_t(raster->y) + raster->height <= int64_t(desc.Height) &&
                  SUCCEEDED(RwDx.device->CreateOffscreenPlainSurface(
                      desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr));
    // Only a read fills the copy. After a write-only lock the caller must have written every pixel
    // of the raster, because unlocking copies its whole rectangle back.
    if (locked && read) locked = SUCCEEDED(RwDx.device->GetRenderTargetData(source, copy));
    if (locked) locked = lockSurface(raster, copy, flags);
    // copy is still null when an earlier check failed or the surface could not be created.
    if (!locked && copy) copy->Release();
    // Not kept during the lock; writeBack fetches the camera surface again.
    source->Release();
    return locked;
}

// A write to level 0 of a texture whose levels the device does not make
// itself is carried down the mip chain.
void rebuildMips(RwSurface* raster, uint8_t lockFlags) {
    RwSurface* top = raster->parent;
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    // lockFlags is the value saved before Unlock cleared the raster's flags. A write to a level
    // other than 0 rebuilds nothing, so a caller can supply the smaller levels itself.
    const bool rebuild = (lockFlags & RW_SURFACE_LOCKED_WRITE) &&
                         (raster->format & RW_SURFACE_FORMAT_AUTO_MIPMAP) &&
                         ext->lockedLevel == 0 && !(RwDxSurface_Ext(top)->mipGen & 0xF);
    ext->lockedLevel = RW_DX_NO_LEVEL;
    if (rebuild) RwTex_FillMipLevels(top, nullptr);
}

// Writes the system-memory copy back into the camera surface it came from.
void writeBack(const RwSurface* raster, IDirect3DSurface9* copy, uint32_t level) {
    IDirect3DSurface9* dest = RwDxSurface_GetPixelSurface(raster->parent, level);
    if (!dest) return;
    RECT rect;
    // The copy has the size of the whole surface, so a sub-raster has the same position in both.
    // For a top-level raster, the null rectangle and corner copy everything.
    const RECT* part = lockRect(raster, &rect);
    const POINT corner = {raster->x, raster->y};
    RwDx.device->UpdateSurface(copy, part, dest, part ? &corner : nullptr);
    dest->Release();
}

// Has to run before writeBack: lockRect needs the raster's full size again, and UpdateSurface
// needs an unlocked source. Null pixels mark the raster as unlocked.
void endLock(RwSurface* raster) {
    raster->width = raster->savedWidth;
    raster->height = raster->savedHeight;
    raster->stride = 0;
    raster->pixels = nullptr;
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    ext->lockedSurface->UnlockRect();
}

}  // namespace

IDirect3DSurface9* RwDxSurface_GetPixelSurface(const RwSurface* top, uint32_t level) {
    const RwDxSurfaceExt* ext = RwDxSurface_Ext(top);
    if (RwDxSurface_TypeOf(top) != RW_SURFACE_CAMERA)
        return RwDxSurface_GetLevelSurface(ext, level);
    IDirect3DSurface9* surface = nullptr;
    if (ext->swapChain) {
        ext->swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface);
    } else if ((surface = RwDx.backBuffer)) {
        // GetBackBuffer returns a new reference, so one is added here too and the caller can
        // release either surface in the same way.
        surface->AddRef();
    }
    return surface;
}

int RwDxSurface_Lock(void* out, void* object, int32_t mode) {
    auto* raster = static_cast<RwSurface*>(object);
    // Non-null pixels mean that a lock is open; a second one would overwrite its record and the
    // saved sizes.
    if (raster->pixels) return refuseLock();
    const uint32_t type = RwDxSurface_TypeOf(raster->parent);
    const bool write = mode & RW_SURFACE_LOCK_WRITE;
    const bool read = mode & RW_SURFACE_LOCK_READ;
    // Mode 0x0201, for example, is a write to level 2.
    const auto level = static_cast<uint32_t>((mode >> 8) & 0xFF);
    // A lock for both reading and writing uses the write flags, since the others are read-only.
    const uint32_t flags = write ? kWriteFlags : kReadFlags;
    bool locked;
    if (RwDxSurface_IsTextureType(type))
        locked = lockTexture(raster, level, flags);
    else if (RwDxSurface_IsCameraType(type))
        locked = lockCamera(raster, level, flags, read);
    else
        return refuseLock();
    // A failed device call returns 0 without a fault report, unlike an unsupported type or a
    // second lock.
    if (!locked) return 0;
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    raster->privateFlags |=
        (read ? RW_SURFACE_LOCKED_READ : 0) | (write ? RW_SURFACE_LOCKED_WRITE : 0);
    raster->pixels = static_cast<uint8_t*>(ext->lockedBits);
    // Saved before the sizes are reduced to those of the level.
    raster->savedWidth = raster->width;
    raster->savedHeight = raster->height;
    // A raster of 64 by 16 locked at level 5 becomes 2 by 1: 16 >> 5 is 0, and the lower limit of
    // 1 applies.
    raster->width = std::max(raster->width >> level, 1);
    raster->height = std::max(raster->height >> level, 1);
    raster->stride = ext->lockedPitch;
    ext->lockedLevel = static_cast<uint8_t>(level);
    *static_cast<uint8_t**>(out) = raster->pixels;
    return 1;
}

int RwDxSurface_Unlock(void*, void* object, int32_t) {
    auto* raster = static_cast<RwSurface*>(object);
    const uint32_t type = RwDxSurface_TypeOf(raster->parent);
    if (!raster->pixels || !(RwDxSurface_IsTextureType(type) || RwDxSurface_IsCameraType(type)))
        return refuseUnlock();
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    // Copied now because the flags are cleared before rebuildMips needs them.
    const uint8_t lockFlags = raster->privateFlags;
    endLock(raster);
    // Runs while lockedSurface still holds the system-memory copy; the release follows.
    if (RwDxSurface_IsCameraType(type) && (lockFlags & RW_SURFACE_LOCKED_WRITE))
        writeBack(raster, ext->lockedSurface, ext->lockedLevel);
    ext->lockedSurface->Release();
    ext->lockedSurface = nullptr;
    ext->lockedBits = nullptr;
    raster->privateFlags &= static_cast<uint8_t>(~kLockFlags);
    // Camera rasters have no mip levels; camera textures and textures may.
    if (type != RW_SURFACE_CAMERA)
        rebuildMips(raster, lockFlags);
    else
        ext->lockedLevel = RW_DX_NO_LEVEL;
    return 1;
}

int RwDxSurface_LockPalette(void* out, void* object, int32_t mode) {
    auto* raster = static_cast<RwSurface*>(object);
    const uint32_t type = RwDxSurface_TypeOf(raster->parent);
    RwDxPalette* palette = RwDxSurface_Ext(raster->parent)->palette;
    // A raster without a palette has no entries to hand out.
    if (!(RwDxSurface_IsTextureType(type) || type == RW_SURFACE_CAMERA_TEXTURE) || !palette)
        return refuseLock();
    // Points straight at the palette record, so writes change the entries at once, while the
    // device learns of them at unlock.
    raster->palette = reinterpret_cast<uint8_t*>(palette->entries);
    raster->privateFlags |= RW_SURFACE_PALETTE_LOCKED;
    if (mode & RW_SURFACE_LOCK_WRITE) raster->privateFlags |= RW_SURFACE_PALETTE_LOCKED_WRITE;
    *static_cast<uint8_t**>(out) = raster->palette;
    return 1;
}

// Does not require an open palette lock: without the write flag it only clears the pointer and
// flags and returns 1.
int RwDxSurface_UnlockPalette(void*, void* object, int32_t) {
    auto* raster = static_cast<RwSurface*>(object);
    const uint32_t type = RwDxSurface_TypeOf(raster->parent);
    if (!(RwDxSurface_IsTextureType(type) || type == RW_SURFACE_CAMERA_TEXTURE))
        return refuseUnlock();
    const RwDxPalette* palette = RwDxSurface_Ext(raster->parent)->palette;
    if ((raster->privateFlags & RW_SURFACE_PALETTE_LOCKED_WRITE) && palette)
        RwDx.device->SetPaletteEntries(palette->number, palette->entries);
    raster->palette = nullptr;
    raster->privateFlags &= static_cast<uint8_t>(~kPaletteFlags);
    return 1;
}
