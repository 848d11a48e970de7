// The blimp of the landmark's biggest campaign: launched at the start of the
// city's closed path, it flies one lap in 400 seconds of game time facing
// the way it goes.

#include "engine/core/xform.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_xforms.h"
#include "game/city/city_landmark.h"

namespace {

constexpr char kBlimpFile[] = "Cities/Models/obj_city_blimp.rws";
constexpr char kBlimpPath[] = "blimpspline";
// Path parameter per second of game time.
constexpr float kLapsPerSecond = 0.0025f;
// Closer than this the look-ahead point gives no direction.
constexpr float kLeastChord = 1e-6f;

}  // namespace

// Once: a blimp already flying (a game loaded over the same city keeps its
// scene) or a city without the path gets none, but the flag still says
// the campaign's blimp is out, so it cannot be bought twice.
void CityLandmark::LaunchBlimp() {
    if (blimp_) {
        blimpLaunched_ = true;
        return;
    }
    CloseDialog();
    blimpLaunched_ = true;
    RpCurve* path = nullptr;
    if (cityScene_) {
        const auto found = cityScene_->curveMap.find(kBlimpPath);
        if (found != cityScene_->curveMap.end()) path = found->second;
    }
    if (!path || !world_) return;
    RWSfile* file = RWSfile::Load(kBlimpFile, 0);
    RpClump* model = file && !file->clumps.empty() ? RpClump_Clone(file->clumps.front()) : nullptr;
    if (file) file->Release();
    if (!model) return;
    blimp_ = std::make_unique<BlimpRecord>();
    blimp_->model = model;
    blimp_->path = path;
    blimp_->matrix = model->xform->modelling;
    RpCurve_Evaluate(blimp_->path, RP_CURVE_LINEAR, 0.0f, &blimp_->matrix.pos, nullptr);
    SetXformWorldMatrix(model->xform, &blimp_->matrix, 0);
    RpWorld_AddClump(world_, model);
}

// The look-ahead point past the loop's end lies past its start (taken back
// to the start itself, it would meet the eye at the end of every lap). A
// zero step (an activation's update, a stopped clock) leaves eye and target
// on one point: the blimp keeps its last pose.
void CityLandmark::FlyBlimp(float dt) {
    const float step = dt * kLapsPerSecond;
    blimp_->position += step;
    if (blimp_->position >= 1.0f) blimp_->position = 0.0f;
    float ahead = blimp_->position + step;
    if (ahead >= 1.0f) ahead -= 1.0f;
    RwVec3 eye{};
    RwVec3 target{};
    RpCurve_Evaluate(blimp_->path, RP_CURVE_LINEAR, ahead, &target, nullptr);
    RpCurve_Evaluate(blimp_->path, RP_CURVE_LINEAR, blimp_->position, &eye, nullptr);
    const RwVec3 chord{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    if (chord.x * chord.x + chord.y * chord.y + chord.z * chord.z < kLeastChord) return;
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix pose = blimp_->matrix;
    BuildLookAtMatrix(&pose, &eye, &target, &up);
    blimp_->matrix = pose;
    SetXformWorldMatrix(blimp_->model->xform, &pose, 0);
}

void CityLandmark::DestroyBlimp() {
    if (!blimp_) return;
    if (RpWorld* in = RpClump_GetWorld(blimp_->model)) RpWorld_RemoveClump(in, blimp_->model);
    RpClump_Destroy(blimp_->model);
    blimp_.reset();
}
