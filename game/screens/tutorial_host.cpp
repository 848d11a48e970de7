/*
 * Loads an animated character from a scene file, puts it in a small world with its own camera and
 * two lights, and draws it into a render target on request. Load builds these parts in order and
 * ends in Release when one is missing; Release takes them apart and resets the pointers, so Load
 * can begin with it. The file has to outlive the model, which plays its animation. The screen
 * methods at the end fit the character inside a panel's borders and keep its animation from
 * running at double speed.
 */
#include "game/screens/tutorial_host.h"

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/camera_frame.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/nine_panel.h"
#include "game/screens/tutorial_screen.h"

namespace {

constexpr float kTurn = 180.0f;
constexpr float kDrop = 38.0f;
constexpr float kTutorialWorldReach = 1000.0f;
constexpr float kTutorialNearClip = 0.1f;
constexpr float kTutorialFarClip = 30.0f;
constexpr float kTargetFarClip = 100.0f;
constexpr char kExpressions[] = "Expressions";

}  // namespace

bool TutorialHost::Load() {
    Release();
    file_ = RWSfile::Load(kFile, 1);
    RpClump* clump = file_ && !file_->clumps.empty() ? file_->clumps.front() : nullptr;
    if (!clump || !clump->xform || file_->animations.empty()) {
        Release();
        return false;
    }
    // Placed before the model is built on it: the skin's bind pose is taken
    // from the clump's place then.
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    // Whatever stood at height 38 comes down to height 0, the point the camera looks at; the turn
    // about the vertical axis leaves heights as they are.
    const RwVec3 down{0.0f, -kDrop, 0.0f};
    RwXform_Rotate(clump->xform, &up, kTurn, RW_COMBINE_POST);
    RwXform_Translate(clump->xform, &down, RW_COMBINE_POST);
    if (!model_.Init(clump)) {
        Release();
        return false;
    }
    // The name is just the key that ties this animation to the play request below.
    model_.AddAnim("host", file_->animations.front());
    SceneModel::PlayRequest play;
    play.name = "host";
    play.loop = 1;
    model_.PlayAnim(play);
    XmlNode* root = file_->companion.GetRoot();
    // Optional: without the element the model plays its animation with no track player.
    if (XmlNode* node = root ? root->FindNode(kExpressions, true) : nullptr) {
        expressions_.SetModel(&model_);
        expressions_.SetXml(node);
        // The model now points at a member of this object, so Release clears the pointer before it
        // releases the model.
        model_.trackPlayer = &expressions_;
    }
    const RwBounds3 box{{kTutorialWorldReach, kTutorialWorldReach, kTutorialWorldReach},
                        {-kTutorialWorldReach, -kTutorialWorldReach, -kTutorialWorldReach}};
    world_ = RpWorld_Create(&box);
    camera_ = CreateCameraOnFrame();
    sun_ = RpLight_Create(RP_LIGHT_DIRECTIONAL);
    ambient_ = RpLight_Create(RP_LIGHT_AMBIENT);
    // The four are checked together, so some may exist when another failed; Release tests each
    // pointer before destroying it.
    if (!world_ || !camera_ || !sun_ || !ambient_) {
        Release();
        return false;
    }
    const RwVec3 eye{0.0f, 0.0f, -8.0f};
    const RwVec3 origin{0.0f, 0.0f, 0.0f};
    XformLookAt(camera_->object.xform, &eye, &origin, &up);
    RwCamera_SetNearClip(camera_, kTutorialNearClip);
    RwCamera_SetFarClip(camera_, kTutorialFarClip);
    if (const MainFramework* app = GetApplication(); app && app->video) {
        // Borrowed from the video subsystem, not owned; Release clears both before the camera is
        // destroyed.
        camera_->frameBuffer = app->video->GetFrameRaster();
        camera_->depthBuffer = app->video->GetDepthRaster();
    }
    const RwColourF white{1.0f, 1.0f, 1.0f, 1.0f};
    const RwColourF grey{0.4f, 0.4f, 0.4f, 1.0f};
    RpLight_SetColour(sun_, &white);
    RpLight_SetColour(ambient_, &grey);
    // The light shares the camera's transform and so shines along the view. That transform goes
    // with the camera, which is why Release detaches the light first.
    RwAttachable_SetXform(&sun_->object, camera_->object.xform);
    RpWorld_AddCamera(world_, camera_);
    RpWorld_AddLight(world_, sun_);
    RpWorld_AddLight(world_, ambient_);
    RpWorld_AddClump(world_, model_.clump);
    return true;
}

// The order matters: members leave the world before it is destroyed, the sun lets go of the
// camera's transform before the camera goes, and the model is released before the file that holds
// its animation.
void TutorialHost::Release() {
    portrait_.Release();
    panel_.Release();
    if (world_ && model_.clump) RpWorld_RemoveClump(world_, model_.clump);
    if (sun_) {
        if (world_) RpWorld_RemoveLight(world_, sun_);
        RwAttachable_DetachXform(&sun_->object);
        RpLight_Destroy(sun_);
    }
    if (ambient_) {
        if (world_) RpWorld_RemoveLight(world_, ambient_);
        RpLight_Destroy(ambient_);
    }
    if (camera_) {
        if (world_) RpWorld_RemoveCamera(world_, camera_);
        camera_->frameBuffer = nullptr;
        camera_->depthBuffer = nullptr;
        DestroyCameraAndFrame(camera_);
    }
    if (world_) RpWorld_Destroy(world_);
    // Cleared so that a second call finds nothing to free; both Load and the destructor call this.
    sun_ = ambient_ = nullptr;
    camera_ = nullptr;
    world_ = nullptr;
    expressions_.SetModel(nullptr);
    model_.trackPlayer = nullptr;
    model_.Release();
    if (file_) file_->Release();
    file_ = nullptr;
}

bool TutorialHost::RenderInto(RenderTarget& target, const RenderTargetRect& rect) {
    if (!Loaded() || !camera_) return false;
    // Made again only when the rectangle moves: drawn every frame.
    target.SetClipPlanes(kTutorialNearClip, kTargetFarClip);
    // The portrait and the panel have a target each, so drawing both in one frame does not make
    // either rectangle change.
    if (!target.Create(rect)) return false;
    // The host draws through its own camera, not the frame's layers.
    LayerManager::SetHooksEnabled(false);
    RwCamera* began = target.Begin(camera_);
    // End is paired with a Begin that worked. A failed Begin does not return early, because the
    // layer hooks must be switched on again on both paths.
    if (began) {
        RpClump_Render(model_.clump);
        target.End(camera_);
    }
    LayerManager::SetHooksEnabled(true);
    return began != nullptr;
}

// The screen's share of the host.

bool TutorialScreen::RenderHostIntoPanel(NinePanel& panel) {
    auto span = [&panel](int32_t piece, bool across) {
        const RwTex* tex = panel.pieces[static_cast<size_t>(piece)];
        // A border without a texture takes no room, so the picture then reaches the panel's edge
        // on that side.
        if (!tex || !tex->surface) return 0;
        return across ? tex->surface->width : tex->surface->height;
    };
    const int32_t left = span(NinePanel::kLeftBorder, true);
    const int32_t right = span(NinePanel::kRightBorder, true);
    const int32_t top = span(NinePanel::kTopBorder, false);
    const int32_t bottom = span(NinePanel::kBottomBorder, false);
    const RenderTargetRect rect{panel.x + left, panel.y + top, panel.width - left - right,
                                panel.height - top - bottom};
    return host_ && rect.width > 0 && rect.height > 0 && host_->RenderInto(host_->Panel(), rect);
}

TutorialHost* TutorialScreen::LoadedHost() const {
    return host_ && host_->Loaded() ? host_.get() : nullptr;
}

// For panels on other screens that show the host: it moves the animation on when the tutorial
// screen's own Update is not doing so, and does nothing without a loaded host.
void TutorialScreen::AdvanceHostForPanel(float dt) {
    if (active && box_ && HostAnimated()) return;
    if (TutorialHost* host = LoadedHost()) host->Update(dt);
}
