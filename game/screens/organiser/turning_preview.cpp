/*
 * Poses a model and up to two companions at an angle taken from running time and renders them
 * off-screen through the caller's camera. Draw and DrawModel both fill an array of three models,
 * the main one first, and hand it to Turn. Turn poses them, aims the camera at the main model's
 * sphere, calls Render and puts the camera's matrix back. Create or Place makes the target; Render
 * only adjusts its clip planes and view window before using it.
 */
#include "game/screens/organiser/turning_preview.h"

#include <iterator>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/light.h"
#include "engine/world/world_membership.h"
#include "framework/scene/framed_light.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_xforms.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/shop/shop_scene.h"
#include "game/shop/shop_view.h"

namespace {

constexpr float kTurningDegreesPerSecond = 60.0f;
constexpr RwVec3 kTurningUp{0.0f, 1.0f, 0.0f};
constexpr RwVec3 kCompanionPlaces[2] = {{-3.5f, 0.0f, 0.0f}, {2.5f, 0.0f, 2.5f}};
constexpr RwColourF kDirectionalColour{0.8f, 0.8f, 0.8f, 1.0f};
constexpr RwColourF kAmbientColour{0.15f, 0.2f, 0.25f, 1.0f};
constexpr RwVec3 kLightFrom{-5.0f, 10.0f, -10.0f};

// At the place, then turned with the main model about the vertical axis.
void PoseCompanion(RpClump* model, const RwVec3& place, float degrees) {
    // Replacing the matrix drops the last frame's pose, so turns do not add up. The rotation is
    // applied after the translation, so the companion circles the axis through the origin instead
    // of spinning on its own spot.
    RwXform_Translate(model->xform, &place, RW_COMBINE_REPLACE);
    RwXform_Rotate(model->xform, &kTurningUp, degrees, RW_COMBINE_POST);
}

}  // namespace

RwVec3 TurningPreview_Eye(const RwSphere& s, bool withCompanion) {
    const RwVec3& c = s.centre;
    if (withCompanion) return {c.x, c.y + 5.0f, c.z - 10.0f};
    // A sphere of radius 2 at the origin puts the eye at (0, 2, -4).
    return {c.x, c.y + s.radius, c.z - 2.0f * s.radius};
}

ShopScene* TurningPreview_SceneOf(const Shop& shop) {
    auto* view = dynamic_cast<ShopView*>(shop.GetView());
    return view ? static_cast<ShopScene*>(view) : nullptr;
}

RenderTargetRect TurningPreview::Rect(float originX, float originY) const {
    return {int32_t(originX) + look_.x, int32_t(originY) + look_.y, look_.width, look_.height};
}

bool TurningPreview::Create(float originX, float originY) {
    if (!target_.CreateWithClip(Rect(originX, originY), look_.nearClip, look_.farClip))
        return false;
    target_.SetViewWindow(1.0f, 1.0f, RW_PROJECTION_PERSPECTIVE);
    target_.clearColour = {0, 0, 0, 0};
    return true;
}

void TurningPreview::Place(float originX, float originY) { target_.Create(Rect(originX, originY)); }

void TurningPreview::CreateLights(RpWorld* world) {
    // A light already made is kept, so a second call adds nothing, even for another world; one
    // that came back null is tried again.
    if (!directional_ && (directional_ = MakeFramedLight(world, RP_LIGHT_DIRECTIONAL))) {
        RpLight_SetColour(directional_, &kDirectionalColour);
        const RwVec3 origin{0.0f, 0.0f, 0.0f};
        XformLookAt(directional_->object.xform, &kLightFrom, &origin, &kTurningUp);
    }
    if (!ambient_ && (ambient_ = MakeFramedLight(world, RP_LIGHT_AMBIENT)))
        RpLight_SetColour(ambient_, &kAmbientColour);
}

void TurningPreview::DestroyLights() {
    DestroyFramedLight(directional_);
    DestroyFramedLight(ambient_);
}

bool TurningPreview::Draw(RwCamera* camera, RpWorld* world, ShopScene& scene, int32_t productId,
                          float totalSeconds) {
    RpClump* models[3] = {scene.FindProductModel(productId), nullptr, nullptr};
    // Ids below 37 never look for companions. A null entry in the array is skipped by both Turn
    // and Render.
    if (models[0] && productId >= kFirstCombination)
        if (const ProductDef* product = GetProductDef(productId)) {
            models[1] = scene.FindProductModelByName(product->clump2.c_str());
            models[2] = scene.FindProductModelByName(product->clump3.c_str());
        }
    return Turn(camera, world, models, totalSeconds);
}

bool TurningPreview::DrawModel(RwCamera* camera, RpWorld* world, RpClump* model,
                               float totalSeconds) {
    RpClump* models[3] = {model, nullptr, nullptr};
    return Turn(camera, world, models, totalSeconds);
}

bool TurningPreview::Turn(RwCamera* camera, RpWorld* world, RpClump* const* models,
                          float totalSeconds) {
    RwXform* eyeFrame = camera ? camera->object.xform : nullptr;
    if (!eyeFrame || !models[0]) return false;
    // The angle follows total time, not frames: 1.5 seconds give 90 degrees and a full turn takes
    // 6 seconds.
    const float degrees = totalSeconds * kTurningDegreesPerSecond;
    // This has to come before the sphere is taken, which must match the new pose.
    RwXform_Rotate(models[0]->xform, &kTurningUp, degrees, RW_COMBINE_REPLACE);
    RwSphere sphere{};
    GetClumpWorldSphere(models[0], &sphere);
    for (int i = 1; i < 3; ++i)
        if (models[i]) PoseCompanion(models[i], kCompanionPlaces[i - 1], degrees);

    const RwXformMatrix kept = eyeFrame->modelling;
    const RwVec3 eye = TurningPreview_Eye(sphere, models[1] != nullptr);
    XformLookAt(eyeFrame, &eye, &sphere.centre, nullptr);
    if (world) RpWorld_AddCamera(world, camera);
    Render(camera, models, sphere.radius);
    if (world) RpWorld_RemoveCamera(world, camera);
    eyeFrame->modelling = kept;
    // The matrix was written directly, so the frame has to be told; otherwise what is derived from
    // it could keep the preview's view.
    RwXform_MarkDirty(eyeFrame);
    return true;
}

// Straight into the target: the layers would draw the models into the
// camera that opened their frame.
void TurningPreview::Render(RwCamera* camera, RpClump* const* models, float radius) {
    // The planes scale with the model: radius 2 and farRadii 10 give 0.2 and 20. A model without
    // companions is seen from about 2.24 radii away, so its sphere fits between them.
    target_.SetClipPlanes(0.1f * radius, look_.farRadii * radius);
    target_.SetViewWindow(look_.viewWidth, look_.viewHeight, RW_PROJECTION_PERSPECTIVE);
    LayerManager::SetHooksEnabled(false);
    if (target_.Begin(camera)) {
        for (int i = 0; i < 3; ++i)
            if (models[i]) RpClump_Render(models[i]);
        target_.End(camera);
    }
    // Outside the test, so the hooks come back on even when Begin fails.
    LayerManager::SetHooksEnabled(true);
}
