#include "game/shop/shop_scene.h"

#include <cstdio>
#include <new>

#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/rws_file.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/shop/general_staff.h"
#include "game/shop/shop_eggs.h"
#include "game/shop/shop_names.h"
#include "game/shop/zinnet.h"

namespace {

constexpr char kShopFolder[] = "Shops/Models/";
constexpr char kTrashFile[] = "Misc/Models/obj_shop_trashes.rws";
constexpr char kKitchenOfLevel3[] = "Shops/Models/wld_ktch_city3.rws";
constexpr char kKitchenAbove3[] = "Shops/Models/wld_ktch_city4.rws";
constexpr char kCrumbFile[] = "Misc/Models/obj_part_crumb.rws";
constexpr char kBrokenFile[] = "Misc/Models/obj_part_broken.rws";
constexpr char kSteamFile[] = "Misc/Models/obj_part_steam.rws";
constexpr char kCookingFile[] = "Food/Models/obj_food_cook.rws";
constexpr char kDirtTexture[] = "Shops/Textures/tx8_misc_dirt";
constexpr int32_t kFirstKitchenLevel = 3;
constexpr int32_t kAlwaysInstalledFacility = 0;
constexpr int32_t kChefDuty = 3;
constexpr float kUfoRestingProgress = 1.1f;
// An entrance point takes its own cell or one of the eight around it.
constexpr int kEntranceRings = 2;
// Linear filtering, clamped in both directions.
constexpr uint32_t kDirtFilterAddressing = 0x3302;

RpClump* FirstClumpOf(const char* fileName, RWSfile** file) {
    *file = RWSfile::Load(fileName, 0);
    return *file && !(*file)->clumps.empty() ? (*file)->clumps.front() : nullptr;
}

RwTex* ReadTexture(const std::string& name) {
    return name.empty() ? nullptr : RwTex_Read(name.c_str(), nullptr);
}

}  // namespace

bool ShopScene::Load(int newLevel, bool keep) {
    PrepareCustomerModels();
    if (newLevel == level_) return true;
    cleanShopPending = 0;
    const Company* company = GetGame().company.get();
    customers_.UseDifficulty(company ? company->settings.difficulty : 1);
    TakeAppliancesOutOfWorlds();
    Unload(!keep);
    level_ = newLevel;
    return LoadLevel(keep) || FailLoad();
}

bool ShopScene::FailLoad() {
    const StaffRoster::KeptIds kept = staff_.Kept();
    Unload(true);
    staff_.Keep(kept);
    return false;
}

bool ShopScene::LoadLevel(bool) {
    if (!shop_ || level_ < 1 || !LoadSceneFiles()) return false;
    assets_.LoadProps();
    if (level_ >= kFirstKitchenLevel &&
        !LoadKitchenWorld(level_ == kFirstKitchenLevel ? kKitchenOfLevel3 : kKitchenAbove3))
        return false;
    if (!BuildShopGrids()) return false;
    if (KitchenWorld() && !BuildKitchenGrid()) return false;
    if (!BuildServePoints()) return false;
    SetServeRegions();
    if (!ReadEntrances()) return false;
    ReadDoors();
    ReadChairs();
    StockShelves();
    ReadTestLocators();
    shop_->closed = 1;
    LoadEffectsAndIcons();
    shop_->slotState[kAlwaysInstalledFacility] = 1;
    for (const int32_t id : staff_.Kept().girls) AddFranchiseStaff(id);
    for (const int32_t id : staff_.Kept().staff) AddGeneralStaff(id);
    if (KitchenWorld()) CollectCameras(KitchenWorld());
    ChooseLeads();
    ComputeCrowdPoints();
    MakeFollowCamera();
    const bool cameras = SetUpCameras();
    LoadEggs();
    envMapsDirty = 1;
    ReadRobberyWaypoints();
    curWaypoint = 0;
    moveProgress = kUfoRestingProgress;
    kitchenView = 0;
    InstallShopAppliances();
    return cameras;
}

void ShopScene::ChooseLeads() {
    const std::vector<Zinnet*>& girls = staff_.Girls();
    staff_.AppointLeadGirl(girls.empty() ? nullptr : girls.front());
    staff_.AppointLeadStaff(nullptr);
    for (GeneralStaff* member : staff_.General()) {
        if (member->duty == kChefDuty) continue;
        staff_.AppointLeadStaff(member);
        break;
    }
}

bool ShopScene::LoadSceneFiles() {
    const Company* company = GetGame().company.get();
    const CityDef* city = company ? company->city.get() : nullptr;
    if (!city || city->shoptype.empty()) return false;
    std::string name = city->shoptype;
    name.back() = static_cast<char>(name.back() + level_);
    if (!assets_.LoadSceneFile(kShopFolder, name)) return false;
    trashFile = RWSfile::Load(kTrashFile, 0);
    if (!trashFile) return false;
    return assets_.CopyShopWorld();
}

// The shop goes on without eggs when they cannot be set up.
void ShopScene::LoadEggs() {
    eggs.reset(new (std::nothrow) ShopEggs);
    if (eggs && !eggs->Init(this)) eggs.reset();
}

void ShopScene::LoadEffectsAndIcons() {
    crumbFile = RWSfile::Load(kCrumbFile, 0);
    brokenFile = RWSfile::Load(kBrokenFile, 0);
    RWSfile* file = nullptr;
    if (RpClump* steam = FirstClumpOf(kSteamFile, &file)) {
        steamModel = new (std::nothrow) SceneModel;
        if (steamModel && !steamModel->Init(steam)) {
            delete steamModel;
            steamModel = nullptr;
        }
    }
    ReleaseFile(file);
    if (RpClump* cook = FirstClumpOf(kCookingFile, &file)) cookingFood = RpClump_Clone(cook);
    ReleaseFile(file);
    assets_.LoadIcons();
    const int32_t mipmaps = RwTex_GetMipLevelsEnabled();
    RwTex_SetMipLevelsEnabled(0);
    for (int i = 0; i < kDirtTextures; ++i) {
        dirtTextures[i] = ReadTexture(kDirtTexture + std::to_string(i));
        if (dirtTextures[i]) dirtTextures[i]->filterAddressing = kDirtFilterAddressing;
    }
    RwTex_SetMipLevelsEnabled(mipmaps);
}

void ShopScene::MakeFollowCamera() {
    VideoSubsystem* video = GetApplication() ? GetApplication()->video : nullptr;
    followCamera = new (std::nothrow) HelperCamera(video ? video->GetFrameRaster() : nullptr,
                                                   video ? video->GetDepthRaster() : nullptr);
    if (followCamera && followCamera->camera) RpWorld_AddCamera(World(), followCamera->camera);
    followActive = 0;
}

void ShopScene::ReadTestLocators() {
    std::vector<const RwXformMatrix*> locators;
    for (int n = 0;; ++n) {
        const RwXformMatrix* locator = FindLocator(Numbered("test%d", n).c_str());
        if (!locator) break;
        locators.push_back(locator);
    }
    grids_.SetTestLocators(std::move(locators));
}

void ShopScene::ReadRobberyWaypoints() {
    std::vector<RwVec3> waypoints;
    for (int n = 0;; ++n) {
        const RwXformMatrix* locator = FindLocator(Numbered("robWp%d", n).c_str());
        if (!locator) break;
        waypoints.push_back(locator->pos);
    }
    grids_.SetRobberyWaypoints(std::move(waypoints));
}

bool ShopScene::MovedToFreeCell(RwVec3* point) {
    const RwVec3 target = *point;
    return FindFreeSpotNear(nullptr, &target, point, false, &grids_.Floor(), kEntranceRings,
                            nullptr, false);
}

bool ShopScene::ReadEntrances() {
    grids_.ClearEntrances();
    for (int n = 0;; ++n) {
        const RwXformMatrix* locator = FindLocator(Numbered("entrance%d", n).c_str());
        if (!locator) break;
        Entrance entrance;
        entrance.position = locator->pos;
        if (!MovedToFreeCell(&entrance.position)) return false;
        for (int k = 0;; ++k) {
            const RwXformMatrix* step = FindLocator(Numbered("entrance%d_%d", n, k).c_str());
            if (!step) break;
            RwVec3 point = step->pos;
            if (!MovedToFreeCell(&point)) return false;
            entrance.path.push_back(point);
        }
        grids_.AddEntrance(std::move(entrance));
    }
    return !grids_.Entrances().empty();
}

bool ShopScene::ReadChairs() {
    grids_.ClearTables();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        ShopGrids::Table table;
        for (int i = 0;; ++i) {
            char name[24];  // "chair", any int, the letter
            std::snprintf(name, sizeof name, "chair%02d%c", i, letter);
            const RwXformMatrix* locator = FindLocator(name);
            if (!locator) break;
            std::unique_ptr<Chair> chair(new (std::nothrow) Chair(locator, World()));
            if (chair) table.push_back(std::move(chair));
        }
        if (table.empty()) break;
        grids_.AddTable(std::move(table));
    }
    return true;
}
