#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/shadows.h"
#include "framework/scene/xml_node.h"
#include "framework/scene/xml_number.h"
#include "game/shop/camera_frame.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_scene.h"
#include "game/shop/zinnet.h"

namespace {

constexpr float kNearClip = 2.54f;
constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.017453292f;
constexpr float kRobberyLimit = 45.0f;
// Soft, light character shadows lifted a little off the floor; the floor
// and scenery (the world's own drawables) take them, skinned figures do not.
constexpr float kShadowStrength = 0.5f;
constexpr float kShadowOffset = 2.0f;
constexpr int32_t kShadowBlurPasses = 3;
constexpr float kShadowGroundShift = 0.2f;
constexpr int32_t kCharacterShadowFlags = COLLIDE_ONLY_EXCLUDED | COLLIDE_SKIP_SKINNED;

VideoSubsystem* Video() { return GetApplication() ? GetApplication()->video : nullptr; }

// A video not sized yet has no aspect; a square one keeps the views finite.
float ScreenAspect() {
    VideoSubsystem* video = Video();
    const float aspect = video ? video->GetAspect() : 0.0f;
    return aspect > 0.0f ? aspect : 1.0f;
}

const char* CameraName(const RwCamera* camera) {
    return camera->object.xform ? GetXformName(camera->object.xform) : "";
}

struct Collected {
    std::vector<CameraFrame*>* shop;
    std::vector<CameraFrame*>* kitchen;
    float farClip;
};

RwCamera* Register(RwCamera* camera, void* data) {
    const Collected& into = *static_cast<Collected*>(data);
    if (VideoSubsystem* video = Video()) {
        camera->frameBuffer = video->GetFrameRaster();
        camera->depthBuffer = video->GetDepthRaster();
    }
    CameraFrame* frame = new (std::nothrow) CameraFrame;
    if (!frame) return camera;
    const float aspect = ScreenAspect();
    frame->fov = 2.0f * std::atan(camera->viewWindow.x) * kDegrees;
    if (aspect > 1.0f) frame->fov *= aspect;
    frame->minFov = frame->maxFov = frame->fov;
    frame->camera = camera;
    RwCamera_SetFarClip(camera, into.farClip);
    RwCamera_SetNearClip(camera, kNearClip);
    (std::strstr(CameraName(camera), "Kitch") ? into.kitchen : into.shop)->push_back(frame);
    return camera;
}

RpClump* RegisterClumpCameras(RpClump* clump, void* data) {
    RpClump_ForAllCameras(clump, Register, data);
    return clump;
}

// Takes the camera of that name (any case) out of the list, null when none.
CameraFrame* TakeOutCamera(std::vector<CameraFrame*>* frames, const char* name) {
    for (auto it = frames->begin(); it != frames->end(); ++it) {
        if (strcasecmp(CameraName((*it)->camera), name) != 0) continue;
        CameraFrame* frame = *it;
        frames->erase(it);
        return frame;
    }
    return nullptr;
}

// Text that is no finite number leaves the value as it was.
void ReadFloat(const XmlNode* element, const char* attribute, float* value) {
    ReadXmlNumber(element->GetAttribute(attribute), value);
}

}  // namespace

void ShopScene::CollectCameras(RpWorld* source) {
    const RwVec3 diagonal = RwVec3_Sub(World()->box.maximum, World()->box.minimum);
    Collected into{&shopCameras, &kitchenCameras, RwVec3_Length(&diagonal)};
    RpWorld_ForAllClumps(source, RegisterClumpCameras, &into);
}

void ShopScene::TakeMiniGameCameras() {
    if (CameraFrame* rat = TakeOutCamera(&shopCameras, "ratCam")) {
        if (rat->camera->object.xform)
            ratCamMatrix = *RwXform_GetWorldMatrix(rat->camera->object.xform);
        delete rat;
    }
    if (CameraFrame* robbery = TakeOutCamera(&shopCameras, "robCam")) {
        delete robberyCamera;
        robberyCamera = robbery;
        robberyCamera->left = robberyCamera->right = kRobberyLimit;
        robberyCamera->up = robberyCamera->down = 0.0f;
        robberyCamera->minFov = robberyCamera->maxFov = 0.0f;
    }
}

bool ShopScene::SetUpCameras() {
    CollectCameras(World());
    TakeMiniGameCameras();
    if (!shopCameras.empty())
        std::qsort(shopCameras.data(), shopCameras.size(), sizeof(CameraFrame*), _SortCameras);
    currentShopView = 0;
    currentKitchenView = 0;
    if (shopCameras.empty()) return false;
    currentCamera = shopCameras.front()->camera;
    ReadCameraFrames(&shopCameras, Assets().SceneFile());
    if (Assets().KitchenFile()) ReadCameraFrames(&kitchenCameras, Assets().KitchenFile());
    return true;
}

int ShopScene::_SortCameras(const void* a, const void* b) {
    const CameraFrame* left = *static_cast<CameraFrame* const*>(a);
    const CameraFrame* right = *static_cast<CameraFrame* const*>(b);
    return std::strcmp(CameraName(left->camera), CameraName(right->camera));
}

bool ShopScene::ReadCameraFrames(std::vector<CameraFrame*>* frames, RWSfile* file) {
    XmlNode* root = file ? file->companion.GetRoot() : nullptr;
    if (!root) return true;
    std::vector<XmlNode*> pending(1, root);
    while (!pending.empty()) {
        XmlNode* node = pending.back();
        pending.pop_back();
        for (auto child = node->GetChildren().rbegin(); child != node->GetChildren().rend();
             ++child)
            pending.push_back(*child);
        if (node == root || node->GetName() != "frame") continue;
        const std::string& name = node->GetAttribute("name");
        if (name.empty()) continue;
        for (CameraFrame* frame : *frames) {
            if (strcasecmp(CameraName(frame->camera), name.c_str()) != 0) continue;
            ReadFloat(node, "left", &frame->left);
            ReadFloat(node, "right", &frame->right);
            ReadFloat(node, "up", &frame->up);
            ReadFloat(node, "down", &frame->down);
            ReadFloat(node, "maxfov", &frame->maxFov);
            ReadFloat(node, "minfov", &frame->minFov);
            SetCameraFov(frame->camera, frame->fov);
            break;
        }
    }
    return true;
}

void ShopScene::SetCameraFov(RwCamera* camera, float fovDegrees) {
    const float half = fovDegrees * 0.5f * kRadians;
    const float aspect = ScreenAspect();
    const RwVec2 window = aspect > 1.0f ? RwVec2{std::tan(half), std::tan(half / aspect)}
                                        : RwVec2{std::tan(aspect * half), std::tan(half)};
    RwCamera_SetViewWindow(camera, &window);
}

CameraFrame* ShopScene::GetCurrentCameraFrame() {
    const std::vector<CameraFrame*>& frames = kitchenView ? kitchenCameras : shopCameras;
    const int32_t current = kitchenView ? currentKitchenView : currentShopView;
    if (current < 0 || current >= static_cast<int32_t>(frames.size())) return nullptr;
    return frames[current];
}

CameraFrame* ShopScene::PeekNextCameraFrame() {
    const std::vector<CameraFrame*>& frames = kitchenView ? kitchenCameras : shopCameras;
    if (frames.empty()) return nullptr;
    const int32_t current = kitchenView ? currentKitchenView : currentShopView;
    return frames[(current + 1) % static_cast<int32_t>(frames.size())];
}

void ShopScene::NextCamera() {
    followActive = 0;
    std::vector<CameraFrame*>& frames = kitchenView ? kitchenCameras : shopCameras;
    if (frames.empty()) return;
    int32_t& current = kitchenView ? currentKitchenView : currentShopView;
    const int32_t count = static_cast<int32_t>(frames.size());
    // Another camera (the follow camera) gives way to the current shop view
    // without advancing.
    if (!kitchenView && currentCamera != frames[current]->camera) {
        currentCamera = frames[current]->camera;
        return;
    }
    current = (current + 1) % count;
    currentCamera = frames[current]->camera;
}

void ShopScene::ToggleKitchenCamera() {
    if (kitchenCameras.empty()) return;
    kitchenView = !kitchenView;
    const CameraFrame* frame = GetCurrentCameraFrame();
    if (frame) currentCamera = frame->camera;
}

// The glide starts afresh at the next update, from the view that was current.
void ShopScene::FollowActor(Actor* actor) {
    if (!actor || !followCamera || !followCamera->camera) return;
    followCamera->SetName(std::to_string(actor->GetRosterNumber()));
    followCamera->blend = 1.0f;
    followActive = 1;
    RwCamera* follow = followCamera->camera;
    if (currentCamera && currentCamera != follow) {
        RwCamera_SetNearClip(follow, currentCamera->nearClip);
        RwCamera_SetFarClip(follow, currentCamera->farClip);
        RwCamera_SetViewWindow(follow, &currentCamera->viewWindow);
        if (currentCamera->object.xform && follow->object.xform)
            RwXform_Transform(follow->object.xform,
                              RwXform_GetWorldMatrix(currentCamera->object.xform),
                              RW_COMBINE_REPLACE);
    }
    currentCamera = follow;
}

namespace {

template <class Character>
void RenderShadowsIn(RwCamera* camera, const std::vector<Character*>& characters) {
    const RpWorld* shown = RwCamera_GetWorld(camera);
    for (Character* character : characters) {
        if (!character->clump || RpClump_GetWorld(character->clump) != shown) continue;
        RenderClumpShadow(camera, character->clump, nullptr, kCharacterShadowFlags);
    }
}

}  // namespace

void ShopScene::UseCharacterShadowSettings() {
    GetShadowSettings() =
        ShadowSettings{kShadowStrength, kShadowOffset, kShadowBlurPasses, 1, 1, kShadowGroundShift};
}

void ShopScene::RenderCharacterShadows(RwCamera* camera) {
    if (!camera) return;
    UseCharacterShadowSettings();
    ShadowSettings& settings = GetShadowSettings();
    RenderShadowsIn(camera, Customers().All());
    RenderShadowsIn(camera, Staff().General());
    RenderShadowsIn(camera, Staff().Girls());
    const ShadowSettings defaults;
    settings.strength = defaults.strength;
    settings.offsetFactor = defaults.offsetFactor;
    settings.groundShift = defaults.groundShift;
}
