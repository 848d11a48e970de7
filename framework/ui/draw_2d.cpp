/*
 * Turns rectangles, discs and bars given in window pixels into screen-space vertices for the 2D
 * layer. A drawing call fetches the layer, sets the render states it depends on, then reserves
 * vertices and fills them in place, taking depth and rhw from the engine's shared state. Without a
 * layer most calls draw nothing and still answer true; the blended quad instead goes straight to
 * the driver. Gauges and statistic bars are stacked from two-colour and gradient rectangles, so
 * the order of those calls decides what stays visible.
 */
#include "framework/ui/draw_2d.h"

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/im3d.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "framework/app/layer_2d.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"

#include <cmath>

namespace {

constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
constexpr uint8_t kGaugeEmpty[4] = {183, 218, 255, 255};
constexpr uint8_t kGaugeSeparator[4] = {120, 141, 205, 255};
constexpr uint8_t kBarGround[4] = {145, 0, 0, 255};
constexpr uint8_t kCellTop[4] = {150, 150, 200, 255};
constexpr uint8_t kCellBottom[4] = {220, 220, 255, 255};
constexpr uint8_t kRedTop[4] = {145, 0, 0, 255};
constexpr uint8_t kRedBottom[4] = {255, 0, 0, 255};
constexpr uint8_t kYellowTop[4] = {145, 150, 0, 255};
constexpr uint8_t kYellowBottom[4] = {255, 255, 0, 255};
constexpr int32_t kBarWidth = 81;
constexpr int32_t kBarHeight = 15;

// Packs the bytes as 0xAARRGGBB: kGaugeEmpty {183, 218, 255, 255} becomes 0xFFB7DAFF. Four bytes
// are read, so a caller's colour must include its alpha.
uint32_t Argb(const uint8_t* rgba) {
    if (!rgba) rgba = kWhite;
    return uint32_t(rgba[3]) << 24 | uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
}

uint32_t WhiteWithAlpha(uint8_t alpha) { return uint32_t(alpha) << 24 | 0xFFFFFFu; }

float NearDepth() { return RwEngine->driver.depthNear; }

// The reciprocal of the near clip distance, so 0.5 gives 2. With no camera at all, or a near clip
// of zero, it falls back to 1 and avoids the division by zero.
float RhwOf(const RwCamera* camera) {
    if (!camera) camera = RwEngine->currentCamera;
    return camera && camera->nearClip != 0.0f ? 1.0f / camera->nearClip : 1.0f;
}

// The strip's four corners top-left, bottom-left, top-right, bottom-right.
void FillQuad(RwDxIm2DVertex* v, float x, float y, float w, float h, float rhw, uint32_t colour,
              float uLeft, float vTop, float uRight, float vBottom) {
    const float z = NearDepth();
    // The strip's triangles are 0-1-2 and 1-2-3. Vertices 0 and 1 form the left edge, 2 and 3 the
    // right; callers that recolour or move corners afterwards depend on these indices.
    v[0] = {x, y, z, rhw, colour, uLeft, vTop};
    v[1] = {x, y + h, z, rhw, colour, uLeft, vBottom};
    v[2] = {x + w, y, z, rhw, colour, uRight, vTop};
    v[3] = {x + w, y + h, z, rhw, colour, uRight, vBottom};
}

// With the depth test off, a later panel covers an earlier one, which the gauge and the statistic
// bars need for their stacked pieces.
void SetPlainGradientStates(ImmediateLayer2D* layer) {
    layer->SetState(RW_STATE_TEXTURE_RASTER, 0);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 0);
}

// Untextured, alpha-blended over the scene, depth-tested but not written.
void SetFlatColourStates(ImmediateLayer2D* layer) {
    layer->SetState(RW_STATE_TEXTURE_RASTER, 0);
    layer->SetState(RW_STATE_CULL_MODE, RW_CULL_NONE);
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 1);
}

// Four corners in strip order, each with its own colour.
bool DrawShadedQuad(const RwRect& r, uint32_t topLeft, uint32_t bottomLeft, uint32_t topRight,
                    uint32_t bottomRight) {
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return true;
    SetPlainGradientStates(layer);
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    // The colour 0 is a placeholder that the four assignments below replace. Texture coordinates
    // can all be 0 because no raster is bound.
    FillQuad(v, static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
             static_cast<float>(r.height), RhwOf(nullptr), 0, 0.0f, 0.0f, 0.0f, 0.0f);
    v[0].colour = topLeft;
    v[1].colour = bottomLeft;
    v[2].colour = topRight;
    v[3].colour = bottomRight;
    return true;
}

void DrawSolid(const RwRect& rect, const uint8_t* colour) {
    DrawRectTwoColour(rect, colour, colour);
}

// The cells of both statistic bars, each over its two-colour ground.
void DrawBarCells(int32_t x, int32_t y, int32_t max, int32_t red, int32_t yellow) {
    // The division drops any remainder, so max 100 and max 105 both give ten cells, and a max
    // below 10 gives none. Max must stay below 110 for the cells to fit the 81-pixel ground.
    const int32_t cells = max / 10;
    for (int32_t k = 0; k < cells; ++k) {
        // Cells start every 8 pixels. The last is 7 wide, so ten of them cover offsets 1 to 79 and
        // leave a one-pixel border on both sides of the ground.
        const RwRect cell{x + 1 + 8 * k, y + 1, k == cells - 1 ? 7 : 8, 13};
        DrawRectTwoColour(cell, kCellTop, kCellBottom);
        // One pixel narrower than the cell spacing, so a column of the cell's own colour remains
        // as a divider between neighbouring filled cells.
        const RwRect bar{cell.x, cell.y, 7, 13};
        // Both limits count from the left end, and red wins. With red 3 and yellow 5, cells 0 to 2
        // are red, 3 and 4 yellow, and the rest keep the empty shading.
        if (k < red)
            DrawRectTwoColour(bar, kRedTop, kRedBottom);
        else if (k < yellow)
            DrawRectTwoColour(bar, kYellowTop, kYellowBottom);
    }
}

}  // namespace

bool DrawTexturedRect(float x, float y, float w, float h, RwTex* texture, uint8_t alpha,
                      RwCamera* camera, float uLeft, float vTop, float uRight, float vBottom,
                      const uint8_t* rgb) {
    return DrawTexturedRectFaded(x, y, w, h, texture, alpha, alpha, camera, uLeft, vTop, uRight,
                                 vBottom, rgb);
}

bool DrawTexturedRectFaded(float x, float y, float w, float h, RwTex* texture, uint8_t leftAlpha,
                           uint8_t rightAlpha, RwCamera* camera, float uLeft, float vTop,
                           float uRight, float vBottom, const uint8_t* rgb) {
    // Only a missing texture answers false; a missing layer also draws nothing but answers true.
    if (!texture) return false;
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return true;
    const uint32_t colour =
        rgb ? uint32_t(leftAlpha) << 24 | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]
            : WhiteWithAlpha(leftAlpha);
    const int32_t filter = static_cast<int32_t>(texture->filterAddressing & RW_TEX_FILTER_MASK);
    // Tested on the caller's coordinates, before the half-texel shift below. Otherwise a plain 0
    // to 1 picture would count as wrapping just because the shift moves its right and bottom edges
    // past 1.
    const bool wraps = uLeft < 0.0f || vTop < 0.0f || uRight > 1.0f || vBottom > 1.0f;
    layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(texture->surface));
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_TEXTURE_FILTER, filter);
    layer->SetState(RW_STATE_DEPTH_WRITE, 0);
    layer->SetState(RW_STATE_DEPTH_TEST, 0);
    layer->SetState(RW_STATE_TEXTURE_ADDRESS, wraps ? 1 : 3);
    if (filter == 1 && texture->surface) {
        // Nearest texels are centred on the pixels.
        const float du = 0.5f / static_cast<float>(texture->surface->width);
        const float dv = 0.5f / static_cast<float>(texture->surface->height);
        uLeft += du;
        uRight += du;
        vTop += dv;
        vBottom += dv;
    }
    RwDxIm2DVertex* quad = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    FillQuad(quad, x, y, w, h, RhwOf(camera), colour, uLeft, vTop, uRight, vBottom);
    // Only the right-hand vertices change, and only in their alpha byte; interpolation across the
    // quad makes the fade. White running from 255 to 0 ends in 0x00FFFFFF on the right.
    if (rightAlpha != leftAlpha)
        quad[2].colour = quad[3].colour = (colour & 0x00FFFFFFu) | uint32_t(rightAlpha) << 24;
    return true;
}

bool DrawBlendedQuad(float x, float y, float w, float h, RwSurface* surface, uint8_t alpha,
                     int32_t filter, float uLeft, float vTop, float uRight, float vBottom,
                     int32_t sourceBlend, int32_t destinationBlend) {
    // Built on the stack first because both paths below need the same four vertices: one copies
    // them into the layer, the other hands the array to the driver.
    RwDxIm2DVertex quad[4];
    FillQuad(quad, x, y, w, h, RhwOf(nullptr), WhiteWithAlpha(alpha), uLeft, vTop, uRight, vBottom);
    ImmediateLayer2D* layer = GetLayer2D();
    // Queueing needs both a layer and the layer manager's camera; if either is missing, the quad
    // is drawn immediately.
    if (layer && LayerManager::GetCamera()) {
        layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(surface));
        layer->SetState(RW_STATE_SRC_BLEND, sourceBlend);
        layer->SetState(RW_STATE_DEST_BLEND, destinationBlend);
        layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
        layer->SetState(RW_STATE_TEXTURE_FILTER, filter);
        RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
        for (int i = 0; i < 4; ++i) v[i] = quad[i];
        return true;
    }
    RwDriver& driver = RwEngine->driver;
    // The driver takes the surface pointer itself, while the layer takes the value RasterState
    // makes of it. Integer states travel cast to pointers. These states are not put back after the
    // draw.
    driver.setRenderState(RW_STATE_TEXTURE_RASTER, surface);
    driver.setRenderState(RW_STATE_SRC_BLEND, reinterpret_cast<void*>(intptr_t{sourceBlend}));
    driver.setRenderState(RW_STATE_DEST_BLEND, reinterpret_cast<void*>(intptr_t{destinationBlend}));
    driver.setRenderState(RW_STATE_VERTEX_ALPHA, reinterpret_cast<void*>(intptr_t{1}));
    driver.setRenderState(RW_STATE_TEXTURE_FILTER, reinterpret_cast<void*>(intptr_t{filter}));
    driver.im2dPrimitive(RW_PRIM_TRIANGLE_STRIP, quad, 4);
    return true;
}

bool DrawTexturedQuadPoints(const float (*points)[3], RwSurface* surface, uint8_t alpha,
                            RwCamera* camera, float uLeft, float vTop, float uRight,
                            float vBottom) {
    if (!surface) return false;
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return true;
    layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(surface));
    layer->SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
    layer->SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
    layer->SetState(RW_STATE_VERTEX_ALPHA, 1);
    layer->SetState(RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST);
    // The filter is fixed to nearest here, so the half-texel shift applies unconditionally. It
    // divides by the surface's size, which must not be zero.
    const float du = 0.5f / static_cast<float>(surface->width);
    const float dv = 0.5f / static_cast<float>(surface->height);
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    // The zero-sized quad supplies depth, rhw, colour and texture coordinates only; the loop then
    // sets the real positions. The third float of each point is not read.
    FillQuad(v, 0.0f, 0.0f, 0.0f, 0.0f, RhwOf(camera), WhiteWithAlpha(alpha), uLeft + du, vTop + dv,
             uRight + du, vBottom + dv);
    for (int i = 0; i < 4; ++i) {
        v[i].x = points[i][0];
        v[i].y = points[i][1];
    }
    return true;
}

bool DrawColourRect(RwCamera* camera, float x, float y, float w, float h, const uint8_t* rgba) {
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return true;
    SetFlatColourStates(layer);
    const uint32_t colour = Argb(rgba);
    const float z = NearDepth();
    const float rhw = RhwOf(camera);
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    // This strip starts at the bottom-right corner, unlike FillQuad's. That is harmless because
    // culling is off and the quad has one colour and no texture.
    v[0] = {x + w, y + h, z, rhw, colour, 0.0f, 0.0f};
    v[1] = {x + w, y, z, rhw, colour, 0.0f, 0.0f};
    v[2] = {x, y + h, z, rhw, colour, 0.0f, 0.0f};
    v[3] = {x, y, z, rhw, colour, 0.0f, 0.0f};
    return true;
}

bool DrawColourDisc(RwCamera* camera, float cx, float cy, float radius, int32_t segments,
                    const uint8_t* rgba) {
    ImmediateLayer2D* layer = GetLayer2D();
    // Fewer than three segments cannot enclose an area, so nothing is drawn; this also keeps zero
    // out of the division for the step.
    if (!layer || segments < 3) return true;
    SetFlatColourStates(layer);
    const uint32_t colour = Argb(rgba);
    const float z = NearDepth();
    const float rhw = RhwOf(camera);
    // Each slice is a separate triangle with its own copy of the centre, so 16 segments take 48
    // vertices.
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_LIST, 3 * segments);
    if (!v) return false;
    const float step = kTwoPi / static_cast<float>(segments);
    for (int32_t i = 0; i < segments; ++i, v += 3) {
        // Taken from the index rather than summed up, so rounding errors do not build up round the
        // circle. With 4 segments, the first slice runs from (cx + radius, cy) to (cx, cy +
        // radius).
        const float a0 = step * static_cast<float>(i);
        const float a1 = a0 + step;
        v[0] = {cx, cy, z, rhw, colour, 0.0f, 0.0f};
        v[1] = {cx + radius * std::cos(a0), cy + radius * std::sin(a0), z, rhw, colour, 0.0f, 0.0f};
        v[2] = {cx + radius * std::cos(a1), cy + radius * std::sin(a1), z, rhw, colour, 0.0f, 0.0f};
    }
    return true;
}

bool DrawGradientRect(const RwRect& rect, const uint8_t* a, const uint8_t* b, int32_t filled,
                      int32_t empty) {
    // The left corners take a and the right corners b. The gauge below calls back into this case
    // for its filled part.
    if (filled == -1) return DrawShadedQuad(rect, Argb(a), Argb(a), Argb(b), Argb(b));
    const int32_t segments = filled + empty;
    if (segments <= 0) return true;
    // Multiplying in 64 bits prevents overflow. Width 103 with 3 filled and 2 empty gives 309 / 5
    // = 61 pixels; the empty part takes the other 42, so the two always add up to the full width.
    const int32_t filledWidth =
        static_cast<int32_t>(static_cast<int64_t>(rect.width) * filled / segments);
    // The gradient spans just the filled part, so colour b is reached at the end of the fill,
    // however short it is.
    DrawGradientRect({rect.x, rect.y, filledWidth, rect.height}, a, b, -1, 0);
    DrawSolid({rect.x + filledWidth, rect.y, rect.width - filledWidth, rect.height}, kGaugeEmpty);
    // Rounded down: width 103 in 5 segments gives separators at 0, 20, 40, 60 and 80, and the
    // spare pixels widen the last segment. They are drawn last to lie over both parts.
    const int32_t step = rect.width / segments;
    for (int32_t k = 0; k < segments; ++k)
        DrawSolid({rect.x + k * step, rect.y, 2, rect.height}, kGaugeSeparator);
    return true;
}

bool DrawRectTwoColour(const RwRect& rect, const uint8_t* top, const uint8_t* bottom) {
    // Left and right corners match, so the colour changes only downwards; passing the same colour
    // twice gives a solid panel.
    return DrawShadedQuad(rect, Argb(top), Argb(bottom), Argb(top), Argb(bottom));
}

bool DrawTriColourBar(const RwRect& rect) {
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return true;
    SetPlainGradientStates(layer);
    const float x = static_cast<float>(rect.x), y = static_cast<float>(rect.y);
    const float w = static_cast<float>(rect.width), h = static_cast<float>(rect.height);
    const float z = NearDepth();
    const float rhw = RhwOf(nullptr);
    // Two quads share the middle column, giving four triangles. The middle colour therefore lies
    // exactly at half the width, at 40.5 for a width of 81.
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 6);
    v[0] = {x, y, z, rhw, 0xFFA00000u, 0.0f, 0.0f};
    v[1] = {x, y + h, z, rhw, 0xFFC80000u, 0.0f, 0.0f};
    v[2] = {x + w / 2, y, z, rhw, 0xFFC83200u, 0.0f, 0.0f};
    v[3] = {x + w / 2, y + h, z, rhw, 0xFFFF6400u, 0.0f, 0.0f};
    v[4] = {x + w, y, z, rhw, 0xFF00A000u, 0.0f, 0.0f};
    v[5] = {x + w, y + h, z, rhw, 0xFF00C800u, 0.0f, 0.0f};
    return true;
}

bool DrawStatBar(float x, float y, int32_t base, int32_t bonus, int32_t max) {
    const int32_t left = RwFloat_ToInt<int32_t>(x), top = RwFloat_ToInt<int32_t>(y);
    DrawSolid({left, top, kBarWidth, kBarHeight}, kBarGround);
    // The sum is divided as a whole: base 25 and bonus 5 give 2 red cells and a yellow limit of 3,
    // so one yellow cell. A negative bonus adds no yellow and leaves the red cells as they are.
    DrawBarCells(left, top, max, base / 10, (base + bonus) / 10);
    return true;
}

bool DrawZonedStatBar(float x, float y, int32_t value, int32_t max) {
    const int32_t left = RwFloat_ToInt<int32_t>(x), top = RwFloat_ToInt<int32_t>(y);
    DrawSolid({left, top, kBarWidth, kBarHeight}, kBarGround);
    // The zones are 31, 23 and 23 wide with one-pixel gaps, filling the 79 columns inside the
    // border.
    DrawSolid({left + 1, top + 1, 31, 13}, kGaugeSeparator);
    DrawSolid({left + 33, top + 1, 23, 13}, kGaugeSeparator);
    DrawSolid({left + 57, top + 1, 23, 13}, kGaugeSeparator);
    // Equal limits mean no yellow cells. Cells cover the zones from the left: max 50 hides offsets
    // 1 to 39, leaving the rest of the second zone and the third in view.
    DrawBarCells(left, top, max, value / 10, value / 10);
    return true;
}

RwDxIm2DVertex NearScreenVertex(float x, float y, uint32_t colour, float u, float v) {
    return {x, y, NearDepth(), RhwOf(nullptr), colour, u, v};
}
