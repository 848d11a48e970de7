/*
 * Plays the driver's surface requests in ordinary memory, so image and texture code can run and
 * have its pixels inspected without a device. Install routes the scripted driver's standard
 * requests to the functions here, which share gMemory: create gives a surface its storage, the
 * copies and locks find it by the surface's address, and destroy drops it. A lock points the
 * surface straight at a level's bytes and unlock puts its own size back. The functions return 1
 * for success and 0 for a refusal.
 */
#include "tests/support/memory_surfaces.h"

#include <algorithm>
#include <cstring>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/resample.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "tests/support/scripted_driver.h"

namespace test {
namespace {

// The request functions have no parameter for a context, so they share this one instance.
MemorySurfaces gMemory;

bool isPalettised(const RwSurface* surface) {
    return surface->format & (RW_SURFACE_FORMAT_PAL8 | RW_SURFACE_FORMAT_PAL4);
}

// Palette indices take a whole byte each, 4-bit ones too: an 8 x 8 PAL4 level holds 64 bytes.
int32_t bytesPerPixel(const RwSurface* surface) { return isPalettised(surface) ? 1 : 4; }

// 100 gives 64, 64 stays 64, and anything below 2 gives 1.
int32_t powerOfTwoBelow(int32_t value) {
    int32_t power = 1;
    while (power * 2 <= value) power *= 2;
    return power;
}

int create(void*, void* b, int32_t c) {
    auto* surface = static_cast<RwSurface*>(b);
    // The request packs three things: type in the low three bits, flags in the next five, format
    // in the byte above. 0x2604 is type 4, no flags, format 0x26.
    const auto flags = uint32_t(c);
    surface->type = uint8_t(flags & 0x7);
    surface->flags = uint8_t(flags & 0xF8);
    surface->format = uint8_t(flags >> 8);
    surface->depth = !isPalettised(surface)                       ? 32
                     : (surface->format & RW_SURFACE_FORMAT_PAL4) ? 4
                                                                  : 8;
    // Assigning a fresh record clears whatever an earlier surface at the same address left behind.
    MemorySurfaces::Storage& storage = gMemory.surfaces[surface] = {};
    // Such a surface is known but has no levels: locks and bitmap copies refuse it, and its mip
    // count is 0.
    if ((surface->flags & RW_SURFACE_DONT_ALLOCATE) || surface->width <= 0 || surface->height <= 0)
        return 1;
    int32_t width = surface->width, height = surface->height;
    // Each side halves but stops at 1, so a mipmapped 8 x 2 surface gets 8 x 2, 4 x 1, 2 x 1 and 1
    // x 1. Without the mipmap bit only the first is made.
    for (;;) {
        storage.levels.push_back(
            {width, height, std::vector<uint8_t>(size_t(width) * height * bytesPerPixel(surface))});
        if (!(surface->format & RW_SURFACE_FORMAT_MIPMAP) || (width == 1 && height == 1)) break;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    return 1;
}

int destroy(void*, void* b, int32_t) {
    gMemory.surfaces.erase(static_cast<RwSurface*>(b));
    return 1;
}

// Level 0 into a 32-bit bitmap, or into an 8-bit one from a palettised surface.
int toBitmap(void* a, void* b, int32_t) {
    auto* bitmap = static_cast<RwBitmap*>(a);
    auto* surface = static_cast<RwSurface*>(b);
    MemorySurfaces::Storage* storage = gMemory.Find(surface);
    if (!storage || storage->levels.empty() || !bitmap->pixels) return 0;
    const MemorySurfaces::Level& level = storage->levels[0];
    const bool palettised = isPalettised(surface);
    // A 32-bit bitmap takes either kind of surface; an 8-bit one needs indices to copy, so true
    // colour is refused.
    if (bitmap->depth != 32 && !(bitmap->depth == 8 && palettised)) return 0;
    // Only the area both share is copied; bitmap pixels beyond it keep their values.
    const int32_t width = std::min(bitmap->width, level.width);
    const int32_t height = std::min(bitmap->height, level.height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = level.pixels.data() + size_t(y) * level.width * bytesPerPixel(surface);
        uint8_t* out = bitmap->pixels + size_t(y) * bitmap->stride;
        if (bitmap->depth == 8) {
            std::memcpy(out, in, size_t(width));
        } else if (palettised) {
            // Each index picks four palette bytes: index 3 copies bytes 12 to 15.
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(out + 4 * x, &storage->palette[4 * in[x]], 4);
        } else {
            std::memcpy(out, in, size_t(width) * 4);
        }
    }
    // All 256 entries of four bytes are copied, even for a 4-bit surface.
    if (bitmap->depth == 8) std::memcpy(bitmap->palette, storage->palette.data(), 1024);
    return 1;
}

// Into the locked level, or level 0; true-colour images are resampled to fit.
int fromBitmap(void* a, void* b, int32_t) {
    // The operands are swapped here: the surface comes first and the bitmap second.
    auto* surface = static_cast<RwSurface*>(a);
    auto* bitmap = static_cast<RwBitmap*>(b);
    MemorySurfaces::Storage* storage = gMemory.Find(surface);
    if (!storage || storage->levels.empty() || !bitmap->pixels) return 0;
    // lockedLevel is -1 after an unlock, which the maximum turns into level 0. A caller filling a
    // smaller level locks it first.
    const int32_t index = std::max(storage->lockedLevel, 0);
    MemorySurfaces::Level& level = storage->levels[size_t(index)];
    const bool palettised = isPalettised(surface);
    const bool sameSize = bitmap->width == level.width && bitmap->height == level.height;
    // Indices are copied as they are, so the image must already have the level's size and a
    // palette of its own.
    if (palettised && (bitmap->depth == 32 || !sameSize)) return 0;
    // Stays null when the sizes agree; otherwise the copy belongs to this function, which destroys
    // it below. Null with differing sizes means the resampling failed.
    RwBitmap* resized = sameSize ? nullptr : RwBitmap_Resample(bitmap, level.width, level.height);
    const RwBitmap* source = resized ? resized : bitmap;
    if (!sameSize && !resized) return 0;
    for (int32_t y = 0; y < level.height; ++y) {
        const uint8_t* in = source->pixels + size_t(y) * source->stride;
        uint8_t* out = level.pixels.data() + size_t(y) * level.width * bytesPerPixel(surface);
        if (palettised) {
            std::memcpy(out, in, size_t(level.width));
        } else if (source->depth == 32) {
            std::memcpy(out, in, size_t(level.width) * 4);
        } else {
            for (int32_t x = 0; x < level.width; ++x)
                std::memcpy(out + 4 * x, RwBitmap_PaletteEntry(source, in[x]), 4);
        }
    }
    // The levels share one palette, so only level 0 sets it. The size follows the depth: 4 << 8 is
    // 1024 bytes for 256 entries, 4 << 4 is 64 bytes for 16.
    if (palettised && index == 0)
        std::memcpy(storage->palette.data(), bitmap->palette, 4u << bitmap->depth);
    if (resized) RwBitmap_Destroy(resized);
    // Refused copies have returned by now and are not counted.
    ++storage->writes;
    return 1;
}

int setTextureSurface(void* a, void* b, int32_t) {
    static_cast<RwTex*>(a)->surface = static_cast<RwSurface*>(b);
    return 1;
}

int chooseFormat(void* a, void* b, int32_t c) {
    auto* proposal = static_cast<RwSurface*>(a);
    const auto* bitmap = static_cast<const RwBitmap*>(b);
    const auto flags = uint32_t(c);
    // With powerOfTwo set, a 100 x 50 bitmap is offered a 64 x 32 surface, which fromBitmap then
    // fills by resampling if it is true colour.
    proposal->width = gMemory.powerOfTwo ? powerOfTwoBelow(bitmap->width) : bitmap->width;
    proposal->height = gMemory.powerOfTwo ? powerOfTwoBelow(bitmap->height) : bitmap->height;
    proposal->type = uint8_t(flags & 0x7);
    proposal->flags = uint8_t(flags & 0xF8);
    // A 32-bit bitmap has no palette to keep; others keep theirs only if the test asks for it, and
    // are otherwise offered 32-bit colour.
    const bool palette = bitmap->depth != 32 && gMemory.proposePalettes;
    uint8_t format = !palette ? 0x05 : bitmap->depth == 4 ? 0x46 : 0x26;
    // The caller's mipmap bits count for the two texture types alone; other types drop them.
    if (proposal->type == RW_SURFACE_TEXTURE || proposal->type == RW_SURFACE_CAMERA_TEXTURE)
        format |=
            uint8_t((flags >> 8) & (RW_SURFACE_FORMAT_MIPMAP | RW_SURFACE_FORMAT_AUTO_MIPMAP));
    proposal->format = format;
    proposal->depth = !palette ? 32 : bitmap->depth;
    return 1;
}

int lock(void* a, void* b, int32_t c) {
    auto* surface = static_cast<RwSurface*>(b);
    MemorySurfaces::Storage* storage = gMemory.Find(surface);
    // The level sits above the low byte, which holds the mode: 0x201 is level 2 with mode 1.
    const int32_t index = c >> 8;
    // Non-null pixels mean a lock is already held, so a surface has one level locked at a time.
    // The index test also refuses surfaces without storage for level 0.
    if (!storage || surface->pixels || index >= int32_t(storage->levels.size())) return 0;
    MemorySurfaces::Level& level = storage->levels[size_t(index)];
    // While locked, the surface describes the level: level 2 of a 64 x 64 true-colour surface
    // reads as 16 x 16 with a stride of 64. The full size is saved for unlock.
    surface->savedWidth = surface->width;
    surface->savedHeight = surface->height;
    surface->width = level.width;
    surface->height = level.height;
    surface->stride = level.width * bytesPerPixel(surface);
    surface->pixels = level.pixels.data();
    if (c & RW_SURFACE_LOCK_WRITE) surface->privateFlags |= RW_SURFACE_LOCKED_WRITE;
    if (c & RW_SURFACE_LOCK_READ) surface->privateFlags |= RW_SURFACE_LOCKED_READ;
    // Tells fromBitmap which level to fill and unlock whether the mip levels need rebuilding.
    storage->lockedLevel = index;
    storage->lockMode = c & 0xFF;
    *static_cast<uint8_t**>(a) = surface->pixels;
    return 1;
}

int unlock(void*, void* b, int32_t) {
    auto* surface = static_cast<RwSurface*>(b);
    MemorySurfaces::Storage* storage = gMemory.Find(surface);
    if (!storage || !surface->pixels) return 0;
    surface->width = surface->savedWidth;
    surface->height = surface->savedHeight;
    surface->stride = 0;
    surface->pixels = nullptr;
    surface->privateFlags &= uint8_t(~(RW_SURFACE_LOCKED_READ | RW_SURFACE_LOCKED_WRITE));
    // Decided before the lock's record is cleared below. Only a write to level 0 counts, so
    // writing a smaller level cannot set off another rebuild.
    const bool rebuild = (storage->lockMode & RW_SURFACE_LOCK_WRITE) && storage->lockedLevel == 0 &&
                         (surface->format & RW_SURFACE_FORMAT_AUTO_MIPMAP);
    storage->lockedLevel = -1;
    storage->lockMode = 0;
    // Comes last because lock refuses a surface whose pixels are still set, and the full size must
    // be back before levels are derived from it.
    if (rebuild) {
        ++gMemory.mipRebuilds;
        RwTex_FillMipLevels(surface, nullptr);
    }
    return 1;
}

int lockPalette(void* a, void* b, int32_t c) {
    auto* surface = static_cast<RwSurface*>(b);
    MemorySurfaces::Storage* storage = gMemory.Find(surface);
    if (!storage || !isPalettised(surface)) return 0;
    // Points into the storage itself, so palette writes take effect at once, with no copy back on
    // unlock.
    surface->palette = storage->palette.data();
    surface->privateFlags |= RW_SURFACE_PALETTE_LOCKED;
    if (c & RW_SURFACE_LOCK_WRITE) surface->privateFlags |= RW_SURFACE_PALETTE_LOCKED_WRITE;
    *static_cast<uint8_t**>(a) = surface->palette;
    return 1;
}

int unlockPalette(void*, void* b, int32_t) {
    static_cast<RwSurface*>(b)->palette = nullptr;
    return 1;
}

int mipCount(void* a, void* b, int32_t) {
    // An unknown surface is not an error here: it reports 0 levels.
    MemorySurfaces::Storage* storage = gMemory.Find(static_cast<RwSurface*>(b));
    *static_cast<int32_t*>(a) = storage ? int32_t(storage->levels.size()) : 0;
    return 1;
}

}  // namespace

MemorySurfaces& MemorySurfaces::Install() {
    // Drops the storage, counters and settings of an earlier test. Surfaces made before this call
    // are no longer found, so install first, then create them and change settings through the
    // returned reference.
    gMemory = MemorySurfaces{};
    ScriptedDriver& driver = ScriptedDriver::Get();
    driver.standardOverrides[RW_STD_CREATE_SURFACE] = create;
    driver.standardOverrides[RW_STD_DESTROY_SURFACE] = destroy;
    driver.standardOverrides[RW_STD_BITMAP_FROM_SURFACE] = toBitmap;
    driver.standardOverrides[RW_STD_SURFACE_FROM_BITMAP] = fromBitmap;
    driver.standardOverrides[RW_STD_SET_TEXTURE_SURFACE] = setTextureSurface;
    driver.standardOverrides[RW_STD_CHOOSE_SURFACE_FORMAT] = chooseFormat;
    driver.standardOverrides[RW_STD_LOCK] = lock;
    driver.standardOverrides[RW_STD_UNLOCK] = unlock;
    driver.standardOverrides[RW_STD_LOCK_PALETTE] = lockPalette;
    driver.standardOverrides[RW_STD_UNLOCK_PALETTE] = unlockPalette;
    driver.standardOverrides[RW_STD_MIP_COUNT] = mipCount;
    return gMemory;
}

MemorySurfaces& MemorySurfaces::Get() { return gMemory; }

// Null for a surface that create never saw or destroy has dropped; the request functions rely on
// this to refuse it.
MemorySurfaces::Storage* MemorySurfaces::Find(const RwSurface* surface) {
    auto it = surfaces.find(surface);
    return it == surfaces.end() ? nullptr : &it->second;
}

}  // namespace test
