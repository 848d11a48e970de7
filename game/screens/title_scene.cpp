/*
 * Builds the title's 3D scene from its model files, animates it and draws it with the logo on top.
 * SetUp clears the previous run, loads the files, turns their clumps into models and then looks in
 * those models for the sun and the camera, so its steps depend on their order. What belongs to one
 * run lives in run_ and goes with ReleaseRun; the logo and the banner's progress are kept outside
 * it and survive a new SetUp. After that, Update moves the models and the camera, and Render draws
 * from the camera as Update left it.
 */
#include "game/screens/title_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/key_anim.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/random.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/env_cube_map.h"
#include "framework/scene/layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/random_unit.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_textures.h"
#include "framework/scene/scene_xforms.h"
#include "game/model/cheat_flags.h"
#include "game/model/game.h"

namespace {

constexpr char kSceneFolder[] = "Menus/TitleScreen/";
constexpr char kTitleFile[] = "Menus/TitleScreen/wld_titl_titlescreen.rws";
constexpr char kGirlFile[] = "Menus/TitleScreen/wld_titl_girl.rws";
constexpr char kSeagullFile[] = "Menus/TitleScreen/obj_titl_seagull.rws";
constexpr char kGirlGroup[] = "titlegirl";
constexpr char kFastSeagullGroup[] = "seagull_C";
constexpr char kSunFrame[] = "sun";
constexpr char kEnvMapLocator[] = "locator_envmap";
constexpr char kBannerFrom[] = "loc1";
constexpr char kBannerTo[] = "loc2";
constexpr float kModelSpeed = 1.5f;
constexpr int32_t kEnvMapSize = 128;
constexpr RwColour32 kEnvMapClear{148, 195, 251, 0};
constexpr int32_t kSpareRasterSide = 64;
constexpr float kStartBlendOut = 3.0f;
// Small enough to mean the very beginning, yet not zero, since Render draws the banner when the
// progress differs from zero.
constexpr float kBannerStart = 0.000001f;
constexpr float kSwayX = 0.075f, kSwayY = 0.0075f;
constexpr float kSwayRateX = 0.1f, kSwayRateY = 0.1618034f;
constexpr RwVec3 kUp{0.0f, 1.0f, 0.0f};

RwCamera* FirstCamera(RpClump* clump) {
    RwCamera* found = nullptr;
    RpClump_ForAllCameras(
        clump,
        [](RwCamera* camera, void* data) -> RwCamera* {
            *static_cast<RwCamera**>(data) = camera;
            // Returning null ends the walk, so the first camera found is the one kept.
            return nullptr;
        },
        &found);
    return found;
}

// Depth first, each group's own items before its children's.
template <typename Visit>
void WalkGroups(const std::list<RWSfile::Group>& groups, Visit& visit) {
    for (const RWSfile::Group& group : groups) {
        for (const RWSfile::GroupItem& item : group.items) visit(group, item);
        WalkGroups(group.children, visit);
    }
}

void ReleaseFile(RWSfile*& file) {
    if (file) file->Release();
    file = nullptr;
}

// A clump that is in no world is left alone, so models made without a world can be passed too.
void RemoveFromWorld(RpClump* clump) {
    if (clump && RpClump_GetWorld(clump)) RpWorld_RemoveClump(RpClump_GetWorld(clump), clump);
}

}  // namespace

TitleScene::TitleScene(const win32::SYSTEMTIME& now, RandomFn random)
    : random_(random ? random : RpRandGen_Next), now_(now) {
    // About one object in 33 gets carsFromStart_ false, when the sum divides evenly. It is settled
    // once here and not drawn again by SetUp.
    const uint32_t sum = Draw() + now.wMilliseconds + now.wMinute + now.wHour;
    carsFromStart_ = sum % 33u != 0;
    // On this one day of the year the banner runs without the typed sequence.
    if (now.wMonth == 10 && now.wDay == 29) bannerProgress_ = kBannerStart;
}

TitleScene::~TitleScene() { Release(); }

float TitleScene::Fraction() const { return RandomUnitFromBits(Draw()); }

// The logo LoadLogo read before stays.
bool TitleScene::SetUp() {
    ReleaseRun();
    LoadSceneFiles();
    // The title and girl files are required, and a partial load is released again. The seagull
    // file may be missing: BuildModels skips a null file.
    if (!run_.titleFile || !run_.girlFile) {
        ReleaseRun();
        return false;
    }
    // Must come before BuildModels, because AddModel puts each clump into this world.
    run_.world = run_.titleFile->worlds.empty() ? nullptr : run_.titleFile->worlds.front();
    BuildModels(run_.titleFile);
    BuildModels(run_.girlFile);
    BuildModels(run_.seagullFile);
    FindSun();
    BuildBirdSplines();
    BuildSeagulls();
    run_.raster = RwSurface_Create(kSpareRasterSide, kSpareRasterSide, 32, RW_SURFACE_DEPTH);
    TakeCamera();
    // The girl's file is loaded anew for each run, so a cheat already switched on has to be
    // applied again. It comes before the environment map, which renders the same world.
    if (GetGame().cheatFlags & kCheatNoClothes) RemoveGirlClothes();
    LoadCarSpline();
    MakeEnvironmentMap();
    run_.bannerFrom = run_.titleFile->FindLocator(kBannerFrom);
    run_.bannerTo = run_.titleFile->FindLocator(kBannerTo);
    return true;
}

void TitleScene::LoadSceneFiles() {
    // The folder is shared state and not an argument of the loads, so it must be set before them.
    RwBitmap_SetSearchPath(kSceneFolder);
    run_.titleFile = RWSfile::Load(kTitleFile, 0);
    run_.girlFile = RWSfile::Load(kGirlFile, 0);
    run_.seagullFile = RWSfile::Load(kSeagullFile, 0);
    RwBitmap_SetSearchPath("");
}

// Clumps become models in file order; a delta-morph animation belongs to the
// model made last.
void TitleScene::BuildModels(RWSfile* file) {
    if (!file) return;
    // Starts at null for each file, so an animation that comes before the file's first clump is
    // skipped.
    SceneModel* last = nullptr;
    auto visit = [&](const RWSfile::Group& group, const RWSfile::GroupItem& item) {
        if (item.kind == RWSfile::kDeltaAnimation && last) {
            last->AddMorphAnim(group.name, static_cast<RpDeltaShapeAnim*>(item.object));
            // The first morph animation starts at once; later ones are just added.
            if (last->morphAnimations.size() == 1) last->PlayMorphAnim(group.name.c_str());
        } else if (item.kind == RWSfile::kClump) {
            if (SceneModel* model = AddModel(file, static_cast<RpClump*>(item.object))) {
                last = model;
                if (group.name == kGirlGroup) {
                    run_.girl = model;
                    run_.girlTimer = 5.0f + 10.0f * Fraction();
                    model->speed = kModelSpeed;
                } else if (group.name == kFastSeagullGroup) {
                    model->speed = kModelSpeed;
                }
            }
        }
    };
    WalkGroups(file->groups, visit);
}

SceneModel* TitleScene::AddModel(RWSfile* file, RpClump* clump) {
    std::unique_ptr<SceneModel> model(new (std::nothrow) SceneModel);
    if (!model || !model->Init(clump)) return nullptr;
    if (run_.world) RpWorld_AddClump(run_.world, model->clump);
    // Without a bone tree the count is -1, which no animation's node count equals, so such a model
    // gets none.
    const int32_t nodes = model->boneTree ? model->boneTree->nodeCount : -1;
    // Animations are matched by node count alone: a model with 20 nodes takes the file's 20-node
    // animations, whatever their names.
    for (const auto& [name, anim] : file->animationMap)
        if (RtKeyAnim_CountNodes(anim) == nodes) model->AddAnim(name, anim);
    if (!model->animations.empty()) {
        SceneModel::PlayRequest start;
        start.name = model->animations.begin()->first;
        start.loop = 1;
        start.fadeOutTime = kStartBlendOut;
        model->PlayAnim(start);
    }
    run_.models.push_back(std::move(model));
    // The vector owns the model through a pointer, so this address stays good when the vector
    // grows, until ReleaseRun clears it.
    return run_.models.back().get();
}

void TitleScene::FindSun() {
    for (const auto& model : run_.models)
        RpClump_ForAllLights(
            model->clump,
            [](RpLight* light, void* data) {
                if (std::strcmp(GetXformName(light->object.xform), kSunFrame) == 0)
                    *static_cast<RpLight**>(data) = light;
                // Returning the light keeps the walk going, so if several lights have this name
                // the last one is used.
                return light;
            },
            &run_.sun);
}

// Takes the first camera in model order. Without one, Render draws nothing at all, not even the
// logo.
void TitleScene::TakeCamera() {
    for (const auto& model : run_.models) {
        run_.camera = FirstCamera(model->clump);
        if (run_.camera) break;
    }
    if (!run_.camera) return;
    if (MainFramework* app = GetApplication(); app && app->video) {
        // Points the camera at the application's own colour and depth rasters, so the scene lands
        // in the same frame.
        run_.camera->frameBuffer = app->video->GetFrameRaster();
        run_.camera->depthBuffer = app->video->GetDepthRaster();
    }
    const RwXformMatrix* m = RwXform_GetWorldMatrix(run_.camera->object.xform);
    // Taken once from the camera's original pose. SwayCamera works from these two points, the
    // target being three units straight ahead.
    run_.anchor = m->pos;
    run_.target = RwVec3_Add(m->pos, RwVec3_Scale(m->at, 3.0f));
}

void TitleScene::MakeEnvironmentMap() {
    RwXform* locator = run_.titleFile->FindLocator(kEnvMapLocator);
    if (!run_.world || !locator) return;
    const RwVec3 at = RwXform_GetWorldMatrix(locator)->pos;
    run_.envMap =
        RenderEnvironmentCubeMap(run_.world, run_.camera, &at, kEnvMapSize, &kEnvMapClear, false);
}

void TitleScene::RemoveGirlClothes() {
    for (const auto& model : run_.models) RemoveClothes(model.get());
}

void TitleScene::RemoveClothes(SceneModel* model) {
    // Works on a collected list, so removing drawables from the clump does not disturb the loop.
    // Just the first material is looked at to recognise the clothes.
    for (RpDrawable* drawable : CollectClumpAtomics(model->clump)) {
        const RpGeomData* geometry = drawable->geometry;
        if (!geometry || geometry->matList.count < 1 ||
            std::strcmp(GetMaterialName(geometry->matList.materials[0]), kClothesMaterial) != 0)
            continue;
        // The drawable has to leave the world and the clump before it is destroyed, or they would
        // keep a pointer to freed memory.
        if (RpWorld* world = RpDrawable_GetWorld(drawable)) RpWorld_RemoveDrawable(world, drawable);
        RpClump_RemoveDrawable(model->clump, drawable);
        RpDrawable_Destroy(drawable);
    }
}

void TitleScene::StartBanner() {
    // A banner already under way is not sent back to its beginning.
    if (bannerProgress_ <= 0.0f) bannerProgress_ = kBannerStart;
}

void TitleScene::SetPageOrigin(int32_t x, int32_t y) {
    pageX_ = x;
    pageY_ = y;
}

void TitleScene::Release() {
    ReleaseRun();
    ReleaseTexture(logo_.logo);
    ReleaseTexture(logo_.mask);
    ReleaseTexture(logo_.picture);
    logo_.sprites.clear();
}

// The clumps leave the world before their models go, and the files, which supply that world, are
// released last. The fresh Run clears the remaining pointers, such as the girl's, so a second call
// finds nothing to release.
void TitleScene::ReleaseRun() {
    while (!run_.cars.empty()) RemoveCar(run_.cars.begin());
    if (run_.carSpline) RpCurve_Destroy(run_.carSpline);
    for (TitleSeagull& seagull : run_.seagulls) RemoveFromWorld(seagull.model->clump);
    for (const auto& model : run_.models) RemoveFromWorld(model->clump);
    run_.seagulls.clear();
    run_.models.clear();
    ReleaseTexture(run_.envMap);
    if (run_.raster) RwSurface_Destroy(run_.raster);
    ReleaseFile(run_.titleFile);
    ReleaseFile(run_.girlFile);
    ReleaseFile(run_.seagullFile);
    ReleaseFile(run_.carsFile);
    run_ = Run{};
}

// The camera sways last, so the listener is placed where the camera stood in the previous frame.
void TitleScene::Update(float dt, float total) {
    UpdateListener();
    for (const auto& model : run_.models) model->Update(dt);
    UpdateGirl(dt);
    UpdateCars(dt);
    UpdateSeagulls(dt);
    SwayCamera(total);
}

void TitleScene::UpdateListener() {
    if (!run_.camera || !gSoundInterface) return;
    // The listener is reported as standing still, so the camera's sway does not shift the pitch of
    // sounds.
    const RwVec3 still{0.0f, 0.0f, 0.0f};
    gSoundInterface->SetDistanceFactor(1.0f);
    gSoundInterface->SetListener(RwXform_GetWorldMatrix(run_.camera->object.xform));
    gSoundInterface->SetListenerVelocity(&still);
}

// A girl without animations keeps her pose.
void TitleScene::UpdateGirl(float dt) {
    SceneModel* girl = run_.girl;
    if (!girl) return;
    run_.girlTimer -= dt;
    if (run_.girlTimer > 0.0f) return;
    const std::string* chosen = nullptr;
    if (!girl->animations.empty()) {
        auto at = girl->animations.begin();
        std::advance(at, Draw() % girl->animations.size());
        chosen = &at->first;
    }
    // Restarted even when the pose does not change, so the next choice is again 5 to 15 units
    // away.
    run_.girlTimer = 5.0f + 10.0f * Fraction();
    if (!chosen) return;
    const SceneModel::AnimInstance* playing = girl->FindMainAnim();
    // Drawing the pose she already holds leaves it running, without blending it into itself.
    if (playing && playing->name == *chosen) return;
    const float blend = 2.0f + Fraction();
    SceneModel::PlayRequest pose;
    pose.name = *chosen;
    pose.loop = 1;
    pose.fadeInTime = blend;
    pose.fadeOutTime = blend;
    girl->PlayAnim(pose);
}

void TitleScene::SwayCamera(float total) {
    if (!run_.camera) return;
    // The offset is added to the fixed anchor and not to the last position, so the camera cannot
    // drift. It moves up to 0.075 sideways and 0.0075 vertically, one sideways swing taking about
    // 63 units of total.
    const RwVec3 eye{run_.anchor.x + kSwayX * std::cos(kSwayRateX * total),
                     run_.anchor.y + kSwayY * std::sin(kSwayRateY * total), run_.anchor.z};
    RwXformMatrix look;
    BuildLookAtMatrix(&look, &eye, &run_.target, &kUp);
    SetXformWorldMatrix(run_.camera->object.xform, &look, RW_COMBINE_REPLACE);
}

void TitleScene::Render(float dt, float total, bool creditsRunning) {
    RwCamera* camera = run_.camera;
    if (!camera) return;
    MainFramework* app = GetApplication();
    if (app) app->clearColourToo = false;
    Layer* glow = LayerManager::GetLayer(LAYER_GLOW);
    // The glow layer's lowest bit is on just while the scene is drawn, and is cleared below even
    // if the camera update could not begin.
    if (glow) glow->flags |= 1;
    if (RwCamera_BeginUpdate(camera)) {
        if (run_.world) RpWorld_Render(run_.world);
        if (bannerProgress_ != 0.0f) DrawBanner(dt);
        DrawShadows();
        RwCamera_EndUpdate(camera);
    }
    if (glow) glow->flags &= ~1;
    // DrawLogo opens its own update on the same camera, so the scene's must have ended first.
    DrawLogo(dt, total, creditsRunning);
}
