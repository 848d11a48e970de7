// Filling one kept draw into a render target's pixels, for the recording device's
// read-backs. Filled: triangle lists, strips and fans of fixed-function draws,
// screen-space or transformed by world, view and projection and clipped to the depth
// range, culled by winding, cut to the viewport, pixel centres at half-pixel offsets;
// vertex colour (or the material's diffuse colour when lit, unshaded) combined with
// stage 0's nearest texel as its colour and alpha operations say, alpha-tested and
// blended. Not filled: points and lines. Depth, stencil and fog are not applied.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/memory_surface.h"

namespace d3d9 {

// Where a vertex keeps what the fill reads; kAbsent for what it lacks.
struct RasterLayout {
    static constexpr int32_t kAbsent = -1;
    int32_t position = kAbsent;
    bool screenSpace = false;  // a position with reciprocal w, already in pixels
    int32_t colour = kAbsent;
    int32_t uv = kAbsent;
};

// The states a pixel's colour depends on, as they stood at the draw.
struct RasterPixelRules {
    uint32_t colourOp, colourArg1, colourArg2;
    uint32_t alphaOp, alphaArg1, alphaArg2;
    uint32_t factor;
    uint32_t addressU, addressV;
    bool alphaTest;
    uint32_t alphaFunc, alphaRef;
    bool blend;
    uint32_t sourceBlend, destBlend;
    uint32_t cull;
    bool materialColour;  // lit, the diffuse colour from the material
    uint32_t material;    // that colour, 0xAARRGGBB
};

struct FillDraw {
    D3DPRIMITIVETYPE type;
    uint32_t primitives;
    RasterLayout layout;
    uint32_t stride;
    const uint8_t* vertices;
    uint32_t vertexCount;
    const uint8_t* indices;  // null for none
    uint32_t indexBytes;
    uint32_t indexCount;
    uint32_t indexBase;        // the index value naming the first vertex
    const MemSurface* texels;  // stage 0's level 0, null for none
    RasterPixelRules rules;
    std::array<float, 16> toClip;  // world x view x projection, row-major
    D3DVIEWPORT9 viewport;
};

// Texels of compressed levels decoded once for one pass of fills.
class TexelCache {
public:
    // The level's texels as 0xAARRGGBB, top row first; empty when it cannot be read.
    const std::vector<uint32_t>& Texels(const MemSurface& level);

private:
    std::vector<std::pair<const MemSurface*, std::vector<uint32_t>>> decoded_;
};

// The layout of a bound declaration or FVF; false when the fill cannot read its position.
bool Fill_LayoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements,
                                RasterLayout* layout);
bool Fill_LayoutFromFvf(uint32_t fvf, RasterLayout* layout);

void Fill_Draw(MemSurface& target, const FillDraw& draw, TexelCache& cache);
// Whether the draw writes every pixel of the target whatever was there, so nothing
// drawn before it can show: an opaque screen-space rectangle over the whole target.
bool Fill_Covers(const MemSurface& target, const FillDraw& draw);

}  // namespace d3d9
