// The city view's life cycle: loading a city (its scene file, models,
// camera, sky, districts and parts), unloading it, activation and the
// per-frame update.

#include "game/city/city_view.h"

#include <cstdio>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/plugins/mat_effect.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "engine/world/world_sector.h"
#include "framework/app/camera_frame.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_textures.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_page.h"
#include "game/city/ambient_life.h"
#include "game/city/black_book.h"
#include "game/city/city_billboards.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_landmark.h"
#include "game/city/district_ambience.h"
#include "game/city/mafia_room.h"
#include "game/model/game.h"

namespace {

constexpr float kNearClip = 1.0f;
constexpr float kFarClip = 1200.0f;
constexpr float kSkyRadius = 5e37f;
constexpr float kWorldTop = 10000.0f;
constexpr float kListenerDistanceFactor = 100.0f;
constexpr char kSkyFile[] = "cities/models/obj_city_skybox.rws";
constexpr char kSkyTexture[] = "Cities/textures/tex_city_sky_%s";
constexpr char kHighlightTexture[] = "Menus/ContextMenus/tex_cxm_hl";
constexpr char kBandTexture[] = "Cities/Textures/tx8_city_2dborders";

struct CityFiles {
    const char* world;
    const char* sky;
};
constexpr CityFiles kCityFiles[SKCity::kCities] = {
    {"Cities/Models/wld_city_seattle.rws", "seattle"},
    {"Cities/Models/wld_city_losangeles.rws", "losangeles"},
    {"Cities/Models/wld_city_newyork.rws", "newyork"},
};

VideoSubsystem* Video() {
    MainFramework* app = GetApplication();
    return app ? app->video : nullptr;
}

RpDrawable* SkyDrawable(RpDrawable* drawable, void* data) {
    const RwSphere everywhere{{0.0f, 0.0f, 0.0f}, kSkyRadius};
    drawable->localSphere = everywhere;
    drawable->worldSphere = everywhere;
    RwTex* texture = static_cast<RwTex*>(data);
    RpGeomData* geometry = drawable->geometry;
    if (texture && geometry && geometry->matList.count > 0)
        RpSurfaceMat_SetTexture(geometry->matList.materials[0], texture);
    return drawable;
}

// Every sector takes the world's whole box, so the sector tree culls nothing.
RpWorldSector* FixSectorBox(RpWorldSector* sector, void* data) {
    const RwBounds3& box = *static_cast<const RwBounds3*>(data);
    sector->treeBox = box;
    sector->geometryBox = box;
    return sector;
}

RpLight* CollectLight(RpLight* light, void* data) {
    static_cast<std::vector<RpLight*>*>(data)->push_back(light);
    return light;
}

RpDrawable* BumpToSun(RpDrawable* drawable, void* data) {
    RpGeomData* geometry = drawable->geometry;
    if (!geometry || geometry->matList.count == 0) return drawable;
    RpSurfaceMat* material = geometry->matList.materials[0];
    const uint32_t type = RpMatEffect_GetMaterialType(material);
    if (type == RP_MATFX_BUMP || type == RP_MATFX_BUMP_ENV)
        RpMatEffect_SetBumpFrame(material, static_cast<RwXform*>(data));
    return drawable;
}

RpClump* BumpClumpToSun(RpClump* clump, void* data) {
    RpClump_ForAllDrawables(clump, BumpToSun, data);
    return clump;
}

void ShowOwnedScreen(Screen* screen, bool on) {
    screen->active = on;
    screen->OnActivate(on);
    screen->visible = on;
}

}  // namespace

SKCity::SKCity()
    : ambientLife(std::make_unique<SKCar>()),
      ambience(std::make_unique<DistrictAmbience>()),
      landmark(std::make_unique<CityLandmark>()) {
    active = false;
    visible = false;
    shown = true;
}

// At shutdown Cleanup has unloaded already; the screens around may be gone.
SKCity::~SKCity() {
    if (cityFile) Unload();
}

bool SKCity::Load(int city) {
    if (cityFile && city == cityIndex) return true;
    Unload();
    if (city < 0 || city >= kCities) return false;
    cityIndex = city;
    cityFile = RWSfile::Load(kCityFiles[city].world, 0);
    if (!cityFile || cityFile->worlds.empty()) return false;
    world = cityFile->worlds.front();
    LoadModels();
    CreateCamera();
    if (!camera) return false;
    LoadSky();
    if (cityFile->curveMap.count("sunspline")) RemoveAllLights();
    BuildGroundImage();
    RpClump* locators = cityFile->FindLocatorClump();
    if (!districts.Init(world, locators, cityIndex)) {
        Unload();
        return false;
    }
    districts.RebuildStoreModels();
    ambientLife->InitCar(this, cityFile, camera);
    ambience->Init(&districts, locators);
    if (VideoSubsystem* video = Video()) OnResize(video->GetWidth(), video->GetHeight());
    LinkBumpMapsToSun();
    CreateOwnedScreens();
    billboards = std::make_unique<CityBillboards>(&districts, landmark.get());
    billboards->Init(cityFile);
    landmark->Init(cityFile, world, camera);
    highlightTexture = RwTex_Read(kHighlightTexture, nullptr);
    bandTexture = RwTex_Read(kBandTexture, nullptr);
    if (cityIndex == 2) LoadRain();
    ApplyEnvironmentMap();
    if (CityIconsScreen* icons = FindCityIcons()) icons->Init();
    return true;
}

void SKCity::LoadModels() {
    for (RpClump* clump : cityFile->clumps) {
        if (RpClump_CountDrawables(clump) == 0 && RpClump_CountLights(clump) == 0) continue;
        SceneModel* model = new SceneModel();
        if (!model->Init(clump)) {
            delete model;
            continue;
        }
        model->particlesOn = 1;
        models.push_back(model);
        RpWorld_AddClump(world, model->clump);
    }
}

void SKCity::CreateCamera() {
    camera = CreateCameraOnFrame();
    if (!camera) return;
    RwCamera_SetFarClip(camera, kFarClip);
    RwCamera_SetNearClip(camera, kNearClip);
    RpWorld_AddCamera(world, camera);
    if (VideoSubsystem* video = Video()) {
        camera->frameBuffer = video->GetFrameRaster();
        camera->depthBuffer = video->GetDepthRaster();
    }
    ResetCameraView();
}

void SKCity::LoadSky() {
    if (RWSfile* sky = RWSfile::Load(kSkyFile, 0)) {
        char name[96];
        std::snprintf(name, sizeof name, kSkyTexture, kCityFiles[cityIndex].sky);
        RwTex* texture = RwTex_Read(name, nullptr);
        SceneModel* model = sky->clumps.empty() ? nullptr : new SceneModel();
        if (model && model->Init(sky->clumps.front())) {
            models.push_back(model);
            RpWorld_AddClump(world, model->clump);
            RpClump_ForAllDrawables(model->clump, SkyDrawable, texture);
        } else {
            delete model;
        }
        if (texture) RwTex_Release(texture);
        sky->Release();
    }
    world->box.maximum.y = kWorldTop;
    RpWorld_ForAllSectors(world, FixSectorBox, &world->box);
}

// The ambient life makes its own sun light.
void SKCity::RemoveAllLights() {
    std::vector<RpLight*> lights;
    RpWorld_ForAllLights(world, CollectLight, &lights);
    for (RpLight* light : lights) {
        RwAttachable_SetXform(&light->object, nullptr);
        if (RpWorld* in = RpLight_GetWorld(light)) RpWorld_RemoveLight(in, light);
        RpLight_Destroy(light);
    }
}

void SKCity::LinkBumpMapsToSun() {
    RpLight* sun = ambientLife->GetSunLight();
    if (!sun || !sun->object.xform) return;
    RpWorld_ForAllClumps(world, BumpClumpToSun, sun->object.xform);
}

void SKCity::CreateOwnedScreens() {
    blackBook = std::make_unique<SKBlackBook>();
    blackBook->Init();
    ShowOwnedScreen(blackBook.get(), true);
    mafiaRoom = std::make_unique<MafiaRoom>();
    mafiaRoom->Init();
    ShowOwnedScreen(mafiaRoom.get(), false);
    blackBook->mafiaRoom = mafiaRoom.get();
    mafiaRoom->blackBook = blackBook.get();
    MainFramework* app = GetApplication();
    if (app && app->input) app->input->Flush();
}

bool SKCity::Unload() {
    MenuPage::SetSharedWorld(nullptr);
    rainModel = nullptr;
    if (groundImage) RwBitmap_Destroy(groundImage);
    groundImage = nullptr;
    ReleaseTexture(highlightTexture);
    ReleaseTexture(bandTexture);
    ambience->Release();
    districts.Unload();
    ambientLife->Release();
    billboards.reset();
    landmark->Unload();
    DestroyCamera();
    ReleaseModels();
    blackBook.reset();
    mafiaRoom.reset();
    if (CityIconsScreen* icons = FindCityIcons()) icons->Cleanup();
    return true;
}

void SKCity::DestroyCamera() {
    if (!camera) return;
    if (RpWorld* in = RwCamera_GetWorld(camera)) RpWorld_RemoveCamera(in, camera);
    camera->frameBuffer = nullptr;
    camera->depthBuffer = nullptr;
    DestroyCameraAndFrame(camera);
    camera = nullptr;
}

void SKCity::ReleaseModels() {
    if (!cityFile) return;
    for (SceneModel* model : models) {
        if (world && model->clump) RpWorld_RemoveClump(world, model->clump);
        delete model;
    }
    models.clear();
    world = nullptr;
    cityFile->Release();
    cityFile = nullptr;
}

bool SKCity::OnActivate(bool on) {
    Screen::SetShown(on);
    bool result = true;
    if (on && !cityFile) result = Load(cityIndex);
    SetAmbientLifeVisible(on && visible);
    if (on) Update(0.0f);
    return result;
}

bool SKCity::OnResize(int width, int height) {
    const bool room = mafiaRoom ? mafiaRoom->OnResize(width, height) : true;
    if (!room) return false;
    return blackBook ? blackBook->OnResize(width, height) : room;
}

void SKCity::SetAmbientLifeVisible(bool on) { ambience->SetActive(on); }

void SKCity::SetCityControlsActive(bool on) {
    for (int id : {ScreenId::TimeMenu, ScreenId::RadialMenu, ScreenId::CityIcons}) {
        if (Screen* screen = GetScreenById(id)) ShowOwnedScreen(screen, on);
    }
    if (Screen* menu = GetScreenById(ScreenId::InGameMenu)) {
        menu->active = on;
        menu->OnActivate(on);
    }
    SetAmbientLifeVisible(on);
}

bool SKCity::Update(float dt) {
    UpdateSale();
    if (camera) {
        UpdateZoomKeys();
        const RwVec3 before = RwXform_GetWorldMatrix(camera->object.xform)->pos;
        SetViewWindow();
        UpdatePendingPurchase();
        ApplyCameraPan();
        UpdateCameraBlend(dt);
        for (SceneModel* model : models) model->Update(dt);
        if (visible) PlaceListener(before);
        if (blackBook && blackBook->active) blackBook->Update(dt);
        if (mafiaRoom && mafiaRoom->active) mafiaRoom->Update(dt);
    }
    districts.Update(camera, dt);
    ambientLife->Update(dt);
    ambience->Update(camera);
    GetHoverTip().Update(dt);
    CloseDeadRivals();
    if (billboards && !landmark->dialogOpen && billboards->dialogOpen)
        billboards->Update(dt, &districts);
    const bool billboardDialog = billboards && billboards->dialogOpen;
    if (!billboardDialog && landmark->dialogOpen) landmark->UpdateDialog(dt);
    const GameSession* session = GetGame().session.get();
    landmark->UpdateCampaign(dt * (session ? session->speedFactor : 1.0f));
    UpdateRain();
    return true;
}

void SKCity::PlaceListener(const RwVec3& before) {
    if (!gSoundInterface) return;
    const RwXformMatrix* now = RwXform_GetWorldMatrix(camera->object.xform);
    const RwVec3 velocity = RwVec3_Sub(now->pos, before);
    gSoundInterface->SetListener(now);
    gSoundInterface->SetListenerVelocity(&velocity);
    gSoundInterface->SetDistanceFactor(kListenerDistanceFactor);
    gSoundInterface->SetDopplerFactor(1.0f);
}

SKCity* FindCityView() { return dynamic_cast<SKCity*>(GetScreenById(ScreenId::CityView)); }

bool ContactsBookPageOpen() {
    const SKCity* city = FindCityView();
    return city && city->blackBook && city->blackBook->node == SKBlackBook::kPage;
}
