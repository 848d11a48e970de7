/*
 * Drives the shop screen from set-up to release, and does its work on every update. An update
 * ticks the scene first, then moves the camera blend, then places the sound listener, so the
 * listener gets the pose the blend has just produced. SwitchCamera only starts a glide; later
 * updates advance it and step to the next camera when it ends. The sky and beam textures last from
 * Init to Cleanup, while the marker and the ambience stream go with each Unload, which Cleanup
 * also runs.
 */
#include "game/shop/shop_view.h"

#include <new>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_state.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/streamed_sound.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/rws_file.h"
#include "framework/services/load_failures.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_page.h"
#include "game/model/game_services.h"
#include "game/model/shop.h"
#include "game/shop/camera_frame.h"
#include "game/shop/shop_process.h"

namespace {

constexpr char kAmbienceFolder[] = "Druvo/Seattle/Ambience/";
constexpr char kMarkerFile[] = "Misc/Models/obj_misc_ufo.rws";
constexpr char kStarsTexture[] = "Misc/Textures/tx8_misc_stars";
constexpr char kLaserTexture[] = "Misc/Textures/tx8_misc_laser";
constexpr char kSparkleTexture[] = "Shops/Textures/tx8_misc_smoke1";
constexpr float kAmbienceVolume = 0.25f;
constexpr int32_t kCaptureMaskSize = 128;

// Leaves the emitter configured but switched off. If Create fails, nothing is set.
void SetUpSparkles(ParticleEmitter& sparkles) {
    if (!sparkles.Create()) return;
    const RwColourF start{1.0f, 1.0f, 1.0f, 80.0f / 255.0f};
    const RwColourF end{0.0f, 0.0f, 1.0f, 0.0f};
    const RwColourF none{0.0f, 0.0f, 0.0f, 0.0f};
    sparkles.SetStartColour(&start, &none);
    sparkles.SetEndColour(&end, &none);
    sparkles.SetStartSize(1.0f, 1.0f, 0.0f, 0.0f);
    sparkles.SetEndSize(1.0f, 1.0f, 0.0f, 0.0f);
    const MainFramework* app = GetApplication();
    // Seeds from the running time cut to a whole number, or 0 without an application.
    sparkles.SetSeed(static_cast<int32_t>(app ? app->totalTime : 0.0f));
    sparkles.SetEmission(30, 0.008333334f, 0, 0, 0.0f);
    sparkles.SetEmitterSize(0.2f, 0.2f, 0.2f);
    sparkles.SetAngleParam(1.5f);
    sparkles.SetLife(1.0f, 0.5f);
    sparkles.SetTexture(kSparkleTexture, nullptr, nullptr);
    // Adding onto the background means a particle whose alpha falls from 80/255 to 0 fades away
    // without darkening what is behind it.
    sparkles.SetBlend(RW_BLEND_SRC_ALPHA, RW_BLEND_ONE);
    const RwVec3 up{0.0f, 5.0f, 0.0f};
    sparkles.SetDirection(&up, 0.0f, nullptr, 0.0f);
    sparkles.SetVelocity(&up, nullptr);
    sparkles.SetEnabled(false);
}

}  // namespace

ShopView::ShopView(Shop* viewed, int32_t viewId)
    : ShopScene(viewed), ufoPopup_(*this), viewId_(viewId) {
    // While this is false, OnKey turns keys away and Update places no listener.
    shown = false;
}

// A virtual call in a destructor resolves to this class's own version, so the release covers
// ShopView's members before the base destructors run.
ShopView::~ShopView() { Cleanup(); }

// Sites 4 and 5 share one recording. Site 3 gives "Druvo/Seattle/Ambience/Harbour"; 0 or 6 gives
// an empty name, for which ShowAmbience opens no stream.
std::string ShopView::AmbienceName(int siteNumber) {
    static const char* const kDistricts[] = {"Business", "Residential", "Harbour", "Industrial",
                                             "Industrial"};
    if (siteNumber < 1 || siteNumber > 5) return "";
    return std::string(kAmbienceFolder) + kDistricts[siteNumber - 1];
}

// Only a failing scene makes this fail. The texture results are not tested, so either owner may be
// null afterwards.
bool ShopView::Init() {
    if (!ShopScene::Init(GetShop())) return false;
    starsTexture_.reset(RwTex_Read(kStarsTexture, nullptr));
    laserTexture_.reset(RwTex_Read(kLaserTexture, nullptr));
    SetUpSparkles(captureSparkles_);
    ufoPopup_.Build();
    return true;
}

bool ShopView::Load(int newLevel, bool keep) {
    MainFramework* app = GetApplication();
    // Counted before any loading, so the message below can name a file that failed during this
    // load and not an earlier one.
    const int mark = CountLoadFailures();
    if (!ShopScene::Load(newLevel, keep) || !LoadSelectionMarker()) {
        // The city behind would leave the player with a bought site and no
        // shop to play.
        if (app)
            app->StopWithFailure(WithFileNamedSince(
                "Cannot load the shop: a file it needs is missing or damaged.", mark));
        return false;
    }
    GetGameServices().cityRefreshDistrictStores();
    if (app && app->input) app->input->Flush();
    blend_.ForgetRunning();
    return true;
}

// The marker is a clone because the file that holds the original is released on return. An
// existing marker is reused until Unload drops it; a file without clumps counts as a failure and
// makes Load fail.
bool ShopView::LoadSelectionMarker() {
    if (selectionMarker_) return true;
    const SceneFileOwner file(RWSfile::Load(kMarkerFile, 0));
    if (file && !file->clumps.empty()) selectionMarker_.reset(RpClump_Clone(file->clumps.front()));
    return selectionMarker_ != nullptr;
}

// Clears the pages' shared world only if it is this shop's, so another world set there stays. The
// ambience stream is destroyed, not just stopped; the next showing opens a new one.
bool ShopView::Unload(bool dropStaff) {
    // The menu pages must not draw into the world about to go.
    if (World() && MenuPage::GetSharedWorld() == World()) MenuPage::SetSharedWorld(nullptr);
    ShopScene::Unload(dropStaff);
    blend_.Stop();
    ambience_.reset();
    selectionMarker_.reset();
    return true;
}

bool ShopView::Cleanup() {
    MenuPage::SetSharedWorld(nullptr);
    ReleaseShared();
    ufoPopup_.ReleaseFont();
    Sounds().ReleaseAll();
    // The shop must be told while GetShop still returns it, so this comes before ForgetShop.
    if (GetShop()) GetShop()->ForgetView(this);
    ForgetShop();
    starsTexture_.reset();
    ReleaseCaptureTargets();
    laserTexture_.reset();
    ufoPopup_.Destroy();
    // The emitter's atomic belongs to this view but may sit in the shop's world, so it is taken
    // out before Unload takes that world down.
    if (RpDrawable* sparkles = captureSparkles_.GetAtomic()) {
        if (RpWorld* in = RpDrawable_GetWorld(sparkles)) RpWorld_RemoveDrawable(in, sparkles);
    }
    Unload(true);
    return true;
}

// Activating runs one update of zero length and does not show the screen; deactivating hides it.
bool ShopView::OnActivate(bool on) {
    if (on) {
        Update(0.0f);
        return true;
    }
    return SetShown(false);
}

bool ShopView::SetShown(bool show) {
    Screen::SetShown(show);
    // Reset on showing and on hiding alike: a button or Shift released while another screen has
    // the input would otherwise leave the view turning or locked.
    rotationSuspended_ = 0;
    rotating_ = 0;
    const MainFramework* app = GetApplication();
    if (MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr)
        mouse->SetCaptured(false);
    Sounds().ShowMurmur(show);
    Sounds().Mute(!show);
    ShowAmbience(show);
    return true;
}

// The stream is opened at the first showing and only stopped on hiding, so later showings restart
// the same one. If there is no name or the opening fails, the owner stays null and the next
// showing tries again.
void ShopView::ShowAmbience(bool show) {
    if (show && !ambience_ && GetShop() && gSoundInterface) {
        const std::string name = AmbienceName(GetShop()->GetSiteIndex());
        if (!name.empty()) ambience_.reset(gSoundInterface->OpenStream(name.c_str(), true, true));
        if (ambience_) {
            ambience_->SetVolume(kAmbienceVolume);
            ambience_->PlayLooped();
        }
    } else if (ambience_) {
        if (show) {
            ambience_->SetVolume(kAmbienceVolume);
            ambience_->PlayLooped();
        } else {
            ambience_->Stop();
        }
    }
}

// Returns the tick's answer; the blend, the listener and the hover tip do not affect it.
bool ShopView::Update(float dt) {
    ShopProcess& process = GetShopProcess();
    ++process.updateCounter;
    // True on one update in 256, when the low eight bits of the counter are zero: at 256, 512 and
    // so on.
    SetUpdateTick((process.updateCounter & 0xFF) == 0);
    Sounds().Update(shown);
    captureSparkles_.Update(dt);
    const bool placed = shown && Cameras().Current();
    const RwXformMatrix* before = placed ? CameraPose(Cameras().Current()) : nullptr;
    // Copied by value, because the tick and the blend can move the very matrix that the pointer
    // refers to.
    const RwVec3 from = before ? before->pos : RwVec3{};
    const bool answer = Tick(dt);
    UpdateCameraBlend(dt);
    if (placed && Cameras().Current()) PlaceListener(from);
    GetHoverTip().Update(dt);
    return answer;
}

// Progress of 0 or less means no glide is under way. From 1.0 on, the glide is closed in this
// update without a further Advance.
void ShopView::UpdateCameraBlend(float dt) {
    CameraFrame* frame = GetCurrentCameraFrame();
    if (!frame || blend_.Progress() <= 0.0f) return;
    const HelperCamera* followCamera = Cameras().FollowCamera();
    RwCamera* blended =
        Cameras().Following() && followCamera ? followCamera->camera : frame->camera;
    if (blend_.Progress() >= 1.0f) {
        // The blended camera was picked before this step, so PutBack restores the camera that was
        // moved, even though NextCamera may have changed the current frame.
        if (!blend_.Finish()) NextCamera();
        blend_.PutBack(blended);
        return;
    }
    blend_.Advance(blended, dt);
}

// The velocity is the movement within this update: going from x = 10 to x = 10.5 gives 0.5 along
// x.
void ShopView::PlaceListener(const RwVec3& before) {
    const RwXformMatrix* now = CameraPose(Cameras().Current());
    if (!gSoundInterface || !now) return;
    const RwVec3 velocity = RwVec3_Sub(now->pos, before);
    gSoundInterface->SetListener(now);
    gSoundInterface->SetListenerVelocity(&velocity);
    gSoundInterface->SetDopplerFactor(1.0f);
    gSoundInterface->SetDistanceFactor(1.0f);
}

void ShopView::SwitchCamera() {
    Cameras().StopFollowing();
    blend_.DropFollowReturn();
    CameraFrame* current = GetCurrentCameraFrame();
    if (!current) return;
    // Read before Show below can replace the current camera, so the glide starts from the pose the
    // player was seeing.
    RwCamera* from = Cameras().Current();
    CameraFrame* target = current;
    bool fromFollow = false;
    // On the view's own camera the goal is the next view. On another camera, such as the follow
    // camera, the goal is the current view's own camera.
    if (Cameras().Current() == current->camera) {
        target = PeekNextCameraFrame();
    } else {
        Cameras().Show(current->camera);
        fromFollow = true;
    }
    if (blend_.Running()) {
        // The step under way finishes at once; the blend starts from there.
        blend_.Cut();
        // With views A, B and C, a second Tab during the glide from A to B lands on B, restores
        // A's camera and then glides from B to C.
        NextCamera();
        blend_.PutBack(current->camera);
        fromFollow = false;
        from = Cameras().Current();
        target = PeekNextCameraFrame();
    }
    // If the glide cannot start, the view cuts straight to the next camera.
    if (!blend_.Start(from, target ? target->camera : nullptr, fromFollow)) NextCamera();
}

// Old targets go first, so a repeated call replaces them. If only one of the two can be made, the
// result is false and that one stays until ReleaseCaptureTargets.
bool ShopView::CreateCaptureTargets() {
    ReleaseCaptureTargets();
    const MainFramework* app = GetApplication();
    RwSurface* frame = app && app->video ? app->video->GetFrameRaster() : nullptr;
    if (!frame) return false;
    // With alpha: the rectangle round the figure shows through where it is clear.
    captureSurface_.reset(RwSurface_Create(frame->width, frame->height, 32,
                                           uint32_t(RW_SURFACE_CAMERA_TEXTURE) | RW_FORMAT_8888));
    RwSurface* mask = RwSurface_Create(kCaptureMaskSize, kCaptureMaskSize, 32, RW_SURFACE_TEXTURE);
    captureMask_.reset(mask ? RwTex_Create(mask) : nullptr);
    // Without a texture to hold it the mask raster has no owner, so it is destroyed here.
    if (mask && !captureMask_) RwSurface_Destroy(mask);
    return captureSurface_ && captureMask_;
}

void ShopView::ReleaseCaptureTargets() {
    captureSurface_.reset();
    captureMask_.reset();
}

// Null when memory runs out. The id is the view bit plus the index, so index 3 gives 0x2003. Init
// is left to the caller.
ShopScreen* ShopView_Make(Shop* shop, int viewIndex) {
    return new (std::nothrow) ShopView(shop, kShopViewBit + viewIndex);
}
