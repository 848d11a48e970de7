/*
 * Keeps a particle model at a fixed offset from the camera and toggles its emission on a random
 * timer, with the sun's flare always set the opposite way at a toggle. Load needs a scene whose
 * file is loaded. Release must come before the scene deletes the model, or Update would follow a
 * dead pointer.
 */
#include "game/city/city_rain.h"

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "framework/app/main_framework.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "game/city/ambient_life.h"
#include "game/city/city_scene.h"
#include "game/model/game.h"

namespace {

constexpr char kRainFile[] = "cities/models/obj_part_rain.rws";
constexpr float kRainMinimum = 30.0f;
constexpr float kRainPerRandom = 0.002746624f;

}  // namespace

void CityRain::Load(CityScene& scene) {
    RWSfile* file = RWSfile::Load(kRainFile, 0);
    if (!file) return;
    RpClump* source = file->clumps.empty() ? nullptr : file->clumps.front();
    if (SceneModel* model = scene.AddModel(source)) {
        model->particlesOn = 1;
        model_ = model;
        offset_ = source->xform ? RwXform_GetWorldMatrix(source->xform)->pos : RwVec3{};
    }
    file->Release();
    // Zero makes the first full Update toggle at once, so rain that was loaded emitting starts
    // with a dry spell.
    timer_ = 0.0f;
}

void CityRain::Update(const RwCamera* camera, SKCar& ambientLife) {
    if (!model_ || !camera || !model_->clump || !model_->clump->xform) return;
    RwXform* frame = model_->clump->xform;
    const RwVec3& eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    frame->modelling.pos = RwVec3_Add(eye, offset_);
    RwXformMatrix_MarkChanged(&frame->modelling);
    RwXform_MarkDirty(frame);
    const MainFramework* app = GetApplication();
    const GameSession* session = GetGame().session.get();
    timer_ -= (app ? app->frameTime : 0.0f) * (session ? session->GetSpeedFactor() : 1.0f);
    if (timer_ > 0.0f) return;
    // The masked number runs from 0 to 65535, which gives 30 to about 210 scaled seconds.
    timer_ = kRainMinimum + static_cast<float>(RpRandGen_Next() & 0xFFFF) * kRainPerRandom;
    model_->particlesOn = model_->particlesOn ? 0 : 1;
    ambientLife.SetSunFlareEnabled(model_->particlesOn == 0);
}
