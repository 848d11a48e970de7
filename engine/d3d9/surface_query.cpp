// Small raster operations: textures' rasters, sub-rasters, mip counts and
// the extension's alpha and cube settings.

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"

using namespace d3d9;

namespace {

// Answers small questions about rasters and changes their fields in place, creating no device
// objects. The handlers that take two void pointers and a number are installed through the system
// handler's table, while the rest work on the extension directly. The mip count asks the device
// texture first and otherwise uses this halving loop, where 256 by 64 gives nine levels.
uint32_t levelsDownToOne(int32_t width, int32_t height) {
    uint32_t side = static_cast<uint32_t>(width > height ? width : height);
    uint32_t levels = 0;
    for (; side > 0; side >>= 1) ++levels;
    return levels;
}

}  // namespace

int RwDxSurface_SetTextureRaster(void* texture, void* raster, int32_t) {
    static_cast<RwTex*>(texture)->surface = static_cast<RwSurface*>(raster);
    return 1;
}

int RwDxSurface_SubRaster(void* subRaster, void* parentRaster, int32_t) {
    auto* sub = static_cast<RwSurface*>(subRaster);
    const auto* parent = static_cast<const RwSurface*>(parentRaster);
    sub->stride = parent->stride;
    sub->depth = parent->depth;
    sub->type = parent->type;
    sub->format = parent->format;
    sub->pixels = nullptr;
    return 1;
}

int RwDxSurface_MipCount(void* count, void* raster, int32_t) {
    // Levels are counted on the parent, so a sub-raster reports those of the raster it lies in.
    // The parent pointer must be set.
    RwSurface* top = static_cast<RwSurface*>(raster)->parent;
    int32_t& out = *static_cast<int32_t*>(count);
    if (top->type != RW_SURFACE_NORMAL && top->type != RW_SURFACE_TEXTURE &&
        top->type != RW_SURFACE_CAMERA_TEXTURE) {
        out = 1;
        return 1;
    }
    if (IDirect3DBaseTexture9* texture = RwDxSurface_BaseTexture(RwDxSurface_Ext(top)))
        out = static_cast<int32_t>(texture->GetLevelCount());
    else
        out = static_cast<int32_t>(levelsDownToOne(top->width, top->height));
    return 1;
}

int RwDxSurface_TextureHasAlpha(const RwTex* texture) {
    return texture->surface ? RwDxSurface_Ext(texture->surface)->alpha : 0;
}

int RwDxSurface_IsCube(const RwSurface* raster) { return RwDxSurface_Ext(raster)->cube & 0xF; }

void RwDxSurface_SetCubeFace(RwSurface* raster, uint32_t face) {
    RwDxSurfaceExt* ext = RwDxSurface_Ext(raster);
    // The low four bits hold the cube setting and the high four the face: setting 1 with face 3
    // becomes 0x31.
    ext->cube = static_cast<uint8_t>((ext->cube & 0xF) | (face & 0xF) << 4);
}
