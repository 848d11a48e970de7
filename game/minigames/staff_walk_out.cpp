/*
 * Plays the scene of a worker leaving the shop, as a chain of states shared by Update() and
 * Render(). Update() waits for the message box, has Begin() bring her onto the shop floor if she
 * is elsewhere, and has SetOff() send her out while LookAtHer() turns the camera. Render() draws
 * each state and alone turns kFade into kFinished, so both must keep being called for the scene to
 * end. The camera belongs to the shop: SetOff() saves its matrix and the end of the fade puts it
 * back.
 */
#include "game/minigames/staff_walk_out.h"

#include <vector>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "framework/app/app_cursor.h"
#include "framework/app/main_framework.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_xforms.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_scene.h"

namespace {

// The bone the camera follows, and how far above it it looks.
constexpr int32_t kFollowBone = 1;
constexpr float kLookAbove = Inches(5);

float TotalTime() {
    const MainFramework* app = GetApplication();
    return app ? app->totalTime : 0.0f;
}

}  // namespace

bool StaffWalkOut::Update(float) {
    RefreshCameraFrame(camera_);
    switch (state_) {
        case State::kIntro:
            if (Box().TakeTicked()) Begin();
            break;
        case State::kToFloor:
            // A missing participant moves on too, and SetOff() then goes straight to the fade.
            if (!Participant() || Participant()->IsSettled()) state_ = State::kSetOff;
            break;
        case State::kSetOff:
            SetOff();
            break;
        case State::kFollow:
            LookAtHer();
            if (!Participant() || Participant()->Movement() == Actor::MoveMode::Standing)
                state_ = State::kFade;
            break;
        case State::kFade:
        case State::kFinished:
            break;
    }
    return true;
}

void StaffWalkOut::Begin() {
    AppCursor_SetVisible(false);
    // No walk to the floor is needed when she is already in the shop's world, and none is possible
    // without a scene or a participant; SetOff() sorts out the latter.
    if (!Scene() || !Participant() || Participant()->GetWorld() == Scene()->World()) {
        state_ = State::kSetOff;
        return;
    }
    camera_ = Scene()->Cameras().Current();
    RwVec3 spot{};
    RwVec3 target{};
    const bool found = Scene()->GetLocator(kFloorSpot, &target, nullptr) &&
                       Scene()->FindFreeSpotNear(Participant(), &target, &spot, false,
                                                 &Scene()->Grids().Floor(), 0, nullptr, false);
    if (found && Participant()->WalkTo(&spot, nullptr, Scene()->World())) {
        Participant()->WalkThenEnter(WorkerState::StormOut);
        state_ = State::kToFloor;
        return;
    }
    // A walk that cannot be planned would never arrive: she is put there.
    Participant()->MoveToWorld(Scene()->World());
    // Without a free spot she goes to the locator's own position, even if something else stands
    // there.
    Participant()->TeleportTo(found ? &spot : &target, nullptr);
    state_ = State::kSetOff;
}

void StaffWalkOut::SetOff() {
    if (!Scene() || !Participant()) {
        // A null camera makes the kFade case of Render() finish the scene on its next call, with
        // no fade drawn.
        camera_ = nullptr;
        state_ = State::kFade;
        return;
    }
    Participant()->ResetToIdle();
    camera_ = Scene()->Cameras().Current();
    // Copied before LookAtHer() first turns the camera; taken any later, the matrix put back after
    // the fade would already be a turned one.
    if (camera_ && camera_->object.xform)
        savedCameraMatrix_ = *RwXform_GetWorldMatrix(camera_->object.xform);
    LookAtHer();
    std::vector<RwVec3> route;
    if (!Scene()->Grids().Entrances().empty()) {
        const Entrance& entry = Scene()->Grids().Entrances().front();
        // The first entrance's path is walked backwards and ends at the entrance itself: points A,
        // B, C with the entrance at E become C, B, A, E. Without entrances the route stays empty.
        route.assign(entry.path.rbegin(), entry.path.rend());
        route.push_back(entry.position);
    }
    Participant()->WalkRoute(route, nullptr, Scene()->World());
    // Both ends of the link are cut: the point lets her go first, then she drops her pointer to
    // it.
    if (ServePoint* point = Participant()->AssignedServePoint()) {
        point->Release(Participant());
        Participant()->SetServePoint(nullptr);
    }
    Participant()->WalkThenEnter(WorkerState::WalkedOut);
    sceneStart_ = TotalTime();
    state_ = State::kFollow;
}

// The eye is the camera's present position, so the camera turns after her but does not travel.
// Without a camera frame or a bone the view stays as it is.
void StaffWalkOut::LookAtHer() {
    RwXform* frame = camera_ ? camera_->object.xform : nullptr;
    const RwXformMatrix* bone = Participant() ? Participant()->GetBoneMatrix(kFollowBone) : nullptr;
    if (!frame || !bone) return;
    const RwVec3 eye = RwXform_GetWorldMatrix(frame)->pos;
    const RwVec3 target{bone->pos.x, bone->pos.y + kLookAbove, bone->pos.z};
    XformLookAt(frame, &eye, &target, nullptr);
}

bool StaffWalkOut::Render() {
    switch (state_) {
        case State::kIntro:
            // Begin() is what sets camera_, so until the box is ticked the shop's current camera
            // is used.
            RenderShop(camera_ ? camera_ : Scene() ? Scene()->Cameras().Current() : nullptr, false);
            break;
        case State::kToFloor:
        case State::kSetOff:
        case State::kFollow:
            RenderShop(camera_, true);
            break;
        case State::kFade: {
            ClearCameraToBlack(camera_);
            // With no camera that can begin an update the fade could not reach black, so the scene
            // ends here instead of waiting for it.
            if (!camera_ || !RwCamera_BeginUpdate(camera_)) {
                state_ = State::kFinished;
                break;
            }
            if (Scene() && Scene()->World()) RpWorld_Render(Scene()->World());
            DrawLetterbox(camera_, sceneStart_);
            const bool black = FadeOut(camera_, kFadeSeconds);
            RwCamera_EndUpdate(camera_);
            // The matrix goes back only once the picture is black and the update has ended, so the
            // camera's jump is not seen.
            if (black) {
                SetXformWorldMatrix(camera_->object.xform, &savedCameraMatrix_, 0);
                state_ = State::kFinished;
            }
            break;
        }
        case State::kFinished:
            ClearCameraToBlack(camera_);
            break;
    }
    return true;
}

void StaffWalkOut::RenderShop(RwCamera* through, bool bars) {
    // A refused update returns early because RwCamera_EndUpdate() may only follow a begin that
    // succeeded.
    if (!through || !RwCamera_BeginUpdate(through)) return;
    if (Scene() && Scene()->World()) {
        RpWorld_Render(Scene()->World());
        Scene()->RenderCharacterShadows(through);
    }
    if (bars) DrawLetterbox(through, sceneStart_);
    RwCamera_EndUpdate(through);
}
