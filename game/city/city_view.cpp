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
#include "framework/services/load_failures.h"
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

// Close to the largest float, so that the camera is always inside the sky's sphere and the sky is
// not culled.
constexpr float kSkyRadius = 5e37f;
constexpr float kWorldTop = 10000.0f;
constexpr float kListenerDistanceFactor = 100.0f;
constexpr char kSkyFile[] = "cities/models/obj_city_skybox.rws";
constexpr char kSkyTexture[] = "Cities/textures/tex_city_sky_%s";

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

// Both spheres are widened, as culling reads the world one and the local one is its source. The
// texture goes on the first material only; a null texture leaves the model's own in place.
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

// The lights are gathered first because removing them while the world walks its list would disturb
// the walk.
RpLight* CollectLight(RpLight* light, void* data) {
    static_cast<std::vector<RpLight*>*>(data)->push_back(light);
    return light;
}

// Only the first material is looked at, and only the two bump types have a frame to set. The frame
// passed as data is the sun's, so the bump shading follows the sun as it moves.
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

// The three parts made here live as long as the view, and Unload merely releases what they hold.
// The billboards, black book and Don's room are made anew by each load.
SKCity::SKCity()
    : ambientLife_(std::make_unique<SKCar>()),
      ambience_(std::make_unique<DistrictAmbience>()),
      landmark_(std::make_unique<CityLandmark>()) {
    active = false;
    visible = false;
    shown = true;
}

// At shutdown Cleanup has unloaded already; the screens around may be gone.
SKCity::~SKCity() {
    if (scene_.Loaded()) Unload();
}

// Asking for the city already loaded costs nothing. For another index the old city is unloaded
// before the range is checked, so a bad index leaves no city loaded.
bool SKCity::Load(int city) {
    if (scene_.Loaded() && city == cityIndex_) return true;
    Unload();
    if (city < 0 || city >= kCities) return false;
    cityIndex_ = city;
    // Taken before loading, so that the failure message can name a file that failed during this
    // load rather than an earlier one.
    const int mark = CountLoadFailures();
    if (LoadScene()) return true;
    // An empty view would leave the player nothing to do.
    if (MainFramework* app = GetApplication())
        app->StopWithFailure(WithFileNamedSince(
            "Cannot load city " + std::to_string(city) + ": a file it needs is missing or damaged.",
            mark));
    return false;
}

// The order matters. The world comes first, then the camera that the ambient life and landmark are
// given, then the districts that the ambience and billboards work on. False stops the load; only a
// failure of the districts unloads here, and the other parts wait for the next Unload.
bool SKCity::LoadScene() {
    if (!scene_.LoadFile(kCityFiles[cityIndex_].world)) return false;
    LoadModels();
    CreateCamera();
    if (!Camera()) return false;
    LoadSky();
    // A sun path in the file means the sun is made in code, so the file's lights must go before
    // InitCar creates the new ones, or both would light the city.
    if (File()->curveMap.count("sunspline")) RemoveAllLights();
    BuildGroundImage();
    RpClump* locators = File()->FindLocatorClump();
    if (!districts_.Init(World(), locators, cityIndex_)) {
        Unload();
        return false;
    }
    districts_.RebuildStoreModels();
    ambientLife_->InitCar(this, File(), Camera());
    ambience_->Init(&districts_, locators);
    if (VideoSubsystem* video = Video()) OnResize(video->GetWidth(), video->GetHeight());
    // Has to come after InitCar, which provides the sun light, and after the models are in the
    // world, since it walks the clumps found there.
    LinkBumpMapsToSun();
    CreateOwnedScreens();
    billboards_ = std::make_unique<CityBillboards>(&districts_, landmark_.get());
    billboards_->Init(File());
    landmark_->Init(File(), World(), Camera());
    scene_.LoadTextures();
    // City 2 is New York, the one city here that loads rain.
    if (cityIndex_ == 2) LoadRain();
    ApplyEnvironmentMap();
    if (CityIconsScreen* icons = FindCityIcons()) icons->Init();
    return true;
}

void SKCity::LoadModels() {
    for (RpClump* clump : File()->clumps) {
        // A clump with neither drawables nor lights has nothing to show, so it gets no model.
        if (RpClump_CountDrawables(clump) == 0 && RpClump_CountLights(clump) == 0) continue;
        if (SceneModel* model = scene_.AddModel(clump)) model->particlesOn = 1;
    }
}

void SKCity::CreateCamera() {
    if (camera_.Create(World())) ResetCameraView();
}

void SKCity::LoadSky() {
    if (RWSfile* sky = RWSfile::Load(kSkyFile, 0)) {
        char name[96];
        // For city 0 this gives "Cities/textures/tex_city_sky_seattle". One sky model serves the
        // three cities and only its texture changes.
        std::snprintf(name, sizeof name, kSkyTexture, kCityFiles[cityIndex_].sky);
        RwTex* texture = RwTex_Read(name, nullptr);
        SceneModel* model = sky->clumps.empty() ? nullptr : scene_.AddModel(sky->clumps.front());
        if (model) RpClump_ForAllDrawables(model->clump, SkyDrawable, texture);
        // Gives back the reference from the read; a material that was given the texture holds its
        // own.
        if (texture) RwTex_Release(texture);
        sky->Release();
    }
    RpWorld* world = World();
    // The top must be raised before the sectors copy the box, or they would keep the lower one.
    // This is done even if the sky file did not load.
    world->box.maximum.y = kWorldTop;
    RpWorld_ForAllSectors(world, FixSectorBox, &world->box);
}

// The ambient life makes its own sun light.
void SKCity::RemoveAllLights() {
    std::vector<RpLight*> lights;
    RpWorld_ForAllLights(World(), CollectLight, &lights);
    for (RpLight* light : lights) {
        // The light is detached from its frame and taken out of its world before it is destroyed,
        // so neither keeps a pointer to it.
        RwAttachable_SetXform(&light->object, nullptr);
        if (RpWorld* in = RpLight_GetWorld(light)) RpWorld_RemoveLight(in, light);
        RpLight_Destroy(light);
    }
}

void SKCity::LinkBumpMapsToSun() {
    RpLight* sun = ambientLife_->GetSunLight();
    if (!sun || !sun->object.xform) return;
    RpWorld_ForAllClumps(World(), BumpClumpToSun, sun->object.xform);
}

// The book starts shown and the room hidden until OpenMafiaRoom. Each is given a pointer to the
// other, so both must exist before they are linked. Flushing the input drops key presses and
// clicks made during the load.
void SKCity::CreateOwnedScreens() {
    blackBook_ = std::make_unique<SKBlackBook>();
    blackBook_->Init();
    ShowOwnedScreen(blackBook_.get(), true);
    mafiaRoom_ = std::make_unique<MafiaRoom>();
    mafiaRoom_->Init();
    ShowOwnedScreen(mafiaRoom_.get(), false);
    blackBook_->LinkRoom(mafiaRoom_.get());
    mafiaRoom_->LinkBook(blackBook_.get());
    MainFramework* app = GetApplication();
    if (app && app->input) app->input->Flush();
}

// Takes the city apart with the scene file after the parts that use its world and the camera. Load
// calls this even when nothing is loaded, so each step has to cope with an empty view. The result
// is always true.
bool SKCity::Unload() {
    MenuPage::SetSharedWorld(nullptr);
    rain_.Release();
    ground_.Release();
    ambience_->Release();
    districts_.Unload();
    ambientLife_->Release();
    billboards_.reset();
    landmark_->Unload();
    camera_.Destroy();
    scene_.Release();
    blackBook_.reset();
    mafiaRoom_.reset();
    if (CityIconsScreen* icons = FindCityIcons()) icons->Cleanup();
    return true;
}

void SKCity::BuildGroundImage() { ground_.Build(World(), File()); }

void SKCity::LoadRain() { rain_.Load(scene_); }

void SKCity::UpdateRain() { rain_.Update(Camera(), *ambientLife_); }

// Activation loads the last chosen city if none is loaded, and its result is that of the load. The
// update with zero time brings the view up to date before the first timed frame.
bool SKCity::OnActivate(bool on) {
    Screen::SetShown(on);
    bool result = true;
    if (on && !scene_.Loaded()) result = Load(cityIndex_);
    SetAmbientLifeVisible(on && visible);
    if (on) Update(0.0f);
    return result;
}

// Before the owned screens exist there is nothing to resize and the result is true. If the room
// fails, the book is not resized.
bool SKCity::OnResize(int width, int height) {
    const bool room = mafiaRoom_ ? mafiaRoom_->OnResize(width, height) : true;
    if (!room) return false;
    return blackBook_ ? blackBook_->OnResize(width, height) : room;
}

// Switches the district ambience alone; ambientLife_ goes on being updated by Update either way.
void SKCity::SetAmbientLifeVisible(bool on) { ambience_->SetActive(on); }

// The first three screens are hidden as well as deactivated. The in-game menu only loses or
// regains its activity, and its visibility is left as it was.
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
    if (RwCamera* camera = Camera()) {
        UpdateZoomKeys();
        // Copied before the pan and blend below move the camera, so that PlaceListener can tell
        // how far it went in this update.
        const RwVec3 before = RwXform_GetWorldMatrix(camera->object.xform)->pos;
        SetViewWindow();
        UpdatePendingPurchase();
        ApplyCameraPan();
        UpdateCameraBlend(dt);
        scene_.UpdateModels(dt);
        if (visible) PlaceListener(before);
        if (blackBook_ && blackBook_->active) blackBook_->Update(dt);
        if (mafiaRoom_ && mafiaRoom_->active) mafiaRoom_->Update(dt);
    }
    districts_.Update(Camera(), dt);
    ambientLife_->Update(dt);
    ambience_->Update(Camera());
    GetHoverTip().Update(dt);
    CloseDeadRivals();
    // At most one of the two dialogs is updated in a frame, and an open landmark dialog keeps the
    // billboards waiting. The billboard state is read again below because this update may have
    // closed the dialog.
    if (billboards_ && !landmark_->DialogOpen() && billboards_->DialogOpen())
        billboards_->Update(dt, &districts_);
    const bool billboardDialog = billboards_ && billboards_->DialogOpen();
    if (!billboardDialog && landmark_->DialogOpen()) landmark_->UpdateDialog(dt);
    const GameSession* session = GetGame().session.get();
    // Campaigns run on game speed while the dialogs use real time: with a factor of 3, a frame of
    // 0.02 counts as 0.06. Without a session the factor is 1.
    landmark_->UpdateCampaign(dt * (session ? session->GetSpeedFactor() : 1.0f));
    UpdateRain();
    return true;
}

// The camera serves as the listener. The velocity passed on is the camera's move from the given
// earlier position to the present one.
void SKCity::PlaceListener(const RwVec3& before) {
    if (!gSoundInterface) return;
    const RwXformMatrix* now = RwXform_GetWorldMatrix(Camera()->object.xform);
    const RwVec3 velocity = RwVec3_Sub(now->pos, before);
    gSoundInterface->SetListener(now);
    gSoundInterface->SetListenerVelocity(&velocity);
    gSoundInterface->SetDistanceFactor(kListenerDistanceFactor);
    gSoundInterface->SetDopplerFactor(1.0f);
}

// Null when no screen has this id or the one that has it is of another type, so callers must test
// it.
SKCity* FindCityView() { return dynamic_cast<SKCity*>(GetScreenById(ScreenId::CityView)); }

// The book is missing until a city has loaded its screens, hence the test before its node is read.
bool ContactsBookPageOpen() {
    const SKCity* city = FindCityView();
    return city && city->BlackBook() && city->BlackBook()->Node() == SKBlackBook::kPage;
}
