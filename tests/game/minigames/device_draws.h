#pragma once

// What the recording device's log says was drawn under a raster: the line
// that binds the raster's texture, and the draws made while it was bound.

#include <string>

#include "engine/core/image/surface.h"
#include "engine/d3d9/surface_ext.h"
#include "platform/d3d9/memory_texture.h"
#include "platform/d3d9/recording/recording.h"

namespace minigames_test {

// "SetTexture 0 texN" for the raster's device texture.
inline std::string BindingOf(RwSurface* raster) {
    const RwDxSurfaceExt* ext = raster ? RwDxSurface_Ext(raster) : nullptr;
    const d3d9::ResourceTag* tag = ext ? d3d9::Texture_Tag(RwDxSurface_BaseTexture(ext)) : nullptr;
    return d3d9::LogLine("SetTexture").Num(0).Object(tag).Take();
}

// The draws logged since the log was cleared while the raster's texture
// was bound at stage 0.
inline int DrawsUnder(RwSurface* raster) {
    const std::string binding = BindingOf(raster);
    int draws = 0;
    bool bound = false;
    for (const std::string& line : d3d9::Recording().log.Lines()) {
        if (line.rfind("SetTexture 0 ", 0) == 0)
            bound = line == binding;
        else if (bound && line.rfind("Draw", 0) == 0)
            ++draws;
    }
    return draws;
}

}  // namespace minigames_test
