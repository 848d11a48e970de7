// Render targets and the textured screen quad they are shown with.

#include "framework/scene/render_target.h"

#include "engine/core/camera.h"
#include "engine/core/image/raster_format.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/screen_quad.h"

namespace {

constexpr int32_t kColourDepth = 32;
constexpr uint32_t kColourFlags = uint32_t(RW_SURFACE_CAMERA_TEXTURE) | RW_FORMAT_8888;
constexpr int32_t kPerspective = 1;
constexpr int32_t kTargetStrip = 4;

// The smallest power of two not below n: 640 gives 1024, 512 stays 512, and zero or less gives 1.
// The bound of 1 << 30 keeps the shift from overflowing.
int32_t NextPowerOfTwo(int32_t n) {
    int32_t p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

}  // namespace

void RenderTarget::DestroyRasters() {
    if (colour_) RwSurface_Destroy(colour_);
    if (depth_) RwSurface_Destroy(depth_);
    // Nulling both lets this run again with nothing left to destroy.
    colour_ = depth_ = nullptr;
}

// A device that cannot give the size asked for gets powers of two; our
// device layer refuses such a size rather than answering another one.
void RenderTarget::MakeRasters() {
    DestroyRasters();
    colour_ = RwSurface_Create(rect_.width, rect_.height, kColourDepth, kColourFlags);
    if (!colour_ || colour_->width != rect_.width || colour_->height != rect_.height) {
        const int32_t width = NextPowerOfTwo(rect_.width), height = NextPowerOfTwo(rect_.height);
        if (colour_) RwSurface_Destroy(colour_);
        // Retries if the first attempt gave another size, or if it failed and rounding changes the
        // request. A failed 640x480 is tried again as 1024x512; a failed 512x256 is not, as the
        // request would be the same.
        colour_ = colour_ || width != rect_.width || height != rect_.height
                      ? RwSurface_Create(width, height, kColourDepth, kColourFlags)
                      : nullptr;
    }
    // Sized from the colour raster rather than the rectangle, so the pair still match after
    // rounding.
    if (colour_)
        depth_ = RwSurface_Create(colour_->width, colour_->height, kColourDepth, RW_SURFACE_DEPTH);
}

bool RenderTarget::Create(const RenderTargetRect& rect) {
    // The position counts too, so a target that only moves gets new rasters.
    if (colour_ && rect.x == rect_.x && rect.y == rect_.y && rect.width == rect_.width &&
        rect.height == rect_.height) {
        return true;
    }
    rect_ = rect;
    MakeRasters();
    return colour_ != nullptr;
}

// Unlike Create, this makes new rasters even for an unchanged rectangle and reports failure when
// the depth raster is missing.
bool RenderTarget::CreateWithClip(const RenderTargetRect& rect, float nearClip, float farClip) {
    rect_ = rect;
    SetClipPlanes(nearClip, farClip);
    MakeRasters();
    return colour_ && depth_;
}

bool RenderTarget::Release() {
    DestroyRasters();
    return true;
}

// Only stored here; the camera receives these values at the next Begin.
void RenderTarget::SetViewWindow(float width, float height, int32_t projection) {
    viewWidth_ = width;
    viewHeight_ = height;
    projection_ = projection;
}

void RenderTarget::SetClipPlanes(float nearClip, float farClip) {
    nearClip_ = nearClip;
    farClip_ = farClip;
}

// Lends the camera to the target until End. The two must alternate: a second Begin before End
// would overwrite the one saved copy of the camera's settings.
RwCamera* RenderTarget::Begin(RwCamera* camera) {
    if (!camera) return nullptr;
    camera_ = camera;
    saved_ = {camera->frameBuffer,  camera->depthBuffer,  camera->farClip,   camera->nearClip,
              camera->viewWindow.x, camera->viewWindow.y, camera->projection};
    camera->frameBuffer = colour_;
    camera->depthBuffer = depth_;
    RwCamera_SetFarClip(camera, farClip_);
    RwCamera_SetNearClip(camera, nearClip_);
    const RwVec2 window{viewWidth_, viewHeight_};
    RwCamera_SetViewWindow(camera, &window);
    RwCamera_SetProjection(camera, static_cast<uint32_t>(projection_));
    // Clearing comes after the raster swap, so it wipes the target and not the camera's own
    // buffers.
    RwCamera_Clear(camera, &clearColour, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    return RwCamera_BeginUpdate(camera);
}

RwCamera* RenderTarget::End(RwCamera* screenCamera) {
    RwCamera* camera = camera_;
    if (!camera || !RwCamera_EndUpdate(camera)) return nullptr;
    camera_ = nullptr;
    // Restored before the quad is drawn, because screenCamera may be this same camera and would
    // otherwise draw into the target it is showing.
    camera->frameBuffer = saved_.frameBuffer;
    camera->depthBuffer = saved_.depthBuffer;
    RwCamera_SetFarClip(camera, saved_.farClip);
    RwCamera_SetNearClip(camera, saved_.nearClip);
    const RwVec2 window{saved_.viewWidth, saved_.viewHeight};
    RwCamera_SetViewWindow(camera, &window);
    RwCamera_SetProjection(camera, saved_.projection);
    if (!colour_ || !screenCamera || !RwCamera_BeginUpdate(screenCamera)) return screenCamera;
    const bool perspective = projection_ == kPerspective;
    // Without perspective only the part the rectangle covers is shown: 640 pixels in a 1024 wide
    // raster give uMax 0.625. With perspective the whole raster is stretched over the rectangle.
    const float uMax = perspective ? 1.0f : float(rect_.width) / float(colour_->width);
    const float vMax = perspective ? 1.0f : float(rect_.height) / float(colour_->height);
    DrawTexturedQuad(colour_, RW_FILTER_NEAREST, float(rect_.x), float(rect_.y), float(rect_.width),
                     float(rect_.height), 255, 0.0f, 0.0f, uMax, vMax, RW_BLEND_SRC_ALPHA,
                     RW_BLEND_INV_SRC_ALPHA);
    RwCamera_EndUpdate(screenCamera);
    return screenCamera;
}

bool DrawTexturedQuad(RwSurface* raster, int32_t filter, float x, float y, float width,
                      float height, uint8_t alpha, float uMin, float vMin, float uMax, float vMax,
                      int32_t srcBlend, int32_t dstBlend) {
    const RwCamera* current = RwEngine->currentCamera;
    // A near clip of 0.5 gives 2; with no current camera or a near clip of 0 it falls back to 1,
    // avoiding a division by zero.
    const float rhw = current && current->nearClip != 0.0f ? 1.0f / current->nearClip : 1.0f;
    auto* layer = static_cast<ImmediateLayer2D*>(LayerManager::GetLayer(LAYER_2D));
    // Decides the route for both states and vertices: through the 2D layer while a layer camera is
    // set, otherwise straight to the driver.
    const bool inFrame = LayerManager::GetCamera() && layer;
    const RwRenderStateValue states[] = {
        {RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(raster)},
        {RW_STATE_SRC_BLEND, srcBlend},
        {RW_STATE_DEST_BLEND, dstBlend},
        {RW_STATE_VERTEX_ALPHA, 1},
        {RW_STATE_TEXTURE_FILTER, filter}};
    for (const auto& [state, value] : states) {
        if (inFrame) {
            layer->SetState(state, value);
        } else {
            SendRenderState(state, value);
        }
    }
    RwDxIm2DVertex local[4];
    RwDxIm2DVertex* vertices = inFrame ? layer->AllocVertices(kTargetStrip, 4) : local;
    // When the layer hands out no vertices the quad is dropped, and the answer is still true.
    if (!vertices) return true;
    if (filter == RW_FILTER_NEAREST && raster) {
        // Half a texel, about 0.00195 for a raster 256 wide. Both edges shift by it, so the range
        // keeps its width.
        const float du = 0.5f / float(raster->width), dv = 0.5f / float(raster->height);
        uMin += du;
        uMax += du;
        vMin += dv;
        vMax += dv;
    }
    ScreenQuad_Fill(vertices, {x, y, width, height, RwEngine->driver.depthNear, rhw,
                               ScreenQuad_White(alpha), uMin, vMin, uMax, vMax});
    // Vertices taken from the layer were filled in place, so only the local ones are submitted
    // here.
    if (!inFrame && RwEngine->driver.im2dPrimitive)
        RwEngine->driver.im2dPrimitive(kTargetStrip, vertices, 4);
    return true;
}

int32_t ReleaseGlowRasters() { return 1; }
