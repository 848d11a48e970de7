// The city view's camera operations: the view window and zoom, the home
// view, pans held on the city circle and in front of buildings, turns with
// the pitch held, the fly-to blend to the selected item and the keyboard
// selection groups.

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_xforms.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_view.h"
#include "game/model/game_services.h"

namespace {

// Zoom change for each UpdateZoomKeys call with a key held; it is not scaled by frame time.
constexpr float kZoomKeyStep = 0.015f;
// Multiplied by the raw wheel value, so a value of 120 changes the zoom by 0.06.
constexpr float kZoomWheelStep = 0.0005f;
constexpr float kCityRadius = 400.0f;
constexpr float kPanGain = 0.005f;
constexpr float kTurnGain = 0.3f;
// Seventy degrees in radians, the steepest look up or down that LimitCameraPitch lets through.
constexpr float kPitchLimit = 1.2217305f;
constexpr float kPanRadius = 2.0f;
constexpr float kPanPushOut = 2.0f;
constexpr float kPanMargin = 0.01f;
constexpr float kHomeDistance = 200.0f;
constexpr float kHomeEyeHeight = 150.0f;
constexpr float kHomeTargetHeight = 80.0f;
constexpr float kFlyDistance = 200.0f;
// Ten degrees in radians, so 36 steps make the full turn.
constexpr float kFlyStep = 0.17453294f;
// Whole steps of a turn: a float angle summed 36 times stays just below the
// turn and would try the first direction again.
constexpr int kFlySteps = 36;
constexpr float kFlyHalfStep = 0.08726647f;
constexpr float kFlyRadius = 7.0f;
constexpr float kFlyLift = 10.0f;
constexpr char kCentre[] = "locator_citycenter";
constexpr char kWhoosh[] = "Druvo/Button Events/Area Selection/Whoosh";
constexpr char kPanCursor[] = "Misc/Textures/tx8_curs_pan";
constexpr char kRotateCursor[] = "Misc/Textures/tx8_curs_rotate";

enum Button : int { kRightButton = 2, kMiddleButton = 3 };

KeyboardDevice* Keyboard() {
    MainFramework* app = GetApplication();
    return app && app->input ? app->input->GetKeyboard() : nullptr;
}

bool KeyHeld(KeyboardDevice* keyboard, int a, int b) {
    return keyboard && (keyboard->IsDown(a) || keyboard->IsDown(b));
}

// Turns the vector's heading and leaves y alone; a quarter turn takes (0, 0, 1) to (1, 0, 0), so
// the heading from atan2(x, z) grows by the angle given.
RwVec3 TurnedAboutY(const RwVec3& v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return RwVec3{v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

// The frame looking along the heading at that pitch (negative: down).
RwXformMatrix PitchedFrame(float heading, float pitch, const RwVec3& position) {
    const float sh = std::sin(heading), ch = std::cos(heading);
    const float sp = std::sin(pitch), cp = std::cos(pitch);
    RwXformMatrix m{};
    m.at = RwVec3{sh * cp, sp, ch * cp};
    m.up = RwVec3{-sh * sp, cp, -ch * sp};
    // The cross product keeps the three axes at right angles: heading 0 and pitch 0 give at (0, 0,
    // 1), up (0, 1, 0) and right (1, 0, 0).
    m.right = RwVec3_Cross(m.up, m.at);
    m.pos = position;
    return m;
}

// Pan mode: the middle button, or the right button with a Shift key.
bool IsPanDrag(MouseDevice* mouse) {
    if (!mouse) return false;
    if (mouse->IsMiddleDown()) return true;
    return mouse->IsRightDown() && KeyHeld(Keyboard(), KeyCode::LeftShift, KeyCode::RightShift);
}

// This does not look at the middle button, so with both buttons down and no Shift a pan and a turn
// are both reported. Callers test the pan first, which lets it win.
bool IsRotateDrag(MouseDevice* mouse) {
    return mouse && mouse->IsRightDown() &&
           !KeyHeld(Keyboard(), KeyCode::LeftShift, KeyCode::RightShift);
}

// Reads the buttons as they are now, so it serves a press and a release alike; with no drag left
// it sets a null texture.
void ShowDragCursor(MouseDevice* mouse) {
    MainFramework* app = GetApplication();
    if (!app) return;
    const char* name = IsPanDrag(mouse)      ? kPanCursor
                       : IsRotateDrag(mouse) ? kRotateCursor
                                             : nullptr;
    app->SetCursorTexture(name ? RwTex_Read(name, nullptr) : nullptr);
}

}  // namespace

void SKCity::SetViewWindow() {
    VideoSubsystem* video = GetApplication() ? GetApplication()->video : nullptr;
    camera_.SetViewWindow(video ? video->GetAspect() : 1.0f);
}

// The two directions are tested separately, so holding both applies both steps.
void SKCity::UpdateZoomKeys() {
    KeyboardDevice* keyboard = Keyboard();
    if (KeyHeld(keyboard, KeyCode::Equals, KeyCode::PadPlus)) camera_.ZoomBy(-kZoomKeyStep);
    if (KeyHeld(keyboard, KeyCode::Minus, KeyCode::PadMinus)) camera_.ZoomBy(kZoomKeyStep);
}

// The eye stands 200 along the locator's at axis. Both heights are fixed, so the locator's own
// height plays no part: with a level axis the view drops 70 over 200, about 19 degrees down.
// Without a camera or a locator the view stays as it is.
void SKCity::ResetCameraView() {
    RwXform* centre = File() ? File()->FindLocator(kCentre) : nullptr;
    if (!Camera() || !centre) return;
    const RwXformMatrix* m = RwXform_GetWorldMatrix(centre);
    RwVec3 eye = RwVec3_Add(m->pos, RwVec3_Scale(m->at, kHomeDistance));
    eye.y = kHomeEyeHeight;
    const RwVec3 target{m->pos.x, kHomeTargetHeight, m->pos.z};
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    XformLookAt(Camera()->object.xform, &eye, &target, &up);
}

// Works on x and z alone and answers true only when the point was moved. The radius is written
// first, so it is valid on each return. With the centre at the origin, (300, y, 400) lies 500 away
// and becomes (240, y, 320).
bool SKCity::ClampToCityRadius(RwVec3* point, float* radius) const {
    *radius = kCityRadius;
    RwXform* centre = File() ? File()->FindLocator(kCentre) : nullptr;
    if (!centre) return false;
    const RwVec3 c = RwXform_GetWorldMatrix(centre)->pos;
    const float dx = point->x - c.x;
    const float dz = point->z - c.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    if (distance <= kCityRadius) return false;
    point->x = c.x + dx / distance * kCityRadius;
    point->z = c.z + dz / distance * kCityRadius;
    return true;
}

// CameraMouse only hands its pans to camera_; the frame is moved here, after the city circle and
// then the buildings have cut the offset down.
void SKCity::ApplyCameraPan() {
    RwVec3 panOffset = camera_.TakePan();
    if (panOffset.x == 0.0f && panOffset.y == 0.0f && panOffset.z == 0.0f) return;
    RwXform* frame = Camera()->object.xform;
    const RwVec3 p = RwXform_GetWorldMatrix(frame)->pos;
    RwVec3 target = RwVec3_Add(p, panOffset);
    float radius = 0.0f;
    // Taking the offset again from the clamped target lets the camera slide along the circle
    // instead of stopping dead at it.
    if (ClampToCityRadius(&target, &radius)) panOffset = RwVec3_Sub(target, p);
    const RwLine sweep{p, RwVec3_Add(p, panOffset)};
    CollisionHit hit{};
    hit.t = COLLIDE_FAR;
    // The sweep uses the offset already cut to the circle, so a building beyond the edge cannot
    // stop a pan that never gets there.
    if (WorldSweptSphereFirstHit(World(), &sweep, kPanRadius, &hit, 0)) {
        // The contact point lies on the surface. Going out along the normal by the sphere's radius
        // of 2, plus 0.01, puts the camera where the sphere no longer touches, so the next sweep
        // does not start in contact.
        const RwVec3 out = RwVec3_Add(hit.point, RwVec3_Scale(hit.normal, kPanPushOut));
        panOffset = RwVec3_Add(RwVec3_Sub(out, p), RwVec3_Scale(hit.normal, kPanMargin));
    }
    // Dropped last, because the push away from a sloping surface can bring in height; a pan must
    // leave the camera at its level.
    panOffset.y = 0.0f;
    RwXform_Translate(frame, &panOffset, RW_COMBINE_POST);
}

// The input is copied first, so out and in may be the same matrix, as FlyToSelection passes them.
void SKCity::LimitCameraPitch(RwXformMatrix* out, const RwXformMatrix* in) const {
    const RwXformMatrix source = *in;
    // This equals the arcsine of at.y: an at.y of -0.5 gives 1.047 - 1.571 = -0.524, thirty
    // degrees down. The clamp keeps acos defined when rounding takes the axis slightly past length
    // 1.
    const float pitch = std::acos(std::clamp(-source.at.y, -1.0f, 1.0f)) - kHalfPi;
    const float heading = std::atan2(source.at.x, source.at.z);
    if (pitch < -kPitchLimit) {
        *out = PitchedFrame(heading, -kPitchLimit, source.pos);
    } else if (pitch > kPitchLimit) {
        *out = PitchedFrame(heading, kPitchLimit, source.pos);
    } else {
        *out = source;
    }
    // An up axis this far below level means the camera has gone over onto its head. For
    // perpendicular unit axes the pitch is then within the limit, so no clamped result is lost by
    // starting from the source again. Flipping right and up together is a half roll about the view
    // direction, which rights the picture and keeps the frame's handedness.
    if (source.up.y < -std::cos(kPitchLimit)) {
        *out = source;
        out->right = RwVec3_Scale(source.right, -1.0f);
        out->up = RwVec3_Scale(source.up, -1.0f);
    }
    RwXformMatrix_MarkChanged(out);
}

// Looks for a direction around the selected item from which nearby buildings do not block it, then
// starts a blend there at the camera's present height. With nothing selected it jumps to the home
// view, without blend or sound.
void SKCity::FlyToSelection() {
    RwVec3 s{};
    RwXform* centre = File() ? File()->FindLocator(kCentre) : nullptr;
    if (!Camera() || !centre) return;
    if (!districts_.GetHoveredPosition(&s)) {
        ResetCameraView();
        return;
    }
    const RwXformMatrix* cameraMatrix = RwXform_GetWorldMatrix(Camera()->object.xform);
    const float height = cameraMatrix->pos.y;
    const RwXformMatrix* c = RwXform_GetWorldMatrix(centre);
    // Points from the item towards the centre, so the first eye tried stands on the inner side and
    // looks outwards.
    RwVec3 d{c->pos.x - s.x, 0.0f, c->pos.z - s.z};
    // Right above the centre there is no direction towards it: the home view's.
    if (RwVec3_Length(&d) < 1e-4f) d = RwVec3{c->at.x, 0.0f, c->at.z};
    // Still needed when the locator's at axis is vertical, as its level part is then zero and
    // could not be normalised.
    if (RwVec3_Length(&d) < 1e-4f) d = RwVec3{0.0f, 0.0f, 1.0f};
    RwVec3_Normalise(&d, &d);
    d = RwVec3_Scale(d, kFlyDistance);
    // Set after the scaling, so the 200 stays a level distance; TurnedAboutY carries this y
    // through unchanged.
    d.y = height;
    // Starting 10 above the item keeps the bottom of the sphere of radius 7 three units above the
    // item's position.
    const RwVec3 lifted{s.x, s.y + kFlyLift, s.z};
    RwVec3 eye{};
    int free = 0;
    // A free first direction is taken at once. Otherwise the loop goes round until a run of free
    // directions ends at a blocked one. If no break comes, eye keeps the last direction tried, 350
    // degrees.
    for (int step = 0; step < kFlySteps; ++step) {
        const float phi = static_cast<float>(step) * kFlyStep;
        eye = RwVec3_Add(s, TurnedAboutY(d, phi));
        const RwLine sweep{lifted, eye};
        if (!WorldSweptSphereHitsAny(World(), &sweep, kFlyRadius, 0)) {
            if (step == 0) break;
            ++free;
        } else if (free > 0) {
            // Turns back five degrees for each free step: with 30, 40 and 50 degrees free and 60
            // blocked, the eye goes to 60 - 15 = 45 degrees.
            eye = RwVec3_Add(s, TurnedAboutY(d, phi - static_cast<float>(free) * kFlyHalfStep));
            break;
        }
    }
    float radius = 0.0f;
    ClampToCityRadius(&eye, &radius);
    // The tried positions had the item's own height added in; this puts the eye back at exactly
    // the camera's height before the look-at is built.
    eye.y = height;
    RwXformMatrix target{};
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    BuildLookAtMatrix(&target, &eye, &s, &up);
    LimitCameraPitch(&target, &target);
    camera_.StartBlend(*cameraMatrix, target);
    Ui_PlaySound(kWhoosh);
}

void SKCity::UpdateCameraBlend(float dt) { camera_.StepBlend(dt); }

// Group 0 is only a start: going back from 0 or 1 leads to 4, going on from 0 or 4 leads to 1. The
// direction picks the group, while the step inside it is fixed at 1. The camera stays put until
// DismissPopupAndRefocus flies it.
void SKCity::CycleSelectionGroup(int direction) {
    if (direction < 0) {
        selectionGroup_ = selectionGroup_ <= 1 ? 4 : selectionGroup_ - 1;
    } else {
        selectionGroup_ = selectionGroup_ >= 4 ? 1 : selectionGroup_ + 1;
    }
    districts_.CycleSelection(selectionGroup_, 1);
    districts_.ClearSelection(selectionGroup_);
}

void SKCity::DismissPopupAndRefocus(int step) {
    // The help goes away even when no group is chosen; only the step and the flight need one.
    GetGameServices().helpHide();
    if (selectionGroup_ == 0) return;
    districts_.CycleSelection(selectionGroup_, step);
    FlyToSelection();
}

bool SKCity::CameraMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (!Camera()) return false;
    bool acted = false;
    RwXform* frame = Camera()->object.xform;
    const bool pan = IsPanDrag(mouse);
    const bool rotate = IsRotateDrag(mouse);
    if (dx != 0 && (pan || rotate)) {
        const RwXformMatrix* m = RwXform_GetWorldMatrix(frame);
        if (pan) {
            // The gain grows with height and zoom, so a drag covers more ground from higher up: at
            // height 150, zoom 1 and dx 10 it is 7.5 units.
            const float gain = m->pos.y * camera_.Zoom() * kPanGain * static_cast<float>(dx);
            camera_.Pan(RwVec3_Scale(m->right, gain));
        } else {
            // Copied because m points at the frame's matrix, which the next calls change; the last
            // translation needs the old position. Moving to the origin, turning and moving back
            // makes the camera turn on the spot about the vertical.
            const RwVec3 position = m->pos;
            const RwVec3 back = RwVec3_Scale(position, -1.0f);
            const RwVec3 up{0.0f, 1.0f, 0.0f};
            RwXform_Translate(frame, &back, RW_COMBINE_POST);
            RwXform_Rotate(frame, &up, -kTurnGain * static_cast<float>(dx) * camera_.Zoom(),
                           RW_COMBINE_POST);
            RwXform_Translate(frame, &position, RW_COMBINE_POST);
            RwXformMatrix turned{};
            // Removes the rounding errors that many small turns would otherwise build up in the
            // axes.
            RwXformMatrix_Orthonormalise(&turned, RwXform_GetWorldMatrix(frame));
            SetXformWorldMatrix(frame, &turned, RW_COMBINE_REPLACE);
            camera_.MarkTurned();
        }
        acted = true;
    }
    if (dy != 0 && (pan || rotate)) {
        const RwXformMatrix* m = RwXform_GetWorldMatrix(frame);
        if (pan) {
            // Flattened and normalised, so the pan speed does not fall as the camera looks further
            // down. Looking straight down leaves no forward direction, and the offset stays zero.
            RwVec3 forward{m->at.x, 0.0f, m->at.z};
            RwVec3 offset{};
            if (RwVec3_Length(&forward) > 1e-6f) {
                RwVec3_Normalise(&forward, &forward);
                const float gain = m->pos.y * camera_.Zoom() * kPanGain * static_cast<float>(dy);
                offset = RwVec3_Scale(forward, gain);
            }
            camera_.Pan(offset);
        } else {
            const RwVec3 right{1.0f, 0.0f, 0.0f};
            // Combined before the frame's own transform, so the axis is the camera's right and the
            // position stays; combined after, it would swing the camera about the world's x axis.
            RwXform_Rotate(frame, &right, kTurnGain * static_cast<float>(dy) * camera_.Zoom(),
                           RW_COMBINE_PRE);
            RwXformMatrix limited{};
            LimitCameraPitch(&limited, RwXform_GetWorldMatrix(frame));
            SetXformWorldMatrix(frame, &limited, RW_COMBINE_REPLACE);
            camera_.MarkTurned();
        }
        acted = true;
    }
    if (wheel != 0) {
        camera_.ZoomBy(-static_cast<float>(wheel) * kZoomWheelStep);
        acted = true;
    }
    MainFramework* app = GetApplication();
    if (pressed == kRightButton || pressed == kMiddleButton) {
        if (app && mouse) app->ForceMousePosition(mouse->GetX(), mouse->GetY());
        if (mouse) mouse->SetCaptured(true);
        ShowDragCursor(mouse);
        acted = true;
    }
    if (released == kRightButton || released == kMiddleButton) {
        // Chosen again on release, since another button still held may mean a different drag.
        // Capture ends only when both drag buttons are up.
        ShowDragCursor(mouse);
        if (!mouse || (!mouse->IsRightDown() && !mouse->IsMiddleDown())) {
            if (mouse) mouse->SetCaptured(false);
            if (app) app->ForceMousePosition(-1, -1);
        }
        // The tutorial hears of turns and pans at the release, not at each mouse move of the drag.
        if (camera_.TakeTurned()) GetGameServices().tutorialNotify("CameraRotate");
        if (camera_.TakePanned()) GetGameServices().tutorialNotify("CameraPen");
        acted = true;
    }
    return acted;
}
