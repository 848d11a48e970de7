// The title scene's passing cars: a random model with wheels, plates and
// paint, driven along the road spline with a looping engine sound whose
// volume falls off towards the road's ends.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/colour.h"
#include "engine/core/xform.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/world_membership.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/geometry_helpers.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_materials.h"
#include "framework/scene/scene_names.h"
#include "game/screens/title_scene.h"

namespace {

constexpr char kCarsFile[] = "Misc/Models/obj_cars_cars.rws";
constexpr char kCarSplineFile[] = "Menus/TitleScreen/obj_titl_carspline.rws";
constexpr char kCarSplineName[] = "carspline";
constexpr char kEngineSound[] = "Druvo/Title Screen/Car Loop";
constexpr char kSpecialEngineSound[] = "Druvo/Title Screen/Car Loop2";
// This list and kWheels are both indexed by the model number, so they must keep the same order.
// SetUpCar draws only 0 to 2; index 3 comes only from PickSpecial.
constexpr const char* kModels[4] = {"jeep", "sedan", "renault", "RX3"};
constexpr const char* kWheels[4] = {"wheelBig", "wheelMed", "wheelSma", "wheelRX3"};
// The two left places must come first: MoveCar takes the direction of the spin from the index.
constexpr const char* kWheelPlaces[4] = {"Lback", "Lfront", "Rback", "Rfront"};
constexpr const char* kPlacePlaces[2] = {"noplateBack", "noplateFront"};
constexpr const char* kEnvMapMaterials[5] = {"car_glass", "car_mirror", "car_colour", "chrome",
                                             "rx3_glass"};
constexpr char kPaintMaterial[] = "car_colour";
constexpr int32_t kSpecialModel = 3;
constexpr int32_t kSpecialEvery = 33;
constexpr int32_t kPlateKinds = 12;
constexpr float kFarRadii = 8.0f;
constexpr float kReferenceSlack = 1.01f;
constexpr float kWheelSpin = 0.2f;
constexpr RwVec3 kCarUp{0.0f, 1.0f, 0.0f};
constexpr RwVec3 kAxleAxis{1.0f, 0.0f, 0.0f};
constexpr RwVec3 kPlateOffset{0.0f, 0.0f, -1.0f};

// The part's frame hangs under the car's frame of that name, at identity;
// its drawables join the car and the emptied clone goes. Null when the part
// or the frame is missing.
RwXform* Fit(RpClump* car, RWSfile* file, const std::string& part, const std::string& place) {
    RpClump* source = file->FindClump(part.c_str());
    RwXform* at = FindClumpXformByName(car, place.c_str());
    if (!source || !at) return nullptr;
    RpClump* clone = RpClump_Clone(source);
    if (!clone) return nullptr;
    RwXform* frame = clone->xform;
    // The frame is taken from the clone before the clone is destroyed, so it lives on under the
    // car; the drawables are moved over for the same reason.
    clone->xform = nullptr;
    RwXform_AddChild(at, frame);
    RwXform_SetIdentity(frame);
    for (RpDrawable* drawable : CollectClumpAtomics(clone)) {
        RpClump_RemoveDrawable(clone, drawable);
        RpClump_AddDrawable(car, drawable);
    }
    RpClump_Destroy(clone);
    return frame;
}

}  // namespace

void TitleScene::LoadCarSpline() {
    run_.carsFile = RWSfile::Load(kCarsFile, 0);
    RWSfile* splineFile = RWSfile::Load(kCarSplineFile, 0);
    if (!splineFile) return;
    const auto found = splineFile->curveMap.find(kCarSplineName);
    if (found != splineFile->curveMap.end()) {
        const RpCurve* curve = found->second;
        // The scene gets a curve of its own, so the spline file can be released below, while the
        // cars' file stays loaded for SetUpCar to clone from.
        run_.carSpline = RpCurve_Create(RpCurve_CountPoints(curve), curve->type, curve->userPoints);
    }
    splineFile->Release();
}

// A special car only from the end of October 2005 on: every 33rd car, when a
// further draw is even.
bool TitleScene::PickSpecial() {
    const bool late =
        now_.wYear > 2005 || (now_.wYear == 2005 && now_.wMonth > 9 && now_.wDay > 28);
    if (!late) return false;
    // The draw comes after the count test, so cars other than the 33rd, 66th and so on do not use
    // up a random number here.
    ++carCounter_;
    return carCounter_ % kSpecialEvery == 0 && Draw() % 2 == 0;
}

void TitleScene::SetUpCar() {
    TitleCar car;
    // A share of the road per second: 0.05 takes 20 seconds from end to end, 0.07 about 14.
    car.speed = 0.05f + 0.02f * Fraction();
    int32_t m = static_cast<int32_t>(Draw() % 3);
    if (PickSpecial()) m = kSpecialModel;
    car.special = m == kSpecialModel;
    RpClump* source = run_.carsFile ? run_.carsFile->FindClump(kModels[m]) : nullptr;
    car.clump = source ? RpClump_Clone(source) : nullptr;
    if (!car.clump) return;
    if (run_.envMap)
        for (const char* material : kEnvMapMaterials)
            SetEnvMapByMaterialName(car.clump, material, run_.envMap);
    if (RwXform* locator =
            run_.carsFile->FindLocator((std::string("locator_") + kModels[m]).c_str())) {
        if (RwXform* copy = RwXform_Clone(locator)) {
            // The copy hangs directly under the car without the locator's old parents, so it takes
            // the locator's world matrix as its own. It must be in place before FitWheels, which
            // looks up the wheel frames by name within the car.
            RwXform_Transform(copy, RwXform_GetWorldMatrix(locator), RW_COMBINE_REPLACE);
            RwXform_AddChild(car.clump->xform, copy);
        }
    }
    // Fit adds drawables to the car's clump, so wheels and plates come before Paint walks them,
    // before the engine measures the clump's sphere and before the clump joins the world.
    FitWheels(&car, m);
    if (!car.special) FitPlates(car.clump, m);
    Paint(car.clump);
    StartEngine(&car);
    if (run_.world) RpWorld_AddClump(run_.world, car.clump);
    run_.cars.push_back(car);
}

void TitleScene::FitWheels(TitleCar* car, int32_t model) {
    // One draw serves all four wheels, so they match: its low two bits give a digit from 0 to 3,
    // as in wheelMed02.
    const std::string wheel = std::string(kWheels[model]) + "0" + char('0' + (Draw() & 3));
    for (int32_t i = 0; i < 4; ++i) {
        RwXform* frame = Fit(car->clump, run_.carsFile, wheel,
                             std::string("locator_") + kModels[model] + "_" + kWheelPlaces[i]);
        car->wheels[i] = frame;
        // One wheel model serves both sides, so the right ones are turned half round to face the
        // other way.
        if (frame && kWheelPlaces[i][0] == 'R')
            RwXform_Rotate(frame, &kCarUp, 180.0f, RW_COMBINE_POST);
    }
}

void TitleScene::FitPlates(RpClump* car, int32_t model) {
    char plate[] = "noplate00";
    const uint32_t kind = Draw() % kPlateKinds;
    // Positions 7 and 8 hold the two digits: kind 7 gives noplate07, kind 11 gives noplate11.
    plate[7] = char('0' + kind / 10);
    plate[8] = char('0' + kind % 10);
    for (const char* place : kPlacePlaces)
        if (RwXform* frame =
                Fit(car, run_.carsFile, plate, std::string(kModels[model]) + "_" + place))
            RwXform_Translate(frame, &kPlateOffset, RW_COMBINE_POST);
}

// Cars of one model share their geometry and its materials, so the paint
// rides on each car's own body drawables: the render layers put it on the
// material only while that drawable draws.
void TitleScene::Paint(RpClump* car) {
    RwColour32 paint;
    paint.red = static_cast<uint8_t>(Draw() % 255);
    paint.green = static_cast<uint8_t>(Draw() % 255);
    paint.blue = static_cast<uint8_t>(Draw() % 255);
    paint.alpha = 255;
    for (RpDrawable* drawable : CollectClumpAtomics(car)) {
        RpSurfaceMat* material = FirstMaterialOf(drawable);
        if (!material || !std::strstr(GetMaterialName(material), kPaintMaterial)) continue;
        // The model's switch, the same for every car of it.
        drawable->geometry->format |= RP_GEOM_MODULATE;
        FwAtomicData* data = FwAtomicData_Of(drawable);
        data->colourOverride = paint;
        data->flags |= FW_ATOMIC_COLOUR_OVERRIDE;
    }
}

void TitleScene::StartEngine(TitleCar* car) {
    if (!gSoundInterface) return;
    SoundInstance* sound =
        gSoundInterface->LoadSound(car->special ? kSpecialEngineSound : kEngineSound, true);
    if (!sound) return;
    RwSphere sphere{{0.0f, 0.0f, 0.0f}, 0.0f};
    GetClumpLocalSphere(car->clump, &sphere);
    // This centre is in the car's own space and lasts only until MoveCar sets the road position
    // later in the same update. With a radius of 2 the near and far distances are 2 and 16.
    sound->SetPosition(&sphere.centre);
    sound->SetMinDistance(sphere.radius);
    sound->SetMaxDistance(kFarRadii * sphere.radius);
    sound->PlayLooped();
    car->engine = sound;
}

void TitleScene::RemoveCar(std::list<TitleCar>::iterator at) {
    DestroyClumpInWorld(at->clump);
    if (at->engine) {
        at->engine->Stop();
        --at->engine->referenceCount;
    }
    run_.cars.erase(at);
}

void TitleScene::ComputeReferenceDistance() {
    if (!run_.camera || !run_.carSpline) return;
    const RwVec3& eye = RwXform_GetWorldMatrix(run_.camera->object.xform)->pos;
    RwXformMatrix start, end;
    RpCurve_GetPathMatrix(run_.carSpline, RP_CURVE_LINEAR, 0.0f, &kCarUp, &start);
    RpCurve_GetPathMatrix(run_.carSpline, RP_CURVE_LINEAR, 1.0f, &kCarUp, &end);
    // With the road's ends 40 and 50 away from the camera this is 40 x 1.01 = 40.4. The volume
    // reaches zero at this distance, so it is almost out at the nearer end and fully out at the
    // farther.
    run_.referenceDistance =
        kReferenceSlack * std::min(PointDistance(eye, start.pos), PointDistance(eye, end.pos));
}

// Without the road spline no car comes.
void TitleScene::UpdateCars(float dt) {
    if (!run_.carSpline) return;
    run_.carTimer -= dt;
    if (run_.carTimer <= 0.0f) {
        run_.carTimer = 6.0f + 4.0f * Fraction();
        SetUpCar();
    }
    ComputeReferenceDistance();
    for (auto at = run_.cars.begin(); at != run_.cars.end();) {
        at->t += dt * at->speed;
        if (at->t >= 1.0f) {
            // The iterator steps on before the erase, which makes the removed car's own iterator
            // invalid.
            RemoveCar(at++);
            continue;
        }
        MoveCar(&*at, dt);
        ++at;
    }
}

void TitleScene::MoveCar(TitleCar* car, float dt) {
    RwXformMatrix m;
    // The car's share of the road counts up in both directions, so cars coming from the end read
    // the curve backwards: 0.25 is taken at 0.75. The half turn below makes the two directions
    // face opposite ways.
    RpCurve_GetPathMatrix(run_.carSpline, RP_CURVE_LINEAR, carsFromStart_ ? car->t : 1.0f - car->t,
                          &kCarUp, &m);
    if (carsFromStart_) RwXformMatrix_Rotate(&m, &kCarUp, 180.0f, RW_COMBINE_PRE);
    // A new car has no last frame to move from.
    const RwVec3 moved = car->placed ? RwVec3_Sub(m.pos, car->lastPosition) : RwVec3{0, 0, 0};
    // Stored after the difference is taken; the other way round the movement would come out as
    // zero.
    car->lastPosition = m.pos;
    car->placed = true;
    RwXform_Transform(car->clump->xform, &m, RW_COMBINE_REPLACE);
    if (car->engine) {
        car->engine->SetPosition(&m.pos);
        car->engine->SetVelocity(&moved);
        if (run_.camera) {
            const RwVec3& eye = RwXform_GetWorldMatrix(run_.camera->object.xform)->pos;
            // At the camera q is 0 and the volume 1; at half the reference distance it is 0.5 x
            // e^0.5, about 0.82; at the full distance it is 0. A reference of zero cannot be
            // divided by and counts as far away, so silent.
            const float q =
                run_.referenceDistance > 0.0f
                    ? std::clamp(PointDistance(eye, m.pos) / run_.referenceDistance, 0.0f, 1.0f)
                    : 1.0f;
            car->engine->SetVolume((1.0f - q) * std::exp(q));
        }
    }
    const float spin = 180.0f * dt * RwVec3_Length(&moved) * kWheelSpin;
    // The right wheels were turned half round when fitted, so the same roll needs the opposite
    // sign for them; a wheel that could not be fitted is skipped.
    for (int32_t i = 0; i < 4; ++i)
        if (car->wheels[i])
            RwXform_Rotate(car->wheels[i], &kAxleAxis, i < 2 ? -spin : spin, RW_COMBINE_PRE);
}
