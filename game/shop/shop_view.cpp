#include "game/shop/shop_view.h"
#include "game/shop/shop_matrices.h"

#include <cmath>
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
#include "framework/scene/rotation_blend.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/nine_panel.h"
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
constexpr float kBlendStart = 0.000001f;
constexpr int32_t kCaptureMaskSize = 128;

RwXformMatrix* WorldMatrixOf(RwCamera* camera) {
    return camera && camera->object.xform ? RwXform_GetWorldMatrix(camera->object.xform) : nullptr;
}

void PlaceCamera(RwCamera* camera, const RwXformMatrix& matrix, const RwVec2& window) {
    if (!camera) return;
    RwCamera_SetViewWindow(camera, &window);
    if (camera->object.xform) RwXform_Transform(camera->object.xform, &matrix, RW_COMBINE_REPLACE);
}

void ReleaseAmbience(StreamedSound*& stream) {
    SoundInstance* sound = stream;
    SoundInstance_Release(sound);
    stream = nullptr;
}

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
    sparkles.SetSeed(static_cast<int32_t>(app ? app->totalTime : 0.0f));
    sparkles.SetEmission(30, 0.008333334f, 0, 0, 0.0f);
    sparkles.SetEmitterSize(0.2f, 0.2f, 0.2f);
    sparkles.SetAngleParam(1.5f);
    sparkles.SetLife(1.0f, 0.5f);
    sparkles.SetTexture(kSparkleTexture, nullptr, nullptr);
    sparkles.SetBlend(RW_BLEND_SRC_ALPHA, RW_BLEND_ONE);
    const RwVec3 up{0.0f, 5.0f, 0.0f};
    sparkles.SetDirection(&up, 0.0f, nullptr, 0.0f);
    sparkles.SetVelocity(&up, nullptr);
    sparkles.SetEnabled(false);
}

}  // namespace

ShopView::ShopView(Shop* viewed, int32_t viewId) : ShopScene(viewed), viewId_(viewId) {
    shown = false;
}

ShopView::~ShopView() { Cleanup(); }

std::string ShopView::AmbienceName(int siteNumber) {
    static const char* const kDistricts[] = {"Business", "Residential", "Harbour", "Industrial",
                                             "Industrial"};
    if (siteNumber < 1 || siteNumber > 5) return "";
    return std::string(kAmbienceFolder) + kDistricts[siteNumber - 1];
}

bool ShopView::Init() {
    if (!ShopScene::Init(GetShop())) return false;
    starsTexture = RwTex_Read(kStarsTexture, nullptr);
    laserTexture = RwTex_Read(kLaserTexture, nullptr);
    SetUpSparkles(captureSparkles);
    BuildUfoPopup();
    return true;
}

bool ShopView::Load(int newLevel, bool keep) {
    if (!ShopScene::Load(newLevel, keep)) return false;
    if (!selectionMarker) {
        RWSfile* file = RWSfile::Load(kMarkerFile, 0);
        if (file && !file->clumps.empty()) selectionMarker = RpClump_Clone(file->clumps.front());
        if (file) file->Release();
        if (!selectionMarker) return false;
    }
    GetGameServices().cityRefreshDistrictStores();
    if (MainFramework* app = GetApplication(); app && app->input) app->input->Flush();
    blendRunning = 0;
    return true;
}

bool ShopView::Unload(bool dropStaff) {
    // The menu pages must not draw into the world about to go.
    if (World() && MenuPage::GetSharedWorld() == World()) MenuPage::SetSharedWorld(nullptr);
    ShopScene::Unload(dropStaff);
    cameraBlend = 0.0f;
    blendFromFollow = 0;
    ReleaseAmbience(ambienceSound);
    if (selectionMarker) RpClump_Destroy(selectionMarker);
    selectionMarker = nullptr;
    return true;
}

bool ShopView::Cleanup() {
    MenuPage::SetSharedWorld(nullptr);
    ReleaseShared();
    Font_Release(popupFont);
    Sounds().ReleaseAll();
    if (GetShop() && GetShop()->view == this) GetShop()->view = nullptr;
    ForgetShop();
    ReleaseTexture(starsTexture);
    ReleaseCaptureTargets();
    ReleaseTexture(laserTexture);
    ufoPopup.reset();
    for (TextButton*& button : ufoButtons) button = nullptr;
    if (RpDrawable* sparkles = captureSparkles.GetAtomic()) {
        if (RpWorld* in = RpDrawable_GetWorld(sparkles)) RpWorld_RemoveDrawable(in, sparkles);
    }
    Unload(true);
    return true;
}

bool ShopView::OnActivate(bool on) {
    if (on) {
        Update(0.0f);
        return true;
    }
    return SetShown(false);
}

bool ShopView::SetShown(bool show) {
    Screen::SetShown(show);
    rotationSuspended_ = 0;
    rotating_ = 0;
    const MainFramework* app = GetApplication();
    if (MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr)
        mouse->SetCaptured(false);
    Sounds().ShowMurmur(show);
    Sounds().Mute(!show);
    if (show && !ambienceSound && GetShop() && gSoundInterface) {
        const std::string name = AmbienceName(GetShop()->siteIndex);
        if (!name.empty()) ambienceSound = gSoundInterface->OpenStream(name.c_str(), true, true);
        if (ambienceSound) {
            ambienceSound->SetVolume(kAmbienceVolume);
            ambienceSound->PlayLooped();
        }
    } else if (ambienceSound) {
        if (show) {
            ambienceSound->SetVolume(kAmbienceVolume);
            ambienceSound->PlayLooped();
        } else {
            ambienceSound->Stop();
        }
    }
    return true;
}

bool ShopView::Update(float dt) {
    ShopProcess& process = GetShopProcess();
    ++process.updateCounter;
    SetUpdateTick((process.updateCounter & 0xFF) == 0);
    Sounds().Update(shown);
    captureSparkles.Update(dt);
    const bool placed = shown && Cameras().Current();
    const RwXformMatrix* before = placed ? WorldMatrixOf(Cameras().Current()) : nullptr;
    const RwVec3 from = before ? before->pos : RwVec3{};
    const bool answer = Tick(dt);
    UpdateCameraBlend(dt);
    if (placed && Cameras().Current()) PlaceListener(from);
    GetHoverTip().Update(dt);
    return answer;
}

void ShopView::UpdateCameraBlend(float dt) {
    CameraFrame* frame = GetCurrentCameraFrame();
    if (!frame || cameraBlend <= 0.0f) return;
    const HelperCamera* followCamera = Cameras().FollowCamera();
    RwCamera* blended =
        Cameras().Following() && followCamera ? followCamera->camera : frame->camera;
    if (cameraBlend >= 1.0f) {
        cameraBlend = 0.0f;
        if (blendFromFollow) {
            blendFromFollow = 0;
        } else {
            NextCamera();
        }
        blendRunning = 0;
        PlaceCamera(blended, savedCameraMatrix, windowFrom);
        return;
    }
    cameraBlend = std::fmin(cameraBlend + dt, 1.0f);
    const float t = std::sin(cameraBlend * kHalfPi);
    RwVec3 position{};
    blendPath.Evaluate(t, &position);
    const RwXformMatrix pose = QuatMatrix(Slerp(blendCache, blendFrom, blendTo, t), position);
    const RwVec2 window{windowFrom.x + (windowTo.x - windowFrom.x) * cameraBlend,
                        windowFrom.y + (windowTo.y - windowFrom.y) * cameraBlend};
    PlaceCamera(blended, pose, window);
}

void ShopView::PlaceListener(const RwVec3& before) {
    const RwXformMatrix* now = WorldMatrixOf(Cameras().Current());
    if (!gSoundInterface || !now) return;
    const RwVec3 velocity = RwVec3_Sub(now->pos, before);
    gSoundInterface->SetListener(now);
    gSoundInterface->SetListenerVelocity(&velocity);
    gSoundInterface->SetDopplerFactor(1.0f);
    gSoundInterface->SetDistanceFactor(1.0f);
}

void ShopView::SwitchCamera() {
    Cameras().StopFollowing();
    blendFromFollow = 0;
    CameraFrame* current = GetCurrentCameraFrame();
    if (!current) return;
    RwCamera* from = Cameras().Current();
    CameraFrame* target = current;
    if (Cameras().Current() == current->camera) {
        target = PeekNextCameraFrame();
    } else {
        Cameras().Show(current->camera);
        blendFromFollow = 1;
    }
    if (blendRunning) {
        // The step under way finishes at once; the blend starts from there.
        cameraBlend = 0.0f;
        NextCamera();
        PlaceCamera(current->camera, savedCameraMatrix, windowFrom);
        blendFromFollow = 0;
        from = Cameras().Current();
        target = PeekNextCameraFrame();
    }
    blendRunning = 1;
    const RwXformMatrix* start = WorldMatrixOf(from);
    const RwXformMatrix* end = target ? WorldMatrixOf(target->camera) : nullptr;
    if (!start || !end) {
        NextCamera();
        return;
    }
    RtRotQuat_FromMatrix(&blendFrom, start);
    RtRotQuat_FromMatrix(&blendTo, end);
    RtRotQuat_PrepareSlerp(&blendFrom, &blendTo, &blendCache);
    cameraBlend = kBlendStart;
    windowFrom = from->viewWindow;
    windowTo = target->camera->viewWindow;
    savedCameraMatrix = blendFromFollow ? *end : *start;
    const RwVec3 points[2] = {start->pos, end->pos};
    blendPath.BuildSmooth(points, 2, false);
}

bool ShopView::CreateCaptureTargets() {
    ReleaseCaptureTargets();
    const MainFramework* app = GetApplication();
    RwSurface* frame = app && app->video ? app->video->GetFrameRaster() : nullptr;
    if (!frame) return false;
    captureSurface = RwSurface_Create(frame->width, frame->height, 32, RW_SURFACE_CAMERA_TEXTURE);
    RwSurface* mask = RwSurface_Create(kCaptureMaskSize, kCaptureMaskSize, 32, RW_SURFACE_TEXTURE);
    captureMask = mask ? RwTex_Create(mask) : nullptr;
    if (mask && !captureMask) RwSurface_Destroy(mask);
    return captureSurface && captureMask;
}

void ShopView::ReleaseCaptureTargets() {
    if (captureSurface) RwSurface_Destroy(captureSurface);
    captureSurface = nullptr;
    ReleaseTexture(captureMask);
}

ShopScreen* ShopView_Make(Shop* shop, int viewIndex) {
    return new (std::nothrow) ShopView(shop, kShopViewBit + viewIndex);
}
