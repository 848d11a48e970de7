#include "game/minigames/staff_walk_out.h"

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "framework/app/main_framework.h"
#include "framework/scene/scene_xforms.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_scene.h"
#include "game/shop/zinnet.h"

namespace {

// The bone the camera follows, and how far above it it looks.
constexpr int32_t kFollowBone = 1;
constexpr float kLookAbove = 12.7f;

float TotalTime() {
    const MainFramework* app = GetApplication();
    return app ? app->totalTime : 0.0f;
}

}  // namespace

bool StaffWalkOut::Update(float) {
    RefreshCameraFrame(camera);
    switch (state) {
        case kIntro:
            if (box.TakeTicked()) Begin();
            break;
        case kToFloor:
            if (!participant || participant->settled) state = kSetOff;
            break;
        case kSetOff:
            SetOff();
            break;
        case kFollow:
            LookAtHer();
            if (!participant || participant->moveMode == Actor::kStanding) state = kFade;
            break;
        default:
            break;
    }
    return true;
}

void StaffWalkOut::Begin() {
    if (MainFramework* app = GetApplication()) app->SetCursorVisible(false);
    if (!shop || !participant || participant->GetWorld() == shop->World()) {
        state = kSetOff;
        return;
    }
    camera = shop->currentCamera;
    RwVec3 spot{};
    RwVec3 target{};
    const bool found = shop->GetLocator(kFloorSpot, &target, nullptr) &&
                       shop->FindFreeSpotNear(participant, &target, &spot, false,
                                              &shop->Grids().Floor(), 0, nullptr, false);
    if (found && participant->WalkTo(&spot, nullptr, shop->World())) {
        participant->previousState = participant->state;
        participant->state = Worker::kStateWalkTask;
        participant->PushState(Worker::kStateStormOut);
        state = kToFloor;
        return;
    }
    // A walk that cannot be planned would never arrive: she is put there.
    participant->MoveToWorld(shop->World());
    participant->TeleportTo(found ? &spot : &target, nullptr);
    state = kSetOff;
}

void StaffWalkOut::SetOff() {
    if (!shop || !participant) {
        camera = nullptr;
        state = kFade;
        return;
    }
    participant->ResetToIdle();
    camera = shop->currentCamera;
    if (camera && camera->object.xform)
        savedCameraMatrix = *RwXform_GetWorldMatrix(camera->object.xform);
    LookAtHer();
    std::vector<RwVec3> route;
    if (!shop->Grids().Entrances().empty()) {
        const Entrance& entry = shop->Grids().Entrances().front();
        route.assign(entry.path.rbegin(), entry.path.rend());
        route.push_back(entry.position);
    }
    participant->WalkRoute(route, nullptr, shop->World());
    if (ServePoint* point = participant->servePoint) {
        point->taken = 0;
        point->girl = nullptr;
        participant->servePoint = nullptr;
    }
    participant->previousState = participant->state;
    participant->state = Worker::kStateWalkTask;
    participant->PushState(Worker::kStateWalkedOut);
    sceneStart = TotalTime();
    state = kFollow;
}

void StaffWalkOut::LookAtHer() {
    RwXform* frame = camera ? camera->object.xform : nullptr;
    const RwXformMatrix* bone = participant ? participant->GetBoneMatrix(kFollowBone) : nullptr;
    if (!frame || !bone) return;
    const RwVec3 eye = RwXform_GetWorldMatrix(frame)->pos;
    const RwVec3 target{bone->pos.x, bone->pos.y + kLookAbove, bone->pos.z};
    XformLookAt(frame, &eye, &target, nullptr);
}

bool StaffWalkOut::Render() {
    switch (state) {
        case kIntro:
            RenderShop(camera ? camera : shop ? shop->currentCamera : nullptr, false);
            break;
        case kToFloor:
        case kSetOff:
        case kFollow:
            RenderShop(camera, true);
            break;
        case kFade: {
            ClearCameraToBlack(camera);
            if (!camera || !RwCamera_BeginUpdate(camera)) {
                state = kFinished;
                break;
            }
            if (shop && shop->World()) RpWorld_Render(shop->World());
            DrawLetterbox(camera, sceneStart);
            const bool black = FadeOut(camera, kFadeSeconds);
            RwCamera_EndUpdate(camera);
            if (black) {
                SetXformWorldMatrix(camera->object.xform, &savedCameraMatrix, 0);
                state = kFinished;
            }
            break;
        }
        default:
            ClearCameraToBlack(camera);
            break;
    }
    return true;
}

void StaffWalkOut::RenderShop(RwCamera* through, bool bars) {
    if (!through || !RwCamera_BeginUpdate(through)) return;
    if (shop && shop->World()) {
        RpWorld_Render(shop->World());
        shop->RenderCharacterShadows(through);
    }
    if (bars) DrawLetterbox(through, sceneStart);
    RwCamera_EndUpdate(through);
}
