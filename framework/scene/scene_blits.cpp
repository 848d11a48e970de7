/*
 * Draws clumps and rasters through off-screen pictures. The two clump draws find the clump's
 * screen rectangle, render it there by lending the work raster to the camera as its frame buffer,
 * then queue textured quads on the 2D layer at the clump's nearest depth. The raster blit goes
 * round the layers and sends its quad to the device at once. The camera's buffers and the clump's
 * place in a world are borrowed, so they are put back before each draw returns.
 */
#include "framework/scene/scene_blits.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "engine/d3d9/render_states.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_projection.h"
#include "framework/scene/screen_quad.h"

namespace {

constexpr int32_t kStrip = 4;
constexpr int32_t kCullBack = 2;
constexpr int32_t kMaskAlphaRef = 128;
constexpr float kPictureInset = 0.01f;
constexpr float kNearestDepth = 0.000001f;
constexpr uint32_t kFarthestDepth = 0xFFFFFFFF;

// The rectangle of the raster under the clump, clipped; false when empty.
bool ClumpRect(RpClump* clump, RwCamera* camera, const RwSurface* raster, RwRect* rect,
               float* nearest) {
    RwVec3 minimum, maximum;
    GetClumpScreenRect(clump, camera, &minimum, &maximum);
    if (minimum.z < 0.0f) return false;
    int32_t x = RwFloat_ToInt<int32_t>(minimum.x), y = RwFloat_ToInt<int32_t>(minimum.y);
    // The far edges are worked out before x and y are clamped. A clump from -10 to 30 gives right
    // = 30, then x = 0 and a width of 30, not 40.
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
    // A null surface is passed over, so callers need not check for a camera without a depth
    // buffer.
    if (!surface || !RwSurface_PushContext(surface)) return;
    RwSurface_ClearRect(&rect, pixel);
    RwSurface_PopContext();
}

// The device depth of a screen quad at that camera distance.
float QuadDepth(const RwCamera* camera, float nearest) {
    return nearest < kNearestDepth ? 0.0f : camera->depthScale / nearest + camera->depthShift;
}

// The clump in the camera's world while it is drawn: answers the world it
// was added to, for RemoveFromWorld.
RpWorld* PutInWorld(RpClump* clump, RwCamera* camera) {
    // Null also tells RemoveFromWorld to leave a clump that already had a world where it is.
    if (RpClump_GetWorld(clump)) return nullptr;
    RpWorld* world = RwCamera_GetWorld(camera);
    if (world) RpWorld_AddClump(world, clump);
    return world;
}

void RemoveFromWorld(RpClump* clump, RpWorld* added) {
    if (added) RpWorld_RemoveClump(added, clump);
}

// Drawn now, not routed to a layer, inside a layer frame too.
RpDrawable* DrawNow(RpDrawable* atomic, void*) {
    if (!(atomic->object.flags & RP_DRAWABLE_RENDER)) return atomic;
    if (atomic->object.xform) RwXform_GetWorldMatrix(atomic->object.xform);
    if (FwAtomicData_Of(atomic)->savedRender) {
        DrawSaved(atomic);
    } else {
        atomic->render(atomic);
    }
    return atomic;
}

void ClearToTransparent(RwSurface* raster, const RwRect& rect) {
    const RwColour32 clear = {0, 0, 0, 0};
    // The colour is packed in the raster's own format, whose value is shifted up 8 bits for the
    // packer.
    ClearRect(raster, rect, RwSurface_PackColour(&clear, uint32_t(raster->format) << 8));
}

// The clump alone into the work raster over the rectangle (cleared first),
// straight to the device even inside a layer frame. That frame's layers have
// drawn nothing yet, so the depth the clump leaves is cleared away again.
void RenderClumpAlone(RpClump* clump, RwCamera* camera, RwSurface* workRaster, const RwRect& rect) {
    ClearToTransparent(workRaster, rect);
    // Depth already in the rectangle would hide parts of the clump, so it is cleared first.
    ClearRect(camera->depthBuffer, rect, kFarthestDepth);
    RpWorld* added = PutInWorld(clump, camera);
    RwSurface* frameBuffer = camera->frameBuffer;
    camera->frameBuffer = workRaster;
    // The hooks are off for this update, so the clump's drawing reaches the device at once and its
    // depth can be cleared below.
    LayerManager::SetHooksEnabled(false);
    if (RwCamera_BeginUpdate(camera)) {
        RpClump_ForAllDrawables(clump, DrawNow, nullptr);
        RwCamera_EndUpdate(camera);
    }
    LayerManager::SetHooksEnabled(true);
    camera->frameBuffer = frameBuffer;
    RemoveFromWorld(clump, added);
    ClearRect(camera->depthBuffer, rect, kFarthestDepth);
}

// Depth alone where a mask texel's alpha is above the reference: the colour
// stays.
void QueueMaskDepth(ImmediateLayer2D* layer, const ScreenQuad& quad, RwSurface* mask) {
    // The blend gives source * 0 + target * 1, so the colour stays while depth is written. The
    // alpha test lets 129 pass and stops 128, and a stopped texel writes no depth.
    const RwRenderStateValue states[] = {
        {RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(mask)},
        {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_GREATER},
        {RW_STATE_ALPHA_REF, kMaskAlphaRef},
        {RW_STATE_VERTEX_ALPHA, 1},
        {RW_STATE_SRC_BLEND, RW_BLEND_ZERO},
        {RW_STATE_DEST_BLEND, RW_BLEND_ONE},
        {RW_STATE_DEPTH_TEST, 1},
        {RW_STATE_DEPTH_WRITE, 1}};
    for (const auto& [state, value] : states) layer->SetState(state, value);
    if (RwDxIm2DVertex* vertices = layer->AllocVertices(kStrip, 4)) ScreenQuad_Fill(vertices, quad);
}

// The picture at the same depth fails a less-than test where the mask laid
// its depth; the device's comparison is put back after.
void QueueUnmaskedPicture(ImmediateLayer2D* layer, const ScreenQuad& quad, RwSurface* picture) {
    const RwRenderStateValue states[] = {
        {RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(picture)},
        {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
        {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
        {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
        {RW_STATE_DEPTH_WRITE, 0}};
    for (const auto& [state, value] : states) layer->SetState(state, value);
    // A mask texel of alpha 200 has laid depth z, and z < z fails, so the picture is hidden there.
    // At alpha 100 nothing was laid, and the picture shows if it is nearer than the depth already
    // present.
    layer->SetDeviceState(d3d9::D3DRS_ZFUNC, d3d9::D3DCMP_LESS);
    if (RwDxIm2DVertex* vertices = layer->AllocVertices(kStrip, 4)) ScreenQuad_Fill(vertices, quad);
    layer->SetDeviceState(d3d9::D3DRS_ZFUNC, d3d9::D3DCMP_LESSEQUAL);
}

}  // namespace

// The clump is first drawn into the work raster, and that flat picture is blended once with the
// given alpha, so overlapping parts of the clump do not show through each other as it fades.
void DrawClumpFaded(RpClump* clump, RwCamera* camera, RwSurface* workRaster, uint8_t alpha) {
    RwRect rect;
    float nearest = 0.0f;
    if (!clump || !camera || !workRaster || !ClumpRect(clump, camera, workRaster, &rect, &nearest))
        return;
    ClearToTransparent(workRaster, rect);
    ClearRect(camera->depthBuffer, rect, kFarthestDepth);
    RpWorld* added = PutInWorld(clump, camera);
    RwSurface* frameBuffer = camera->frameBuffer;
    camera->frameBuffer = workRaster;
    if (RwCamera_BeginUpdate(camera)) {
        RpClump_Render(clump);
        RwCamera_EndUpdate(camera);
    }
    camera->frameBuffer = frameBuffer;
    auto* layer = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
    // This second update runs on the camera's own frame buffer, which has to be back in place
    // first.
    if (layer && RwCamera_BeginUpdate(camera)) {
        // Depth is tested but not written, so nearer things can hide the quad while it hides
        // nothing drawn later by depth.
        const RwRenderStateValue states[] = {
            {RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(workRaster)},
            {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
            {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
            {RW_STATE_VERTEX_ALPHA, 1},
            {RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST},
            {RW_STATE_DEPTH_WRITE, 0},
            {RW_STATE_DEPTH_TEST, 1},
            {RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP}};
        for (const auto& [state, value] : states) layer->SetState(state, value);
        const float z = QuadDepth(camera, nearest);
        const float w = float(workRaster->width), h = float(workRaster->height);
        if (RwDxIm2DVertex* vertices = layer->AllocVertices(kStrip, 4)) {
            // The four texture edges move by the same hundredth of a texel: with x = 64, width 64
            // and a raster 256 wide, u runs from 64.01 / 256 to 128.01 / 256.
            ScreenQuad_Fill(vertices,
                            {float(rect.x), float(rect.y), float(rect.width), float(rect.height), z,
                             z != 0.0f ? 1.0f / z : 0.0f, ScreenQuad_White(alpha),
                             float(rect.x) / w + 0.01f / w, float(rect.y) / h + 0.01f / h,
                             float(rect.x + rect.width) / w + 0.01f / w,
                             float(rect.y + rect.height) / h + 0.01f / h});
        }
        RwCamera_EndUpdate(camera);
    }
    RemoveFromWorld(clump, added);
}

void DrawClumpDissolved(RpClump* clump, RwCamera* camera, RwSurface* workRaster, RwSurface* mask) {
    RwRect rect;
    float nearest = 0.0f;
    auto* layer = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
    if (!clump || !camera || !workRaster || !mask || !layer ||
        !ClumpRect(clump, camera, workRaster, &rect, &nearest))
        return;
    // The quads below are queued and take the picture from workRaster later, so its rectangle must
    // stay untouched until the layer is drawn.
    RenderClumpAlone(clump, camera, workRaster, rect);
    const float z = QuadDepth(camera, nearest);
    const float left = float(rect.x), top = float(rect.y);
    const float right = float(rect.x + rect.width), bottom = float(rect.y + rect.height);
    const float rhw = z != 0.0f ? 1.0f / z : 0.0f;
    // The mask's 0 to 1 range covers the rectangle, so a mask of any size is stretched over the
    // clump.
    ScreenQuad quad{left, top, right - left, bottom - top, z, rhw, ScreenQuad_White(255), 0, 0,
                    1,    1};
    QueueMaskDepth(layer, quad, mask);
    const float w = float(workRaster->width), h = float(workRaster->height);
    // The same quad, now with the texture edges drawn inwards: left 64 and right 128 in a raster
    // 256 wide give 64.01 / 256 and 127.99 / 256. Position and depth must stay equal to the mask's
    // quad for the less-than test to work.
    quad.uMin = (left + kPictureInset) / w;
    quad.vMin = (top + kPictureInset) / h;
    quad.uMax = (right - kPictureInset) / w;
    quad.vMax = (bottom - kPictureInset) / h;
    QueueUnmaskedPicture(layer, quad, workRaster);
}

RwSurface* BlitRasterQuad(RwSurface* source, RwSurface* target, RwCamera* camera, int32_t srcBlend,
                          int32_t dstBlend, int32_t filter, uint8_t alpha) {
    RwSurface* frameBuffer = camera->frameBuffer;
    RwSurface* depthBuffer = camera->depthBuffer;
    camera->frameBuffer = target;
    camera->depthBuffer = nullptr;
    LayerManager::SetHooksEnabled(false);
    if (RwCamera_BeginUpdate(camera)) {
        // One and zero make a plain copy, in which alpha has no say, so vertex alpha is left off.
        const bool blended = !(srcBlend == RW_BLEND_ONE && dstBlend == RW_BLEND_ZERO);
        const RwRenderStateValue states[] = {
            {RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(source)},
            {RW_STATE_SRC_BLEND, srcBlend},
            {RW_STATE_DEST_BLEND, dstBlend},
            {RW_STATE_VERTEX_ALPHA, blended ? 1 : 0},
            {RW_STATE_DEPTH_TEST, 0},
            {RW_STATE_DEPTH_WRITE, 0},
            {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
            {RW_STATE_TEXTURE_FILTER, filter},
            {RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP},
            {RW_STATE_CULL_MODE, RW_CULL_NONE}};
        for (const auto& [state, value] : states) SendRenderState(state, value);
        // Direct3D 9 puts pixel centres on whole coordinates and texel centres on halves, so half
        // a texel lines them up: 0.5 / 256 for a source 256 wide.
        const float du = 0.5f / float(source->width), dv = 0.5f / float(source->height);
        RwDxIm2DVertex vertices[4];
        ScreenQuad_Fill(vertices, {0.0f, 0.0f, float(target->width), float(target->height), 0.0f,
                                   1.0f / camera->nearClip, ScreenQuad_White(alpha), du, dv,
                                   1.0f + du, 1.0f + dv});
        if (RwEngine->driver.im2dPrimitive) RwEngine->driver.im2dPrimitive(kStrip, vertices, 4);
        // These two go to fixed values, not to what was there before; the other states stay as
        // this blit set them.
        SendRenderState(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_WRAP);
        SendRenderState(RW_STATE_CULL_MODE, kCullBack);
        RwCamera_EndUpdate(camera);
    }
    camera->frameBuffer = frameBuffer;
    camera->depthBuffer = depthBuffer;
    LayerManager::SetHooksEnabled(true);
    return depthBuffer;
}
