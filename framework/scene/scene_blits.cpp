#include "framework/scene/scene_blits.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_projection.h"
#include "framework/scene/screen_quad.h"

namespace {

constexpr int32_t kStrip = 4;
constexpr int32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6;
constexpr int32_t kClamp = 3, kWrap = 1, kCullNone = 1, kCullBack = 2, kAlwaysPass = 8,
                  kNearest = 1;
constexpr float kNearestDepth = 0.000001f;
constexpr uint32_t kFarthestDepth = 0xFFFFFFFF;

// The rectangle of the raster under the clump, clipped; false when empty.
bool ClumpRect(RpClump* clump, RwCamera* camera, const RwSurface* raster, RwRect* rect,
               float* nearest) {
    RwVec3 minimum, maximum;
    GetClumpScreenRect(clump, camera, &minimum, &maximum);
    if (minimum.z < 0.0f) return false;
    int32_t x = RwFloat_ToInt<int32_t>(minimum.x), y = RwFloat_ToInt<int32_t>(minimum.y);
    int32_t right = x + RwFloat_ToInt<int32_t>(maximum.x - minimum.x);
    int32_t bottom = y + RwFloat_ToInt<int32_t>(maximum.y - minimum.y);
    x = std::max(x, 0);
    y = std::max(y, 0);
    right = std::min(right, raster->width);
    bottom = std::min(bottom, raster->height);
    *rect = {x, y, right - x, bottom - y};
    *nearest = minimum.z;
    return rect->width >= 1 && rect->height >= 1;
}

void ClearRect(RwSurface* surface, const RwRect& rect, uint32_t pixel) {
    if (!surface || !RwSurface_PushContext(surface)) return;
    RwSurface_ClearRect(&rect, pixel);
    RwSurface_PopContext();
}

}  // namespace

void DrawClumpFaded(RpClump* clump, RwCamera* camera, RwSurface* workRaster, uint8_t alpha) {
    RwRect rect;
    float nearest = 0.0f;
    if (!clump || !camera || !workRaster || !ClumpRect(clump, camera, workRaster, &rect, &nearest))
        return;
    const RwColour32 clear = {0, 0, 0, 0};
    ClearRect(workRaster, rect, RwSurface_PackColour(&clear, uint32_t(workRaster->format) << 8));
    ClearRect(camera->depthBuffer, rect, kFarthestDepth);
    RpWorld* added = nullptr;
    if (!RpClump_GetWorld(clump)) {
        added = RwCamera_GetWorld(camera);
        if (added) RpWorld_AddClump(added, clump);
    }
    RwSurface* frameBuffer = camera->frameBuffer;
    camera->frameBuffer = workRaster;
    if (RwCamera_BeginUpdate(camera)) {
        RpClump_Render(clump);
        RwCamera_EndUpdate(camera);
    }
    camera->frameBuffer = frameBuffer;
    auto* layer = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
    if (layer && RwCamera_BeginUpdate(camera)) {
        const intptr_t states[8][2] = {
            {RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(workRaster)},
            {RW_STATE_SRC_BLEND, kBlendSrcAlpha},
            {RW_STATE_DEST_BLEND, kBlendInvSrcAlpha},
            {RW_STATE_VERTEX_ALPHA, 1},
            {RW_STATE_TEXTURE_FILTER, kNearest},
            {RW_STATE_DEPTH_WRITE, 0},
            {RW_STATE_DEPTH_TEST, 1},
            {RW_STATE_TEXTURE_ADDRESS, kClamp}};
        for (const auto& state : states) layer->SetState(static_cast<int32_t>(state[0]), state[1]);
        const float z =
            nearest < kNearestDepth ? 0.0f : camera->depthScale / nearest + camera->depthShift;
        const float w = float(workRaster->width), h = float(workRaster->height);
        if (RwDxIm2DVertex* vertices = layer->AllocVertices(kStrip, 4)) {
            ScreenQuad_Fill(vertices,
                            {float(rect.x), float(rect.y), float(rect.width), float(rect.height), z,
                             z != 0.0f ? 1.0f / z : 0.0f, ScreenQuad_White(alpha),
                             float(rect.x) / w + 0.01f / w, float(rect.y) / h + 0.01f / h,
                             float(rect.x + rect.width) / w + 0.01f / w,
                             float(rect.y + rect.height) / h + 0.01f / h});
        }
        RwCamera_EndUpdate(camera);
    }
    if (added) RpWorld_RemoveClump(added, clump);
}

RwSurface* BlitRasterQuad(RwSurface* source, RwSurface* target, RwCamera* camera, int32_t srcBlend,
                          int32_t dstBlend, int32_t filter, uint8_t alpha) {
    RwSurface* frameBuffer = camera->frameBuffer;
    RwSurface* depthBuffer = camera->depthBuffer;
    camera->frameBuffer = target;
    camera->depthBuffer = nullptr;
    LayerManager::SetHooksEnabled(false);
    if (RwCamera_BeginUpdate(camera)) {
        const bool blended = !(srcBlend == kBlendOne && dstBlend == kBlendZero);
        const intptr_t states[10][2] = {
            {RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(source)},
            {RW_STATE_SRC_BLEND, srcBlend},
            {RW_STATE_DEST_BLEND, dstBlend},
            {RW_STATE_VERTEX_ALPHA, blended ? 1 : 0},
            {RW_STATE_DEPTH_TEST, 0},
            {RW_STATE_DEPTH_WRITE, 0},
            {RW_STATE_ALPHA_FUNCTION, kAlwaysPass},
            {RW_STATE_TEXTURE_FILTER, filter},
            {RW_STATE_TEXTURE_ADDRESS, kClamp},
            {RW_STATE_CULL_MODE, kCullNone}};
        for (const auto& state : states) SendRenderState(static_cast<int32_t>(state[0]), state[1]);
        const float du = 0.5f / float(source->width), dv = 0.5f / float(source->height);
        RwDxIm2DVertex vertices[4];
        ScreenQuad_Fill(vertices, {0.0f, 0.0f, float(target->width), float(target->height), 0.0f,
                                   1.0f / camera->nearClip, ScreenQuad_White(alpha), du, dv,
                                   1.0f + du, 1.0f + dv});
        if (RwEngine->driver.im2dPrimitive) RwEngine->driver.im2dPrimitive(kStrip, vertices, 4);
        SendRenderState(RW_STATE_TEXTURE_ADDRESS, kWrap);
        SendRenderState(RW_STATE_CULL_MODE, kCullBack);
        RwCamera_EndUpdate(camera);
    }
    camera->frameBuffer = frameBuffer;
    camera->depthBuffer = depthBuffer;
    LayerManager::SetHooksEnabled(true);
    return depthBuffer;
}
