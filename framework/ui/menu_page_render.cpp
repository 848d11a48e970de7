// Placing and drawing a page: the anchor modes, the sampling filter of its
// textures, the speed icon and the overlay, and the one-bit hit mask made
// from what the page draws.

#include <algorithm>

#include "engine/2d/figure.h"
#include "engine/2d/kit.h"
#include "engine/2d/node.h"
#include "engine/2d/player.h"
#include "engine/2d/typeface.h"
#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/world_membership.h"
#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/texture_utilities.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/menu_page.h"

namespace {

// The colour BuildHitMask clears the frame to; pixels still holding its red, green and blue count
// as not drawn.
constexpr RwColour32 kKeyColour{254, 0, 254, 0};

// Where an icon goes, in screen pixels. yFromBottom measures from the bottom of the screen up to
// the icon's top edge.
struct SpeedIconPlace {
    float x, yFromBottom, width, height;
};
// By speed setting 0, 1, 2.
constexpr SpeedIconPlace kSpeedIconPlaces[3] = {
    {0.0f, 57.0f, 34.0f, 35.0f}, {35.0f, 60.0f, 45.0f, 21.0f}, {32.0f, 37.5f, 48.0f, 21.0f}};

VideoSubsystem* Video() {
    const MainFramework* app = GetApplication();
    return app ? app->video : nullptr;
}

void SetState(RwRenderState state, intptr_t value) {
    RwEngine->driver.setRenderState(state, reinterpret_cast<void*>(value));
}

// Replaces the filter bits alone; the addressing bits packed in the same field are kept.
void SetFilter(RwTex* texture, int32_t filter) {
    if (texture)
        texture->filterAddressing =
            (texture->filterAddressing & ~RW_TEX_FILTER_MASK) | static_cast<uint32_t>(filter);
}

// SetFilter in the shape the texture set walk calls for, with data pointing to an int32_t filter
// that must live through the walk.
RwTex* FilterTexture(RwTex* texture, void* data) {
    SetFilter(texture, *static_cast<int32_t*>(data));
    return texture;
}

// Groups are descended recursively, labels give their typeface's textures and figures their
// materials' textures. Other kinds of node are left alone.
void FilterNode(Rt2dNode* node, int32_t filter) {
    if (Rt2dNode_IsLabel(node)) {
        if (Rt2dTypeface* typeface = Rt2dLabel_GetTypeface(node))
            for (RwTex* texture : typeface->textures) SetFilter(texture, filter);
    } else if (Rt2dNode_IsFigure(node)) {
        const RpGeomData* g = node->figure.def ? node->figure.def->geometry : nullptr;
        for (int32_t m = 0; g && m < g->matList.count; ++m)
            SetFilter(g->matList.materials[m]->texture, filter);
    } else if (Rt2dNode_IsGroup(node)) {
        for (int32_t i = 0; i < Rt2dGroup_GetChildCount(node); ++i)
            FilterNode(Rt2dGroup_GetChild(node, i), filter);
    }
}

}  // namespace

// Works out the page's offset in screen pixels and the scale that takes pixels to a 0 to 1 screen.
// The player must not be null, as its bounds are read unchecked. For a 640 by 480 page on an 800
// by 600 screen, Centre gives (80, 60) and BottomRight (160, 120), both with scales 1/800 and
// 1/600.
void MenuPage::Placement(float* ox, float* oy, float* sx, float* sy, int32_t* filter) const {
    VideoSubsystem* video = Video();
    // Without a video subsystem the size is zero, and the scales below become zero instead of
    // dividing by it.
    const float w = video ? static_cast<float>(video->GetWidth()) : 0.0f;
    const float h = video ? static_cast<float>(video->GetHeight()) : 0.0f;
    const float* bounds = Rt2dPlayer_GetBounds(player);
    const float bw = bounds[2], bh = bounds[3];
    const float centreX = (w - bw) / 2.0f, middleY = (h - bh) / 2.0f;
    *sx = w != 0.0f ? 1.0f / w : 0.0f;
    *sy = h != 0.0f ? 1.0f / h : 0.0f;
    *filter = RW_FILTER_NEAREST;
    switch (anchorMode) {
        case AnchorMode::Centre:
            *ox = centreX;
            *oy = middleY;
            return;
        case AnchorMode::TopLeft:
            *ox = 0.0f;
            *oy = 0.0f;
            return;
        case AnchorMode::LeftMiddle:
            *ox = 0.0f;
            *oy = middleY;
            return;
        case AnchorMode::BottomLeft:
            *ox = 0.0f;
            *oy = h - bh;
            return;
        case AnchorMode::BottomMiddle:
            *ox = centreX;
            *oy = h - bh;
            return;
        case AnchorMode::BottomRight:
            *ox = w - bw;
            *oy = h - bh;
            return;
        case AnchorMode::RightMiddle:
            *ox = w - bw;
            *oy = middleY;
            return;
        case AnchorMode::TopRight:
            *ox = w - bw;
            *oy = 0.0f;
            return;
        case AnchorMode::TopMiddle:
            *ox = centreX;
            *oy = 0.0f;
            return;
        case AnchorMode::Explicit:
            *ox = anchorX;
            *oy = anchorY;
            return;
        // Scaling by the page's own size makes it fill the screen. With oy = h - bh, the h - oy
        // that Render translates by comes to bh, which 1/bh scales to 1, the top of the screen.
        // Linear filtering is chosen because the pixels no longer map one to one.
        case AnchorMode::Stretch:
            break;
    }
    // Stretched over the whole screen, as is any mode not named.
    *ox = 0.0f;
    *oy = h - bh;
    *sx = bw != 0.0f ? 1.0f / bw : 0.0f;
    *sy = bh != 0.0f ? 1.0f / bh : 0.0f;
    *filter = RW_FILTER_LINEAR;
}

void MenuPage::ApplyTextureFilter(int32_t filter) {
    // Render calls this for each frame it draws, so the walk over sets and nodes is made only when
    // the filter changes. Textures added later under the same filter are not visited.
    if (filter == textureFilter) return;
    textureFilter = filter;
    if (sceneFile)
        for (RwTexSet* set : sceneFile->textureSets)
            RwTexSet_ForEachTex(set, FilterTexture, &filter);
    // The nodes are walked as well as the sets, reaching typeface and material textures that the
    // scene file's sets may not hold.
    FilterNode(scene, filter);
}

void MenuPage::DrawSpeedIcon() {
    const GameHooks& hooks = GetGameHooks();
    const int speedSetting = hooks.sessionSpeed ? hooks.sessionSpeed() : 0;
    VideoSubsystem* video = Video();
    // The range check keeps the setting within the three places; a missing hook counts as setting
    // 0.
    if (speedSetting < 0 || speedSetting > 2 || !video) return;
    const SpeedIconPlace& place = kSpeedIconPlaces[speedSetting];
    const float h = static_cast<float>(video->GetHeight());
    // Setting 1 on a screen 600 high is drawn at x 35 with its top at 600 - 60 = 540.
    DrawTexturedRect(place.x, h - place.yFromBottom, place.width, place.height,
                     speedIcons[speedSetting], 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

// Draws the page and refreshes pageRect, which the focus, the overlay and the hit tests measure
// from. The answer is true even when there was nothing to draw with.
bool MenuPage::Render() {
    VideoSubsystem* video = Video();
    if (!player || !camera || !video) return true;
    // The shared world takes precedence over the page's own. The camera joins it here and leaves
    // after the drawing, even when the update could not begin.
    RpWorld* world = GetSharedWorld() ? GetSharedWorld() : ownWorld;
    if (world) RpWorld_AddCamera(world, camera);
    float ox, oy, sx, sy;
    int32_t filter;
    Placement(&ox, &oy, &sx, &sy, &filter);
    const float w = static_cast<float>(video->GetWidth());
    const float h = static_cast<float>(video->GetHeight());
    const float* bounds = Rt2dPlayer_GetBounds(player);
    if (RwCamera_BeginUpdate(camera)) {
        Rt2dKit_SetCamera(camera);
        Rt2dKit_PushMatrix();
        Rt2dKit_ResetMatrix();
        Rt2dNode_ResetMatrix(scene);
        TutorialHighlight& marker = GetTutorialHighlight();
        // Drawn before the player, so the page's figures come out on top of the marker. Only an
        // explicitly anchored page passes its offset on.
        if (marker.page == this)
            marker.Draw(anchorMode == AnchorMode::Explicit ? ox : 0.0f,
                        anchorMode == AnchorMode::Explicit ? oy : 0.0f);
        ApplyTextureFilter(filter);
        // Maps the page's coordinates to the 0 to 1 screen with y up. A centred 640 by 480 page on
        // 800 by 600 has its top left corner at 80/800 = 0.1 and (600 - 60)/600 = 0.9.
        Rt2dKit_ScaleMatrix(sx, sy);
        Rt2dKit_TranslateMatrix(ox, h - oy);
        // With depth writing and testing off, what is drawn later covers what was drawn earlier.
        SetState(RW_STATE_DEPTH_WRITE, 0);
        SetState(RW_STATE_DEPTH_TEST, 0);
        SetState(RW_STATE_SRC_BLEND, RW_BLEND_SRC_ALPHA);
        SetState(RW_STATE_DEST_BLEND, RW_BLEND_INV_SRC_ALPHA);
        SetState(RW_STATE_VERTEX_ALPHA, 1);
        SetState(RW_STATE_TEXTURE_RASTER, 0);
        SetState(RW_STATE_TEXTURE_FILTER, filter);
        SetState(RW_STATE_TEXTURE_ADDRESS, RW_ADDRESS_CLAMP);
        // The page in screen pixels with y down: the same centred page spans (80, 60) to (720,
        // 540).
        pageRect = {ox, oy, ox + sx * bounds[2] * w, oy + sy * bounds[3] * h};
        Rt2dPlayer_Render(player);
        Rt2dKit_PopMatrix();
        // The focus, icon, tip and overlay take screen pixels, so they come after the page's
        // scaled matrix is popped; their order is their stacking.
        DrawFocus();
        if (showTimeIcons) DrawSpeedIcon();
        HoverTip& tip = GetHoverTip();
        if (tipShown || tip.alpha > 0.0f) tip.Draw();
        if (overlay)
            DrawTexturedRect(pageRect.left + overlayX, pageRect.top + overlayY, overlayWidth,
                             overlayHeight, overlay, 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
        Rt2dKit_SetCamera(nullptr);
        RwCamera_EndUpdate(camera);
    }
    if (world) RpWorld_RemoveCamera(world, camera);
    return true;
}

// Draws the marker on its own, with the same offset rule as Render, for a caller that is not
// drawing the whole page.
bool MenuPage::DrawMarker() {
    TutorialHighlight& marker = GetTutorialHighlight();
    if (marker.page != this || !player) return false;
    float ox, oy, sx, sy;
    int32_t filter;
    Placement(&ox, &oy, &sx, &sy, &filter);
    return marker.Draw(anchorMode == AnchorMode::Explicit ? ox : 0.0f,
                       anchorMode == AnchorMode::Explicit ? oy : 0.0f);
}

// Draws the page over a key colour, reads the frame back and sets a bit for each page pixel that
// no longer holds that colour.
bool MenuPage::BuildHitMask() {
    // Set before the early return, so a failed attempt also counts as built.
    hitMaskBuilt = true;
    VideoSubsystem* video = Video();
    if (!player || !camera || !video) return false;
    // Zero time delivers waiting messages and applies the current pose without moving the
    // animation.
    Advance(0.0f);
    if (RwCamera_BeginUpdate(camera)) {
        RwCamera_Clear(camera, &kKeyColour, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
        // The clear has an update of its own, ended here because Render begins another on the same
        // camera.
        RwCamera_EndUpdate(camera);
    }
    Render();
    RwSurface* frame = video->GetFrameRaster();
    RwBitmap* image = frame ? RwBitmap_Create(frame->width, frame->height, 32) : nullptr;
    // If the frame cannot be copied the mask is still sized but stays clear, so HitMaskAllows
    // refuses every point.
    if (image && (!RwBitmap_AllocPixels(image) || !CopyRasterToImage(image, frame))) {
        RwBitmap_Destroy(image);
        image = nullptr;
    }
    const int32_t l = RwFloat_ToInt<int32_t>(pageRect.left);
    const int32_t t = RwFloat_ToInt<int32_t>(pageRect.top);
    const int32_t w = std::max(0, RwFloat_ToInt<int32_t>(pageRect.right - pageRect.left));
    const int32_t h = std::max(0, RwFloat_ToInt<int32_t>(pageRect.bottom - pageRect.top));
    hitMaskWidth = w;
    hitMaskHeight = h;
    // Rows are rounded up to whole bytes: a page 20 pixels wide takes (20 + 7) / 8 = 3 bytes a
    // row.
    const size_t stride = static_cast<size_t>(w + 7) / 8;
    hitMask.assign(stride * static_cast<size_t>(h), 0);
    // Pixels of the page beyond the image (a dragged organiser, a large
    // page) stay clear.
    for (int32_t j = 0; image && j < h; ++j) {
        const int32_t row = t + j;
        if (row < 0 || row >= image->height) continue;
        const uint8_t* pixels = image->pixels + static_cast<size_t>(row) * image->stride;
        for (int32_t i = 0; i < w; ++i) {
            const int32_t column = l + i;
            if (column < 0 || column >= image->width) continue;
            const uint8_t* p = pixels + static_cast<size_t>(column) * 4;
            // Alpha is not compared. Bits fill from the lowest up: with 3 bytes a row, pixel (10,
            // 3) sets bit 2 of byte 3 * 3 + 1 = 10.
            if (p[0] != kKeyColour.red || p[1] != kKeyColour.green || p[2] != kKeyColour.blue)
                hitMask[static_cast<size_t>(j) * stride + static_cast<size_t>(i / 8)] |=
                    static_cast<uint8_t>(1u << (i % 8));
        }
    }
    if (image) RwBitmap_Destroy(image);
    return true;
}

// Looks up a screen point in the mask, using the row size and bit order of BuildHitMask; the two
// must change together. The point is taken relative to the current pageRect, so a page that merely
// moves keeps its mask.
bool MenuPage::HitMaskAllows(int x, int y) const {
    const int32_t i = x - RwFloat_ToInt<int32_t>(pageRect.left);
    const int32_t j = y - RwFloat_ToInt<int32_t>(pageRect.top);
    if (i < 0 || j < 0 || i >= hitMaskWidth || j >= hitMaskHeight) return false;
    const size_t stride = static_cast<size_t>(hitMaskWidth + 7) / 8;
    const size_t byte = static_cast<size_t>(j) * stride + static_cast<size_t>(i / 8);
    return byte < hitMask.size() && (hitMask[byte] >> (i % 8)) & 1u;
}
