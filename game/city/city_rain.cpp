// New York's rain: a particle model that follows the camera and switches on
// and off at random intervals of game time; the sun's flare fades while it
// rains.

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "game/city/ambient_life.h"
#include "game/city/city_view.h"
#include "game/model/game.h"

namespace {

constexpr char kRainFile[] = "cities/models/obj_part_rain.rws";
constexpr float kRainMinimum = 30.0f;
constexpr float kRainPerRandom = 0.002746624f;

}  // namespace

void SKCity::LoadRain() {
    RWSfile* file = RWSfile::Load(kRainFile, 0);
    if (!file) return;
    RpClump* source = file->clumps.empty() ? nullptr : file->clumps.front();
    SceneModel* model = source ? new SceneModel() : nullptr;
    if (model && model->Init(source)) {
        model->particlesOn = 1;
        models.push_back(model);
        rainModel = model;
        rainOffset = source->xform ? RwXform_GetWorldMatrix(source->xform)->pos : RwVec3{};
        RpWorld_AddClump(world, model->clump);
    } else {
        delete model;
    }
    file->Release();
    rainTimer = 0.0f;
}

void SKCity::UpdateRain() {
    if (!rainModel || !camera || !rainModel->clump || !rainModel->clump->xform) return;
    RwXform* frame = rainModel->clump->xform;
    const RwVec3& eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    frame->modelling.pos = RwVec3_Add(eye, rainOffset);
    RwXformMatrix_MarkChanged(&frame->modelling);
    RwXform_MarkDirty(frame);
    const MainFramework* app = GetApplication();
    const GameSession* session = GetGame().session.get();
    rainTimer -= (app ? app->frameTime : 0.0f) * (session ? session->speedFactor : 1.0f);
    if (rainTimer > 0.0f) return;
    rainTimer = kRainMinimum + static_cast<float>(RpRandGen_Next() & 0xFFFF) * kRainPerRandom;
    rainModel->particlesOn = rainModel->particlesOn ? 0 : 1;
    ambientLife->SetSunFlareEnabled(rainModel->particlesOn == 0);
}
