/*
 * Draws the loading screen from inside the loading code, without returning to the frame loop.
 * ShowLoadingScreen is driven by progress: 0 reads the pictures and builds the backdrop, values in
 * between redraw when a frame is due, and 1 fades out over the new screens and frees the
 * resources. LoadingProgressCallback turns one step's fraction into that overall progress. A frame
 * first renders the load bar into its own camera's surface, then draws backdrop, picture and bar
 * through the main camera. A negative loadingProgress means no loading screen is up; a null
 * backdrop_ means there is nothing to draw.
 */
#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/im3d.h"
#include "engine/core/image/conversion.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/core/surface_record.h"
#include "engine/world/random.h"
#include "framework/app/app_ui_hooks.h"
#include "framework/app/camera_frame.h"
#include "framework/app/layer_2d.h"
#include "framework/app/loading_figures.h"
#include "framework/app/loading_screen.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/immediate_layer.h"
#include "framework/services/frame_timer.h"
#include "framework/services/system_services.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

constexpr char kLoadBarFile[] = "Menus/LoadBar/LoadBar.png";
constexpr char kFlareFile[] = "Misc/Textures/tx8_misc_flare1.png";
constexpr float kFigureSeconds = 2.0f;
// Keeps nearest-filtered samples off the exact border between two texels, where rounding could
// pick either neighbour. Callers divide it by the surface size: for a picture 256 wide, u starts
// at about 0.0000039.
constexpr float kEdgeTexels = 0.001f;
// The load bar's picture is laid out in a design space of 278 x 152.
constexpr float kBarDesignWidth = 0.0035971224f;
// Both factors are reciprocals, 1/278 and 1/152, so multiplying the bar's real size by them gives
// a scale: a bar 556 wide has a horizontal scale of 2.
constexpr float kBarDesignHeight = 0.0065789474f;
constexpr uint32_t kClampBoth = 0x33;

// Mixes the clock into the draw, so two starts in a row seldom match.
uint32_t PictureDraw() {
    uint32_t random = RpRandGen_Next();
    // The low byte of each character counts as signed, so '0' adds 48 while a byte of 0xE9 adds
    // -23. The unsigned sum simply wraps.
    for (char16_t c : GetDateTimeText())
        random += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    return random;
}

void SetStates(ImmediateLayer2D* layer, std::initializer_list<RwRenderStateValue> states) {
    for (const auto& [state, value] : states) layer->SetState(state, value);
}

// A strip over (left, top) to (right, bottom) whose texture coordinates run
// from edge to 1 + edge in each direction.
void AddPictureStrip(ImmediateLayer2D* layer, float left, float top, float right, float bottom,
                     float rhw, uint32_t colour, float edgeU, float edgeV) {
    const float z = RwEngine->driver.depthNear;
    RwDxIm2DVertex* v = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 4);
    // Left pair before right pair, top before bottom: the strip's two triangles share the diagonal
    // from bottom left to top right and so cover the whole rectangle.
    v[0] = {left, top, z, rhw, colour, edgeU, edgeV};
    v[1] = {left, bottom, z, rhw, colour, edgeU, 1.0f + edgeV};
    v[2] = {right, top, z, rhw, colour, 1.0f + edgeU, edgeV};
    v[3] = {right, bottom, z, rhw, colour, 1.0f + edgeU, 1.0f + edgeV};
}

// Alpha goes into the top byte: 128 gives 0x80FFFFFF. It must stay within 0 to 255, because 256
// would be shifted out and come back as fully transparent.
uint32_t WhiteWithAlpha(float alpha) { return RwFloat_ToInt<uint32_t>(alpha) << 24 | 0xFFFFFFu; }

RwCamera* CreateLoadBarCamera(const RwSurface* bar) {
    RwCamera* camera = CreateCameraOnFrame();
    if (!camera) return nullptr;
    // The surface has the bar picture's own size, so DrawLoadBarContents can place things in bar
    // pixels. It may be null on failure, which DrawLoadBar checks for.
    camera->frameBuffer =
        RwSurface_Create(bar->width, bar->height, bar->depth, RW_SURFACE_CAMERA_TEXTURE);
    return camera;
}

// The display mode's refresh rate; 0 when the engine does not know it.
int32_t DisplayRefreshRate() {
    RwVideoMode mode{};
    return RwKernel_GetVideoModeInfo(&mode, RwKernel_GetVideoMode()) ? mode.refreshRate : 0;
}

void DestroyLoadBarCamera(RwCamera* camera) {
    if (!camera) return;
    if (camera->frameBuffer) RwSurface_Destroy(camera->frameBuffer);
    // The surface belongs to this camera alone; the pointer is cleared so the camera holds no
    // freed surface while it is torn down.
    camera->frameBuffer = nullptr;
    DestroyCameraAndFrame(camera);
}

}  // namespace

void MainFramework::SetLoadingSteps(int steps) {
    loadingSteps = steps;
    loadingStep = 0;
}

void MainFramework::LoadingProgressCallback(float fraction) {
    // Loading code may report progress when no loading screen is up; such calls change nothing,
    // not even the step.
    if (loadingProgress < 0.0f) return;
    ShowLoadingScreen(LoadingStepProgress(fraction, loadingStep, loadingSteps), 0);
    // If the call above ended the loading screen, it has already set loadingSteps to 0, so the
    // step count stays at 0 for the next load.
    if (fraction == 1.0f && loadingSteps != 0) ++loadingStep;
}

void MainFramework::StartLoadingScreen(int picture) {
    // Releases whatever an earlier loading screen still holds, so the reads below start from null
    // pointers and an empty figure list.
    FreeLoadingScreen();
    loadingTimer_ = CreateFrameTimer();
    loadingPace_.Start(DisplayRefreshRate());
    // Only kinds 1 and 2 use a random draw; other kinds pass 0 and leave the random generator's
    // sequence untouched.
    const uint32_t random = picture == 1 || picture == 2 ? PictureDraw() : 0;
    const std::string name = LoadingPictureName(picture, random, loadingPictureCount);
    if (!name.empty()) loadingPicture_ = RwTex_Read(name.c_str(), nullptr);
    // Without a picture, or the main camera the frames go through, nothing
    // is drawn, so nothing else is read.
    if (!loadingPicture_ || !video || !mainCamera) return;
    backdrop_ =
        CreateLoadingBackdrop(video->GetFrameRaster(), video->GetWidth(), video->GetHeight());
    if (figures_.empty()) BuildLoadingFigures(&figures_, &figureMask_);
    // The camera takes its size from the bar, so it exists only when the bar was read. The drawing
    // code relies on this: a non-null loadBarCamera_ implies a non-null loadBar_.
    if (!loadBar_ && (loadBar_ = RwSurface_ReadBitmapFile(kLoadBarFile)))
        loadBarCamera_ = CreateLoadBarCamera(loadBar_);
    if (!flare_) flare_ = RwSurface_ReadBitmapFile(kFlareFile);
}

void MainFramework::ShowLoadingScreen(float progress, int picture) {
    // The frames drawn here begin camera updates of their own, so a call made while another update
    // is open is dropped before any state changes.
    if (RwEngine && RwEngine->currentCamera) return;
    const bool shown = loadingProgress >= 0.0f;
    const bool start = progress == 0.0f;
    // A start is refused while the timer of a running loading screen exists; any other progress is
    // refused unless one was started.
    if (start ? loadingTimer_ != nullptr : !shown) return;
    loadingProgress = progress;
    const bool end = progress == 1.0f;
    // Loading code presents these frames itself, at most one a display
    // refresh: waiting for the retrace there would hold the load a refresh
    // period each time.
    if (start && pacer_.PresentsWait()) {
        WaitForRetrace(false);
        loadingSkipsRetrace_ = true;
    }
    if (start) StartLoadingScreen(picture);
    // The backdrop is created only after the picture, video and main camera are known to exist, so
    // this one test covers all that the drawing below dereferences.
    if (backdrop_) {
        if (start || end || loadingPace_.Due()) {
            DrawLoadingFrames(progress);
            loadingPace_.Presented();
        } else {
            // Drawn frames step the figure in DrawLoadingPicture; a skipped frame must do it here
            // to keep the figures changing on time.
            StepLoadingFigure();
        }
    }
    // The ring turns once per accepted call, drawn or not, so its speed follows how often progress
    // is reported.
    ringAngle = NextRingAngle(ringAngle);
    if (!end) return;
    // The flag remembers that the start switched retrace waiting off, so it is switched back on
    // only where it was on before.
    if (loadingSkipsRetrace_) {
        WaitForRetrace(true);
        loadingSkipsRetrace_ = false;
    }
    FreeLoadingScreen();
    loadingProgress = -1.0f;
    loadingSteps = 0;
    loadingStep = 0;
}

void MainFramework::DrawLoadingFrames(float progress) {
    const bool end = progress == 1.0f;
    const LoadingFrames frames = LoadingFramesFor(progress);
    // The step is 1 except at the end, where it is renewed on each pass from the time the screens
    // took. Slow screens thus skip fade frames instead of stretching the fade.
    for (int32_t v = frames.first, step = 1; v <= frames.last; v += step) {
        const float fade = LoadingFade(static_cast<float>(v));
        const float backdropAlpha = fade * 255.0f;
        // Picture and backdrop fade against each other: a fade of 0.25 gives a backdrop alpha of
        // 63.75 and a picture alpha of 191.25.
        const float pictureAlpha = std::clamp(1.0f - fade, 0.0f, 1.0f) * 255.0f;
        const RwColour32 black{0, 0, 0, 0};
        RwCamera_Clear(mainCamera, &black, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        if (end) step = UpdateScreensUnderLoadingScreen();
        // This opens and closes an update on the load bar's camera, so it must come before the
        // main camera's update begins. The finished surface is then drawn by DrawLoadBar.
        DrawLoadingProgress(mainCamera, currentFigure, ringAngle);
        if (RwCamera_BeginUpdate(mainCamera)) {
            // At the end the backdrop is left out, since it would cover the new screens just
            // rendered; only the picture fades over them.
            DrawLoadingPicture(end ? 0.0f : backdropAlpha, pictureAlpha);
            RwCamera_EndUpdate(mainCamera);
        }
        RwCamera_ShowSurface(mainCamera, window, 0);
    }
}

// The new screens update and render under an ending loading screen (a load
// ended from within the screens' update draws them only: that update is
// not entered again); answers how many frames of the fade the time they
// took is worth.
int32_t MainFramework::UpdateScreensUnderLoadingScreen() {
    FrameTimer* timer = CreateFrameTimer();
    const bool visible = cursorVisible;
    if (screens) screens->Update(UpdateTime());
    // The cursor is hidden just for the render, then put back to the state saved before the
    // update.
    SetCursorVisible(false);
    if (screens) screens->Render();
    SetCursorVisible(visible);
    ++frameNumber;
    const int32_t step = LoadingEndStep(timer ? timer->Elapsed() : 0.0f);
    delete timer;
    return step;
}

void MainFramework::DrawLoadingPicture(float backdropAlpha, float pictureAlpha) {
    ImmediateLayer2D* layer = GetLayer2D();
    if (!layer) return;
    const float w = static_cast<float>(video->GetWidth());
    const float h = static_cast<float>(video->GetHeight());
    // The strips lie on the near plane, so their reciprocal depth is one over the near clip
    // distance.
    const float rhw = 1.0f / mainCamera->nearClip;
    SetStates(layer, {{RW_STATE_VERTEX_ALPHA, 1},
                      {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
                      {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
                      {RW_STATE_CULL_MODE, RW_CULL_NONE},
                      {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
                      {RW_STATE_DEPTH_WRITE, 0},
                      {RW_STATE_DEPTH_TEST, 0}});
    // An alpha that converts to 0 would draw nothing visible, so the full-screen strip is spared.
    // The backdrop goes first because the picture blends over it.
    if (RwFloat_ToInt<uint32_t>(backdropAlpha) != 0) {
        SetStates(layer, {{RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST},
                          {RW_STATE_TEXTURE_RASTER, RasterState(backdrop_)}});
        AddPictureStrip(layer, 0.0f, 0.0f, w, h, rhw, WhiteWithAlpha(backdropAlpha),
                        kEdgeTexels / static_cast<float>(backdrop_->width),
                        kEdgeTexels / static_cast<float>(backdrop_->height));
    }
    if (RwFloat_ToInt<uint32_t>(pictureAlpha) != 0) {
        SetStates(layer, {{RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
                          {RW_STATE_TEXTURE_RASTER, RasterState(loadingPicture_->surface)}});
        AddPictureStrip(layer, 0.0f, 0.0f, w, h, rhw, WhiteWithAlpha(pictureAlpha), 0.0f, 0.0f);
    }
    StepLoadingFigure();
    DrawLoadBar(h, pictureAlpha);
}

// The figures take turns every two seconds of the loading screen, whether
// its frames are presented or not.
void MainFramework::StepLoadingFigure() {
    // The timer is restarted only once more than two seconds have passed, so calls in between
    // leave the count running. The index wraps: with four figures, 3 is followed by 0.
    if (!loadingTimer_ || loadingTimer_->Peek() <= kFigureSeconds) return;
    loadingTimer_->Mark();
    if (!figures_.empty())
        currentFigure = (currentFigure + 1) % static_cast<int32_t>(figures_.size());
}

// The load bar's picture through a texture made for the one draw.
void MainFramework::DrawLoadBar(float screenHeight, float alpha) {
    const AppUiHooks& hooks = GetAppUiHooks();
    RwSurface* bar = loadBarCamera_ ? loadBarCamera_->frameBuffer : nullptr;
    if (!bar || !hooks.drawTexturedRect) return;
    RwTex* texture = RwTex_Create(bar);
    if (!texture) return;
    // Keeps the filter bits and replaces the addressing bits above them, so sampling at the bar's
    // edges does not wrap round to the opposite side.
    texture->filterAddressing = (texture->filterAddressing & RW_TEX_FILTER_MASK) | kClampBoth << 8;
    const float height = static_cast<float>(bar->height);
    // The bar sits 8 pixels from the left and bottom edges: on a screen 600 high, a bar 152 high
    // starts at y = 440.
    hooks.drawTexturedRect(8.0f, screenHeight - 8.0f - height, static_cast<float>(bar->width),
                           height, texture, static_cast<uint8_t>(QuickFloatToInt(alpha)), nullptr,
                           0.0f, 0.0f, 1.0f, 1.0f, nullptr);
    // The surface is the load bar camera's frame buffer and is needed for the next frame, so it is
    // detached before the texture is released.
    RwTex_AttachSurface(texture, nullptr);
    RwTex_Release(texture);
}

void MainFramework::DrawLoadingProgress(RwCamera*, int32_t figure, float angle) {
    if (!loadBarCamera_) return;
    const RwColour32 clear{0, 0, 0, 0};
    // Cleared to zero alpha, so the parts of the surface that nothing is drawn on stay transparent
    // over the loading picture.
    RwCamera_Clear(loadBarCamera_, &clear, RW_CLEAR_FRAME_BUFFER);
    if (!RwCamera_BeginUpdate(loadBarCamera_)) return;
    ImmediateLayer2D* layer = GetLayer2D();
    if (layer) DrawLoadBarContents(layer, figure, angle);
    RwCamera_EndUpdate(loadBarCamera_);
}

void MainFramework::DrawLoadBarContents(ImmediateLayer2D* layer, int32_t figure, float angle) {
    SetStates(layer, {{RW_STATE_CULL_MODE, RW_CULL_NONE},
                      {RW_STATE_DEPTH_WRITE, 0},
                      {RW_STATE_DEPTH_TEST, 0},
                      {RW_STATE_TEXTURE_FILTER, RW_FILTER_NEAREST},
                      {RW_STATE_ALPHA_FUNCTION, RW_ALPHA_ALWAYS},
                      {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
                      {RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA},
                      {RW_STATE_VERTEX_ALPHA, 1}});
    const float barWidth = static_cast<float>(loadBar_->width);
    const float barHeight = static_cast<float>(loadBar_->height);
    // Positions below are in design units times these scales; at 278 x 152 both are 1 and the
    // figure fills 26 to 124 each way.
    const float sx = barWidth * kBarDesignWidth;
    const float sy = barHeight * kBarDesignHeight;
    const float rhw = 1.0f / loadBarCamera_->nearClip;
    if (figure >= 0 && figure < static_cast<int32_t>(figures_.size())) {
        RwSurface* picture = figures_[static_cast<size_t>(figure)];
        layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(picture));
        AddPictureStrip(layer, 26.0f * sx, 26.0f * sy, 124.0f * sx, 124.0f * sy, rhw, 0xFFFFFFFFu,
                        kEdgeTexels / static_cast<float>(picture->width),
                        kEdgeTexels / static_cast<float>(picture->height));
    }
    // The bar goes over the figure, which therefore shows only where the bar's picture is not
    // opaque.
    layer->SetState(RW_STATE_TEXTURE_RASTER, RasterState(loadBar_));
    AddPictureStrip(layer, 0.0f, 0.0f, barWidth, barHeight, rhw, 0xFFFFFFFFu,
                    kEdgeTexels / barWidth, kEdgeTexels / barHeight);
    if (!flare_) return;
    const RingPlace place{
        74.0f * sx, 73.5f * sy, 66.0f * sx, 66.5f * sy, RwEngine->driver.depthNear, rhw};
    SetStates(layer, {{RW_STATE_TEXTURE_RASTER, RasterState(flare_)},
                      {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
                      {RW_STATE_DEST_BLEND, RW_BLEND_ONE}});
    // The ring's vertex count is known only after building, so the most it can need is reserved
    // and TrimLastBatch cuts the batch to the count written. That has to happen before the head
    // allocates the next batch.
    RwDxIm2DVertex* ring = layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, kRingMostVertices);
    RwDxIm2DVertex built[kRingMostVertices];
    const int32_t written = BuildLoadingRing(built, place, angle);
    std::copy(built, built + written, ring);
    layer->TrimLastBatch(written, 0);
    SetStates(layer, {{RW_STATE_TEXTURE_RASTER, RasterState(flare_)},
                      {RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA},
                      {RW_STATE_DEST_BLEND, RW_BLEND_ONE},
                      {RW_STATE_VERTEX_ALPHA, 1},
                      {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR}});
    RwDxIm2DVertex head[6];
    BuildLoadingRingHead(head, place, angle);
    std::copy(head, head + 6, layer->AllocVertices(RW_PRIM_TRIANGLE_STRIP, 6));
}

// Works on a partly built loading screen and can be called repeatedly: each pointer is tested or
// may be null, and is cleared after its release.
void MainFramework::FreeLoadingScreen() {
    delete loadingTimer_;
    loadingTimer_ = nullptr;
    if (loadBar_) RwSurface_Destroy(loadBar_);
    loadBar_ = nullptr;
    DestroyLoadBarCamera(loadBarCamera_);
    loadBarCamera_ = nullptr;
    if (flare_) RwSurface_Destroy(flare_);
    flare_ = nullptr;
    for (auto it = figures_.rbegin(); it != figures_.rend(); ++it) RwSurface_Destroy(*it);
    figures_.clear();
    if (loadingPicture_) RwTex_Release(loadingPicture_);
    loadingPicture_ = nullptr;
    if (backdrop_) RwSurface_Destroy(backdrop_);
    backdrop_ = nullptr;
}
