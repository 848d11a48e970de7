#pragma once
// RwSurface: a pixel surface owned by the device driver (texture, frame
// buffer, depth buffer, or a window onto part of another surface). The core
// keeps the record and a stack of drawing contexts; everything that touches
// pixels or device objects goes to the driver's standard functions.

#include <cstdint>

#include "engine/core/extension.h"
#include "engine/core/image/raster_format.h"
#include "engine/core/surface_record.h"

struct RwColour32;

// Surface types.
enum : uint8_t {
    RW_SURFACE_NORMAL = 0,
    RW_SURFACE_DEPTH = 1,
    RW_SURFACE_CAMERA = 2,
    RW_SURFACE_TEXTURE = 4,
    RW_SURFACE_CAMERA_TEXTURE = 5,
};

// Flags byte.
enum : uint8_t { RW_SURFACE_DONT_ALLOCATE = 0x80 };

// Private flags.
enum : uint8_t {
    RW_SURFACE_GAMMA_CORRECTED = 0x01,
    RW_SURFACE_LOCKED_READ = 0x02,
    RW_SURFACE_LOCKED_WRITE = 0x04,
    RW_SURFACE_PALETTE_LOCKED = 0x08,
    RW_SURFACE_PALETTE_LOCKED_WRITE = 0x10,
};

// Format byte: the format word's bits 8-15.
enum : uint8_t {
    RW_SURFACE_FORMAT_AUTO_MIPMAP = RwRasterFormat_Byte(RW_FORMAT_AUTO_MIPMAP),
    RW_SURFACE_FORMAT_PAL8 = RwRasterFormat_Byte(RW_FORMAT_PAL8),
    RW_SURFACE_FORMAT_PAL4 = RwRasterFormat_Byte(RW_FORMAT_PAL4),
    RW_SURFACE_FORMAT_MIPMAP = RwRasterFormat_Byte(RW_FORMAT_MIPMAP),
};

// Creation flags: bits 0-2 type, bits 3-7 flags byte, bits 8-15 format word.
enum : uint32_t {
    RW_SURFACE_CREATE_TEXTURE = 0x4,
    RW_SURFACE_CREATE_MIPMAP = RW_FORMAT_MIPMAP,
    RW_SURFACE_CREATE_AUTO_MIPMAP = RW_FORMAT_AUTO_MIPMAP,
};

// Lock modes; other bits go to the driver as they are.
enum : int32_t {
    RW_SURFACE_LOCK_WRITE = 0x1,
    RW_SURFACE_LOCK_READ = 0x2,
};

struct RwRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Entries of the drawing-context stack: the null surface and 9 pushed ones.
inline constexpr int32_t RW_SURFACE_CONTEXT_STACK = 10;

RwSurface* RwSurface_Create(int32_t width, int32_t height, int32_t depth, uint32_t flags);
int RwSurface_Destroy(RwSurface* surface);

uint8_t* RwSurface_Lock(RwSurface* surface, int32_t level, int32_t mode);
RwSurface* RwSurface_Unlock(RwSurface* surface);
uint8_t* RwSurface_LockPalette(RwSurface* surface, int32_t mode);
RwSurface* RwSurface_UnlockPalette(RwSurface* surface);
// 1 without the mipmap format bit, else the driver's count; -1 when it fails.
int32_t RwSurface_GetLevelCount(RwSurface* surface);

// Makes a "do not allocate" surface a window onto the rectangle of the parent.
RwSurface* RwSurface_MakeSubSurface(RwSurface* surface, RwSurface* parent, const RwRect* rect);

// A push beyond the stack, or a pop with nothing pushed, is refused.
RwSurface* RwSurface_PushContext(RwSurface* surface);
RwSurface* RwSurface_PopContext();
RwSurface* RwSurface_GetContext();
int RwSurface_Clear(uint32_t pixelValue);
int RwSurface_ClearRect(const RwRect* rect, uint32_t pixelValue);

RwSurface* RwSurface_Show(RwSurface* surface, void* window, uint32_t flags);

uint32_t RwSurface_PackColour(const RwColour32* colour, uint32_t format);
RwColour32* RwSurface_UnpackPixel(RwColour32* colour, uint32_t pixelValue, uint32_t format);

int32_t RwSurface_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                    RwExtCtorFn destruct, RwExtCopyFn copy);

// The surface module (owner id 0x407): the surface pool and the context stack.
bool RwSurface_AttachModule();
void* RwSurface_OpenModule(void* instance, int32_t offset, int32_t size);
void* RwSurface_CloseModule(void* instance, int32_t offset, int32_t size);
