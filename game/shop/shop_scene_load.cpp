#include "game/shop/shop_scene.h"

#include <cstdio>
#include <new>

#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/helper_camera.h"
#include "framework/scene/rws_file.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/shop_eggs.h"
#include "game/shop/shop_names.h"
#include "game/shop/world_copy.h"

namespace {

constexpr char kShopFolder[] = "Shops/Models/";
constexpr char kKitchenOfLevel3[] = "Shops/Models/wld_ktch_city3.rws";
constexpr char kKitchenAbove3[] = "Shops/Models/wld_ktch_city4.rws";
constexpr int32_t kFirstKitchenLevel = 3;
constexpr int32_t kAlwaysInstalledFacility = 0;
// An entrance point takes its own cell or one of the eight around it.
constexpr int kEntranceRings = 2;
// Linear filtering, clamped in both directions.

float PeriodFactor(int32_t difficulty) {
    if (difficulty <= 0) return 4.0f;
    return difficulty == 1 ? 3.0f : 2.0f;
}

RwTex* ReadTexture(const std::string& name) {
    return name.empty() ? nullptr : RwTex_Read(name.c_str(), nullptr);
}

}  // namespace

bool ShopScene::Load(int newLevel, bool keep) {
    PrepareCustomerModels();
    if (newLevel == level) return true;
    mess_.WithdrawCleanUp();
    const Company* company = GetGame().company.get();
    eventPeriodFactor = PeriodFactor(company ? company->settings.difficulty : 1);
    TakeAppliancesOutOfWorlds();
    Unload(!keep);
    level = newLevel;
    return LoadLevel(keep) || FailLoad();
}

bool ShopScene::FailLoad() {
    const std::vector<int32_t> girls = keptGirlIds;
    const std::vector<int32_t> staff = keptStaffIds;
    Unload(true);
    keptGirlIds = girls;
    keptStaffIds = staff;
    return false;
}

bool ShopScene::LoadLevel(bool) {
    if (!shop || level < 1 || !LoadSceneFiles()) return false;
    LoadProps();
    if (level >= kFirstKitchenLevel &&
        !LoadKitchenWorld(level == kFirstKitchenLevel ? kKitchenOfLevel3 : kKitchenAbove3))
        return false;
    if (!BuildShopGrids()) return false;
    if (kitchenWorld && !BuildKitchenGrid()) return false;
    if (!BuildServePoints()) return false;
    SetServeRegions();
    if (!ReadEntrances()) return false;
    ReadDoors();
    ReadChairs();
    StockShelves();
    ReadTestLocators();
    shop->closed = 1;
    LoadEffectsAndIcons();
    shop->slotState[kAlwaysInstalledFacility] = 1;
    for (const int32_t id : keptGirlIds) AddFranchiseStaff(id);
    for (const int32_t id : keptStaffIds) AddGeneralStaff(id);
    if (kitchenWorld) cameras_.Collect(kitchenWorld, world->box);
    leadGirl = franchiseStaff.empty() ? nullptr : franchiseStaff.front();
    leadStaff = nullptr;
    for (GeneralStaff* member : generalStaff) {
        if (member->Duty() == WorkerDuty::Grill) continue;
        leadStaff = member;
        break;
    }
    ComputeCrowdPoints();
    cameras_.MakeFollowCamera(world);
    const bool cameras = SetUpCameras();
    LoadEggs();
    appliances_.MarkEnvMapsDirty();
    ReadRobberyWaypoints();
    ufo_.RestAtFirstWaypoint();
    cameras_.ShowShop();
    InstallShopAppliances();
    return cameras;
}

bool ShopScene::LoadSceneFiles() {
    const Company* company = GetGame().company.get();
    const CityDef* city = company ? company->city.get() : nullptr;
    if (!city || city->shoptype.empty()) return false;
    sceneName = city->shoptype;
    sceneName.back() = static_cast<char>(sceneName.back() + level);
    sceneFile = RWSfile::Load((kShopFolder + sceneName + ".rws").c_str(), 0);
    if (!sceneFile || sceneFile->worlds.empty()) return false;
    if (!mess_.LoadTrashFile()) return false;
    // The copy finds its textures by name in the file's set, as the file's
    // own world did.
    RwTexSet* previous = RwTexSet_GetCurrent();
    if (!sceneFile->textureSets.empty()) RwTexSet_MakeCurrent(sceneFile->textureSets.back());
    world = CopySceneWorld(sceneFile->worlds.front());
    RwTexSet_MakeCurrent(previous);
    return world != nullptr;
}

void ShopScene::LoadProps() {
    for (const auto& named : sceneFile->clumpMap) {
        // The eggs take their own objects: a found one is not shown.
        if (ShopEggs::IsEggName(named.first)) continue;
        SceneModel* prop = new (std::nothrow) SceneModel;
        if (!prop) continue;
        if (!prop->Init(named.second)) {
            delete prop;
            continue;
        }
        props.push_back(prop);
        const auto anim = sceneFile->animationMap.find(named.first);
        if (anim != sceneFile->animationMap.end()) {
            prop->AddAnim(named.first, anim->second);
            SceneModel::PlayRequest play;
            play.name = LowerCase(named.first);
            play.loop = 1;
            play.fadeInTime = 1.0f;
            play.fadeOutTime = 1.0f;
            prop->PlayAnim(play);
        }
        RpWorld_AddClump(world, prop->clump);
    }
}

// The shop goes on without eggs when they cannot be set up.
void ShopScene::LoadEggs() {
    eggs_.reset(new (std::nothrow) ShopEggs);
    if (eggs_ && !eggs_->Init(this)) eggs_.reset();
}

void ShopScene::LoadEffectsAndIcons() {
    mess_.LoadCrumbs();
    appliances_.LoadEffects();
    const GameTables& tableLocators = GetGameTables();
    for (int i = 0; i < kThoughtIcons; ++i)
        thoughtIcons[i] = ReadTexture(tableLocators.thoughtBubbles[i]);
    for (int i = 0; i < kProductIcons; ++i) {
        const ProductDef* product = GetProductDef(i);
        productIcons[i] = product ? ReadTexture(product->texture) : nullptr;
    }
    mess_.LoadDirtTextures();
}

void ShopScene::ReadTestLocators() {
    testLocators.clear();
    for (int n = 0;; ++n) {
        const RwXformMatrix* locator = FindLocator(Numbered("test%d", n).c_str());
        if (!locator) break;
        testLocators.push_back(locator);
    }
}

void ShopScene::ReadRobberyWaypoints() {
    robberyWaypoints.clear();
    for (int n = 0;; ++n) {
        const RwXformMatrix* locator = FindLocator(Numbered("robWp%d", n).c_str());
        if (!locator) break;
        robberyWaypoints.push_back(locator->pos);
    }
}

bool ShopScene::MovedToFreeCell(RwVec3* point) {
    const RwVec3 target = *point;
    return FindFreeSpotNear(nullptr, &target, point, false, &floorGrid, kEntranceRings, nullptr,
                            false);
}

bool ShopScene::ReadEntrances() {
    entrances.clear();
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
        entrances.push_back(std::move(entrance));
    }
    return !entrances.empty();
}

bool ShopScene::ReadChairs() {
    tables.clear();
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::vector<std::unique_ptr<Chair>> table;
        for (int i = 0;; ++i) {
            char name[24];  // "chair", any int, the letter
            std::snprintf(name, sizeof name, "chair%02d%c", i, letter);
            const RwXformMatrix* locator = FindLocator(name);
            if (!locator) break;
            std::unique_ptr<Chair> chair(new (std::nothrow) Chair(locator, world));
            if (chair) table.push_back(std::move(chair));
        }
        if (table.empty()) break;
        tables.push_back(std::move(table));
    }
    return true;
}
